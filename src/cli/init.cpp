#include "cli/init.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/example_files.h"
#include "sys/file_flags.h"

namespace cli {

namespace {

// Anything by that name counts as there, a dangling link or a directory as much as a file: none
// is replaced, and no link is followed to write elsewhere.
bool exists(std::string_view name) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(std::filesystem::path(name), ec);
  return ec ? ec != std::errc::no_such_file_or_directory : std::filesystem::exists(status);
}

struct Written {
  bool created;       // the file is there now, made by this call
  std::string error;  // empty when all its bytes were written and it was closed
};

// Creates the file, never opening one that exists (O_EXCL), and writes all its bytes.
Written write_new(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | sys::kFileFlags, 0666);
  if (fd < 0) return {false, std::strerror(errno)};
  std::string error;
  while (!bytes.empty() && error.empty()) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 20));
    const auto written = ::write(fd, bytes.data(), chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      error = std::strerror(written < 0 ? errno : EIO);
    else
      bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return {true, error};
}

}  // namespace

int init(std::string_view, std::ostream& out, std::ostream& err) {
  std::vector<std::string_view> present;
  for (const ExampleFile& f : example_files())
    if (exists(f.name)) present.push_back(f.name);
  if (!present.empty()) {
    err << "zelcor: --init writes no file where one exists already; these are here:\n";
    for (std::string_view name : present) err << "  " << name << '\n';
    err << "Nothing was written. Start in an empty directory, or move them away.\n";
    return 2;
  }
  std::vector<std::string> written;
  for (const ExampleFile& f : example_files()) {
    const std::string name(f.name);
    const Written result = write_new(name, f.bytes);
    if (result.created) written.push_back(name);
    if (result.error.empty()) continue;
    err << "zelcor: " << name << ": " << result.error << '\n';
    for (const std::string& w : written) std::remove(w.c_str());
    err << "Nothing was left written.\n";
    return 1;
  }
  out << "Wrote";
  for (const std::string& w : written) out << ' ' << w;
  out << ".\nEdit dados.dat (the number of points, the first and the last temperature), then run"
         " zelcor here.\n";
  return 0;
}

}  // namespace cli
