// The Windows command runner, with a stand-in interpreter that records the program file it was
// started from and its command line. Each case lays out its own system directory, PATH
// directories and working directory, and plants copies of the stand-in where it needs them.

#include "sys/command_runner.h"

#include <gtest/gtest.h>
#include "sys/win32.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNt = 0x23F00206;     // GetVersion on the NT family: high bit clear
constexpr std::uint32_t kWin95 = 0xC0000A04;  // and on the Windows 95 family: high bit set

struct Record {
  std::string program;
  std::string command_line;
};

std::string replace_root(std::string text, const fs::path& root) {
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
    text.replace(at, 1, root.string());
    at += root.string().size();
  }
  return text;
}

class CommandRunnerWin : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("zelcor_runner_" + std::to_string(GetCurrentProcessId()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    old_ = fs::current_path();
    use_case(0);
  }
  void TearDown() override {
    unlock();
    fs::current_path(old_);
    for (const char* name : {"ZELCOR_RECORD_TO", "ZELCOR_RECORD_STATUS", "ZELCOR_RECORD_DELAY_MS"})
      SetEnvironmentVariableA(name, nullptr);
    fs::remove_all(root_);
  }

  // A fresh layout for one case: sys, path1, path2, shell and the working directory work.
  void use_case(int n) {
    unlock();
    fs::current_path(old_);
    dir_ = root_ / ("case" + std::to_string(n));
    for (const char* name : {"sys", "path1", "path2", "shell", "work"})
      fs::create_directories(dir_ / name);
    fs::current_path(dir_ / "work");
    SetEnvironmentVariableA("ZELCOR_RECORD_TO", record_file().string().c_str());
  }

  fs::path record_file() const { return dir_ / "record.txt"; }

  // "sys/cmd.exe" plants the stand-in there; "!sys/cmd.exe" a file that is no program;
  // "#sys/cmd.exe" the stand-in, held open with no sharing until the next case: it may not be
  // accessed.
  void plant(std::string where) {
    if (where.front() == '!') {
      std::ofstream(dir_ / where.substr(1), std::ios::binary) << "not a program\r\n";
      return;
    }
    const bool locked = where.front() == '#';
    if (locked) where.erase(0, 1);
    fs::copy_file(ZELCOR_RECORD_START_EXE, dir_ / where);
    if (!locked) return;
    HANDLE h = CreateFileW((dir_ / where).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    locked_.push_back(h);
  }

  void unlock() {
    for (HANDLE h : locked_) CloseHandle(h);
    locked_.clear();
  }

  std::vector<Record> records() const {
    std::ifstream in(record_file(), std::ios::binary);
    std::vector<Record> all;
    Record r;
    while (std::getline(in, r.program) && std::getline(in, r.command_line)) all.push_back(r);
    return all;
  }

  fs::path root_, old_, dir_;
  std::vector<HANDLE> locked_;
};

struct Text {
  const char* text;
  std::size_t length;
  const char* reaches;  // the text as the interpreter gets it
};
// clang-format off
constexpr Text kTexts[] = {
    {"notepad dados.dat",              17, "notepad dados.dat"},
    {"wgnuplot saida2.gnu    ",        23, "wgnuplot saida2.gnu"},    // end blanks dropped
    {"notepad saida1.dat and more",    18, "notepad saida1.dat"},     // the length decides
    {"  type  \"a b\"  & dir  x",      22, "  type  \"a b\"  & dir"}, // no quoting, no trimming
};
// clang-format on

TEST_F(CommandRunnerWin, CommandLineIsTheNameSlashCAndTheText) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.text);
    fs::remove(record_file());
    EXPECT_EQ(sys::run_command_with({comspec.c_str(), nullptr, kNt, nullptr}, t.text, t.length), 1);
    const std::vector<Record> all = records();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(fs::equivalent(all[0].program, comspec));
    EXPECT_EQ(all[0].command_line, comspec + " /c " + t.reaches);
  }
}

TEST_F(CommandRunnerWin, ReturnsOnlyWhenTheInterpreterHasEnded) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  SetEnvironmentVariableA("ZELCOR_RECORD_DELAY_MS", "400");
  EXPECT_EQ(
      sys::run_command_with({comspec.c_str(), nullptr, kNt, nullptr}, "notepad dados.dat", 17), 1);
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(CommandRunnerWin, BlankTextRunsNothing) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  EXPECT_EQ(sys::run_command_with({comspec.c_str(), nullptr, kNt, nullptr}, "   x", 3), 1);
  EXPECT_EQ(sys::run_command_with({comspec.c_str(), nullptr, kNt, nullptr}, "", 0), 1);
  EXPECT_TRUE(records().empty());
}

struct Search {
  const char* what;
  const char* comspec;  // nullptr: unset; % stands for the case's directory
  const char* path;     // nullptr: unset; % as above
  std::uint32_t version;
  std::vector<const char*> plants;
  const char* runs;  // the file that must have run, nullptr for none
  const char* name;  // the first word of its command line; % as above
  std::int32_t result;
};

