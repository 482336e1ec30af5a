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
#include "sys/files.h"

namespace cli {

namespace {

// Anything by that name counts as there, a dangling link or a directory as much as a file: none
// is replaced, and no link is followed to write elsewhere.
bool exists(std::string_view name) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(std::filesystem::path(name), ec);
  return ec ? ec != std::errc::no_such_file_or_directory : std::filesystem::exists(status);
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
    const sys::NewFile result = sys::write_new_file(name, f.bytes);
    if (result.created) written.push_back(name);
    if (result.error == 0) continue;
    err << "zelcor: " << name << ": " << std::strerror(result.error) << '\n';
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
