// Whole runs on Windows: the same RunDir as on POSIX, with stand-ins that are small Windows
// programs (tests/tools/stand_in.cpp) and hooks that are batch commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/process_win.h"
#include "support/run_support.h"
#include "sys/win32.h"

namespace run_support {

namespace {

namespace fs = std::filesystem;

// Far beyond any run: only a run that waits for someone (a box, a question) reaches it.
constexpr std::uint32_t kLimitMs = 120000;

// What Wine writes when, on a crowded machine, it fails to start a process at all: cmd.exe's words
// for a program it found and could not start, and the runner's for an interpreter that did not
// start. Neither can come from the program under test on a machine that starts processes, so a
// run that shows one met the machine, not a fault, and is made again from the same folder.
bool failed_start_of_the_machine(const std::string& err) {
  return err.find("as an internal or external command, or batch script.") != std::string::npos ||
         err.find("cannot be started: Internal error") != std::string::npos;
}

constexpr int kAttempts = 3;

// The files of a directory and of its subdirectories, kept aside and put back. A file that
// another program holds without sharing can be neither read nor replaced: it is left as it is.
class Snapshot {
 public:
  Snapshot(const fs::path& dir, const fs::path& log) : dir_(dir), log_(log) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const fs::path name = fs::relative(e.path(), dir);
      try {
        files_.emplace_back(name, read_file(e));
      } catch (const std::runtime_error&) {
        held_.push_back(name);
      }
    }
    if (fs::exists(log)) log_text_ = read_file(log);
  }
  void restore() const {
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
      if (std::find(held_.begin(), held_.end(), e.path().filename()) == held_.end())
        fs::remove_all(e.path(), ignored);
    for (const auto& [name, text] : files_) {
      fs::create_directories((dir_ / name).parent_path());
      write_file(dir_ / name, text);
    }
    if (log_text_) {
      write_file(log_, *log_text_);
    } else {
      fs::remove(log_, ignored);
    }
  }

 private:
  fs::path dir_, log_;
  std::vector<std::pair<fs::path, std::string>> files_;
  std::vector<fs::path> held_;
  std::optional<std::string> log_text_;
};

bool is_path_entry(const char* entry) {
  const char name[] = "PATH=";
  for (int i = 0; i < 5; ++i)
    if (std::toupper(static_cast<unsigned char>(entry[i])) != name[i]) return false;
  return true;
}

}  // namespace

fs::path make_temp_root() {
  for (unsigned n = 0;; ++n) {
    const fs::path root =
        fs::temp_directory_path() /
        ("zelcor-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n));
    if (fs::create_directory(root)) return root;
  }
}

void RunDir::set_stand_in(const std::string& program, const StandIn& behaviour) const {
  const fs::path bin = root_ / "bin";
  fs::copy_file(ZELCOR_STAND_IN_EXE, bin / (program + ".exe"),
                fs::copy_options::overwrite_existing);
  fs::remove(bin / (program + ".hook.cmd"));
  fs::remove(bin / (program + ".pause"));
  if (!behaviour.hook.empty())
    write_file(bin / (program + ".hook.cmd"), "@echo off\r\n" + behaviour.hook + "\r\n");
  if (!behaviour.pause.empty()) write_file(bin / (program + ".pause"), behaviour.pause);
}

// Limits: Windows has no limit on a file's size, and it commits storage as it is allocated, so a
// table beyond the commit limit is refused without an address-space limit; both are left alone.
RunResult RunDir::run_args(const std::vector<std::string>& arguments, const Limits&,
                           const std::optional<std::string>& path) const {
  std::string command_line = "zelcor";
  for (const std::string& a : arguments) command_line += " " + a;
  std::string environment;
  std::string test_path;
  if (const char* block = GetEnvironmentStringsA()) {
    for (const char* e = block; *e != '\0'; e += std::strlen(e) + 1) {
      if (is_path_entry(e)) {
        test_path = e + 5;
        continue;
      }
      environment.append(e).push_back('\0');
    }
    FreeEnvironmentStringsA(const_cast<char*>(block));
  }
  environment +=
      "PATH=" +
      (path ? *path : (root_ / "bin").string() + (test_path.empty() ? "" : ";" + test_path));
  environment.append(2, '\0');
  const Snapshot before(root_ / "work", root_ / "calls.log");
  test_support::Finished f{};
  for (int attempt = 1;; ++attempt) {
    f = test_support::run_hidden(ZELCOR_EXE, command_line, root_ / "work", kLimitMs, &environment);
    if (!f.ended || !failed_start_of_the_machine(f.err) || attempt == kAttempts) break;
    std::cerr << "Wine failed to start a process; the run is made again:\n" << f.err;
    before.restore();
  }
  RunResult result;
  result.exit_code = f.ended ? static_cast<int>(f.exit_code) : -1;
  result.out = f.out;
  result.err = f.err;
  if (!f.ended) ADD_FAILURE() << "the run had not ended after " << kLimitMs << " ms";
  return result;
}

fs::path data_file(const std::string& name) {
  return fs::path(ZELCOR_SOURCE_DIR) / "tests" / "data" / name;
}

}  // namespace run_support