// clang-format off
const Search kSearches[] = {
    {"COMSPEC unset: the system directory first", nullptr, "%\\path1", kNt,
     {"sys/cmd.exe", "path1/cmd.exe"}, "sys/cmd.exe", "cmd.exe", 1},
    {"COMSPEC names a missing file", "%\\shell\\missing.exe", "%\\path1", kNt,
     {"path1/cmd.exe"}, "path1/cmd.exe", "cmd.exe", 1},
    {"COMSPEC names a file that may not be accessed", "%\\shell\\zsh.exe", "%\\path1", kNt,
     {"#shell/zsh.exe", "path1/cmd.exe"}, "path1/cmd.exe", "cmd.exe", 1},
    {"COMSPEC in a missing directory", "%\\nowhere\\cmd.exe", "%\\path1;%\\path2", kNt,
     {"path2/cmd.exe"}, "path2/cmd.exe", "cmd.exe", 1},
    {"PATH in its order", nullptr, "%\\path1;%\\path2", kNt,
     {"path2/cmd.exe", "path1/cmd.exe"}, "path1/cmd.exe", "cmd.exe", 1},
    {"Windows 95 family", nullptr, "%\\path1", kWin95,
     {"sys/cmd.exe", "path1/command.com"}, "path1/command.com", "command.com", 1},
    {"Windows 95 family without command.com", nullptr, "%\\path1", kWin95,
     {"sys/cmd.exe", "path1/cmd.exe"}, nullptr, nullptr, 0},
    {"never the working directory", nullptr, "%\\path2", kNt,
     {"work/cmd.exe", "path2/cmd.exe"}, "path2/cmd.exe", "cmd.exe", 1},
    {"nor an empty or relative PATH entry", nullptr, ";.;..\\work;%\\path2;", kNt,
     {"work/cmd.exe", "path2/cmd.exe"}, "path2/cmd.exe", "cmd.exe", 1},
    {"only in the working directory", nullptr, ";.", kNt,
     {"work/cmd.exe"}, nullptr, nullptr, 0},
    {"no interpreter anywhere", nullptr, "%\\path1;%\\path2", kNt,
     {}, nullptr, nullptr, 0},
    {"a fallback that is no program is passed over", nullptr, "%\\path1", kNt,
     {"!sys/cmd.exe", "path1/cmd.exe"}, "path1/cmd.exe", "cmd.exe", 1},
    {"COMSPEC names a file that is no program: no fallback", "%\\shell\\zsh.exe", "%\\path1", kNt,
     {"!shell/zsh.exe", "sys/cmd.exe", "path1/cmd.exe"}, nullptr, nullptr, 0},
    {"COMSPEC without extension: .com first", "%\\shell\\zsh", nullptr, kNt,
     {"shell/zsh.exe", "shell/zsh.com", "sys/cmd.exe"}, "shell/zsh.com", "%\\shell\\zsh", 1},
    {"COMSPEC without extension: then .exe", "%\\shell\\zsh", nullptr, kNt,
     {"shell/zsh.exe", "sys/cmd.exe"}, "shell/zsh.exe", "%\\shell\\zsh", 1},
    {"COMSPEC by name alone: not from the working directory", "zsh.exe", "%\\path1", kNt,
     {"work/zsh.exe", "path1/zsh.exe", "sys/cmd.exe"}, "path1/zsh.exe", "zsh.exe", 1},
    {"COMSPEC by name alone, found nowhere", "zsh.exe", "%\\path1", kNt,
     {"work/zsh.exe", "path1/cmd.exe"}, "path1/cmd.exe", "cmd.exe", 1},
    {"COMSPEC by name alone, no program", "zsh.exe", "%\\path1", kNt,
     {"!path1/zsh.exe", "sys/cmd.exe"}, nullptr, nullptr, 0},
};
// clang-format on

TEST_F(CommandRunnerWin, FindsTheInterpreter) {
  int n = 0;
  for (const Search& s : kSearches) {
    SCOPED_TRACE(s.what);
    use_case(++n);
    for (const char* where : s.plants) plant(where);
    const std::string system_directory = (dir_ / "sys").string();
    const std::optional<std::string> comspec =
        s.comspec ? std::optional(replace_root(s.comspec, dir_)) : std::nullopt;
    const std::optional<std::string> path =
        s.path ? std::optional(replace_root(s.path, dir_)) : std::nullopt;
    const sys::InterpreterSearch search{comspec ? comspec->c_str() : nullptr,
                                        path ? path->c_str() : nullptr, s.version,
                                        system_directory.c_str()};
    EXPECT_EQ(sys::run_command_with(search, "notepad dados.dat", 17), s.result);
    const std::vector<Record> all = records();
    if (s.runs == nullptr) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(fs::equivalent(all[0].program, dir_ / s.runs)) << all[0].program;
    EXPECT_EQ(all[0].command_line, replace_root(s.name, dir_) + " /c notepad dados.dat");
  }
}

struct Status {
  const char* exit_status;
  std::int32_t result;
};
// clang-format off
constexpr Status kStatuses[] = {
    {"0", 1}, {"1", 1}, {"9009", 1}, {"2147483648", 1}, {"4294967294", 1},
    {"4294967295", 0},  // -1 cannot be told from a failure to run
};
// clang-format on

TEST_F(CommandRunnerWin, ExitStatusCountsOnlyWhenAllBitsSet) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  for (const Status& s : kStatuses) {
    SCOPED_TRACE(s.exit_status);
    SetEnvironmentVariableA("ZELCOR_RECORD_STATUS", s.exit_status);
    EXPECT_EQ(sys::run_command_with({comspec.c_str(), nullptr, kNt, nullptr}, "exit", 4), s.result);
  }
  EXPECT_EQ(records().size(), std::size(kStatuses));
}

TEST_F(CommandRunnerWin, RunCommandTakesComspecFromTheEnvironment) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  char saved[32768] = {};
  const DWORD had = GetEnvironmentVariableA("COMSPEC", saved, sizeof saved);
  SetEnvironmentVariableA("COMSPEC", comspec.c_str());
  const std::int32_t result = sys::run_command("wgnuplot saida8.gnu  ", 21);
  SetEnvironmentVariableA("COMSPEC", had > 0 ? saved : nullptr);
  EXPECT_EQ(result, 1);
  const std::vector<Record> all = records();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].command_line, comspec + " /c wgnuplot saida8.gnu");
}

}  // namespace
