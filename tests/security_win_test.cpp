// Whole runs of zelcor.exe through the real cmd.exe: a program planted beside the input files
// under the name of the editor or the plotter never runs, an interpreter that cannot be started
// is said, a report held by another program is said to be in use, and a second run in the same
// folder ends at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/run_support.h"
#include "sys/host_platform.h"
#include "sys/win32.h"

namespace fs = std::filesystem;

namespace {

using run_support::RunDir;
using run_support::RunResult;

std::string example(const char* name) {
  return run_support::read_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name);
}

void put_inputs(const RunDir& dir) {
  for (const char* name : {"dados.dat", "zelcor1.dat", "zelcor2.dat"})
    dir.write(name, example(name));
}

void expect_inputs_unchanged(const RunDir& dir) {
  for (const char* name : {"dados.dat", "zelcor1.dat", "zelcor2.dat"})
    EXPECT_EQ(dir.read(name), example(name)) << name;
}

const std::vector<std::string> kAllCommands = {
    "notepad dados.dat",   "notepad saida1.dat",  "wgnuplot saida2.gnu",
    "wgnuplot saida3.gnu", "wgnuplot saida4.gnu", "wgnuplot saida5.gnu",
    "wgnuplot saida6.gnu", "wgnuplot saida7.gnu", "wgnuplot saida8.gnu"};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// An environment variable of the test process set for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    char old[32768];
    const DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    if (n > 0 && n < sizeof old) saved_ = old;
    had_ = n > 0;
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableA(name_, had_ ? saved_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

// notepad.exe, notepad.com and wgnuplot.bat in the working directory, each leaving a marker when
// it runs; the stand-ins earlier on PATH are what runs, for all nine command lines.
TEST(SecurityWin, ProgramsPlantedBesideTheInputsNeverRun) {
  RunDir dir;
  put_inputs(dir);
  fs::copy_file(ZELCOR_RECORD_START_EXE, dir.path("notepad.exe"));
  fs::copy_file(ZELCOR_RECORD_START_EXE, dir.path("notepad.com"));
  dir.write("wgnuplot.bat", "@echo planted> planted-bat.txt\r\n");
  dir.write("wgnuplot.com", "not a program\r\n");
  const ScopedVariable record("ZELCOR_RECORD_TO", dir.path("planted-exe.txt").string());
  const RunResult r = dir.run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.commands(), kAllCommands) << r.err;
  EXPECT_FALSE(dir.exists("planted-exe.txt"));
  EXPECT_FALSE(dir.exists("planted-bat.txt"));
  EXPECT_EQ(r.err, "");
  expect_inputs_unchanged(dir);
}

// Neither program on PATH: each command line is not run and says so, and the run goes on.
TEST(SecurityWin, AProgramFoundOnlyBesideTheInputsIsNotRunAndSaidSo) {
  RunDir dir;
  put_inputs(dir);
  dir.write("notepad.bat", "@echo planted> planted-bat.txt\r\n");
  const RunResult r = dir.run({}, dir.empty_bin().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(dir.exists("planted-bat.txt"));
  EXPECT_EQ(count(r.err, "zelcor: notepad: not found on PATH\n"), 2u) << r.err;
  EXPECT_EQ(count(r.err, "zelcor: wgnuplot: not found on PATH\n"), 7u) << r.err;
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(dir.exists("saida" + std::to_string(n) + ".dat")) << n;
}

// COMSPEC naming a text file: no command line runs, each says why, and the run ends with 0.
TEST(SecurityWin, ComspecThatIsNoProgramIsSaidAndTheRunGoesOn) {
  RunDir dir;
  put_inputs(dir);
  const fs::path text = dir.path().parent_path() / "shell.exe";
  std::ofstream(text, std::ios::binary) << "not a program\r\n";
  const ScopedVariable comspec("COMSPEC", text.string());
  const RunResult r = dir.run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.commands(), std::vector<std::string>{});
  EXPECT_EQ(
      count(r.err, "zelcor: the command interpreter " + text.string() + " cannot be started: "), 9u)
      << r.err;
  EXPECT_EQ(count(r.err, "\n"), 9u) << r.err;
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(dir.exists("saida" + std::to_string(n) + ".dat")) << n;
}

// A report kept open by another program with no sharing: the run ends there, naming the file.
TEST(SecurityWin, AReportHeldByAnotherProgramIsSaidToBeInUse) {
  RunDir dir;
  put_inputs(dir);
  HANDLE held = CreateFileW(dir.path("saida2.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
  const RunResult r = dir.run();
  CloseHandle(held);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err,
            "run-time error \nF6401: OPEN() - saida2.dat: the file is in use by another program\n");
  EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
  expect_inputs_unchanged(dir);
}

// What a run holds for its folder: a named object of the folder's full path, in upper case, with
// slashes for the backslashes.
TEST(SecurityWin, ASecondRunInTheSameFolderEndsAtOnce) {
  RunDir dir;
  put_inputs(dir);
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(dir.path().string().c_str(), sizeof full, full, nullptr);
  ASSERT_GT(n, 0u);
  std::string path(full, n);
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  // What a run holds: the folder's lock, taken here by this process.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  std::optional<sys::DirectoryLock> held;
  held.emplace();
  fs::current_path(previous);
  const RunResult busy = dir.run();
  held.reset();
  EXPECT_EQ(busy.exit_code, 1) << busy.err;
  EXPECT_EQ(busy.err,
            "run-time error \nF6401: OPEN() - " + path + ": another run is using the directory\n");
  EXPECT_EQ(dir.commands(), std::vector<std::string>{});
  EXPECT_FALSE(dir.exists("saida1.dat"));

  const RunResult free = dir.run();
  EXPECT_EQ(free.exit_code, 0) << free.err;
  EXPECT_EQ(dir.commands(), kAllCommands) << free.err;
  expect_inputs_unchanged(dir);
}

}  // namespace
