// The Windows command runner, with a stand-in interpreter that records the program file it was
// started from, its command line and its environment's switch. Each case lays out its own system
// directory, PATH directories and working directory, and plants copies of the stand-in where it
// needs them; the programs that the command lines name are files in "prog", last on PATH.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "sys/command_runner.h"
#include "sys/files.h"
#include "sys/win32.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNt = 0x23F00206;     // GetVersion on the NT family: high bit clear
constexpr std::uint32_t kWin95 = 0xC0000A04;  // and on the Windows 95 family: high bit set

struct Record {
  std::string program;
  std::string command_line;
  std::string no_current_directory;  // NoDefaultCurrentDirectoryInExePath, "-" when unset
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string replace_root(std::string text, const fs::path& root) {
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
    text.replace(at, 1, root.string());
    at += root.string().size();
  }
  return text;
}

class CommandRunnerWin : public ::testing::Test {
 protected:
  void SetUp() override { use_case(0); }
  // The held files are let go before the scratch directory removes them.
  void TearDown() override {
    unlock();
    for (const char* name : {"ZELCOR_RECORD_TO", "ZELCOR_RECORD_STATUS", "ZELCOR_RECORD_DELAY_MS"})
      SetEnvironmentVariableA(name, nullptr);
  }

  // A fresh layout for one case: sys, path1, path2, shell and the working directory work.
  void use_case(int n) {
    unlock();
    fs::current_path(root_);
    dir_ = root_ / ("case" + std::to_string(n));
    for (const char* name : {"sys", "path1", "path2", "shell", "work", "prog"})
      fs::create_directories(dir_ / name);
    // The programs of the command lines; only their files are looked for.
    for (const char* name : {"notepad.exe", "wgnuplot.exe", "type.exe"})
      std::ofstream(dir_ / "prog" / name, std::ios::binary) << "MZ";
    fs::current_path(dir_ / "work");
    prog_ = prog();
    SetEnvironmentVariableA("ZELCOR_RECORD_TO", record_file().string().c_str());
  }

  fs::path record_file() const { return dir_ / "record.txt"; }
  std::string prog() const { return (dir_ / "prog").string(); }
  // The text as it reaches the interpreter: the program by its full path in prog, in the quotes
  // that "/c" keeps, then the rest as it stands.
  std::string reaching(const std::string& program, const std::string& rest) const {
    return "\"\"" + prog() + "\\" + program + "\"" + rest + "\"";
  }
  sys::InterpreterSearch with_comspec(const std::string& comspec) const {
    return {comspec.c_str(), prog_.c_str(), kNt, nullptr};
  }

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
    while (std::getline(in, r.program) && std::getline(in, r.command_line) &&
           std::getline(in, r.no_current_directory))
      all.push_back(r);
    return all;
  }

  ScratchDir scratch_;
  const fs::path root_ = scratch_.path();
  fs::path dir_;
  std::string prog_;  // PATH with prog alone
  std::vector<HANDLE> locked_;
};

struct Text {
  std::string_view text;
  const char* program;  // the program the text names, as found in prog
  const char* rest;     // the text after the program's name
};
// clang-format off
constexpr Text kTexts[] = {
    {"notepad dados.dat",                   "notepad.EXE",  " dados.dat"},
    {"wgnuplot saida2.gnu    ",             "wgnuplot.EXE", " saida2.gnu"},    // end blanks dropped
    {std::string_view("notepad saida1.dat and more", 18), "notepad.EXE", " saida1.dat"},
    {"  type  \"a b\"  & dir  x",            "type.EXE",     "  \"a b\"  & dir  x"},
};
// clang-format on

TEST_F(CommandRunnerWin, CommandLineIsTheNameSlashCAndTheProgramByItsFullPath) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.text);
    fs::remove(record_file());
    EXPECT_EQ(sys::run_command_with(with_comspec(comspec), t.text), 1);
    const std::vector<Record> all = records();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(fs::equivalent(all[0].program, comspec));
    EXPECT_EQ(all[0].command_line, comspec + " /c " + reaching(t.program, t.rest));
    // Whatever the interpreter starts in turn is not looked for in the working directory.
    EXPECT_EQ(all[0].no_current_directory, "1");
  }
}

TEST_F(CommandRunnerWin, ReturnsOnlyWhenTheInterpreterHasEnded) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  SetEnvironmentVariableA("ZELCOR_RECORD_DELAY_MS", "400");
  EXPECT_EQ(sys::run_command_with(with_comspec(comspec), "notepad dados.dat"), 1);
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(CommandRunnerWin, BlankTextRunsNothing) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  EXPECT_EQ(sys::run_command_with(with_comspec(comspec), std::string_view("   x", 3)), 1);
  EXPECT_EQ(sys::run_command_with(with_comspec(comspec), ""), 1);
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
    const std::string path = (s.path ? replace_root(s.path, dir_) + ";" : "") + prog();
    const sys::InterpreterSearch search{comspec ? comspec->c_str() : nullptr, path.c_str(),
                                        s.version, system_directory.c_str()};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sys::run_command_with(search, "notepad dados.dat"), s.result);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<Record> all = records();
    if (s.runs == nullptr) {
      EXPECT_TRUE(all.empty());
      // Nothing ran, and one line says why.
      EXPECT_EQ(said.find("zelcor: the command interpreter "), 0u) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(fs::equivalent(all[0].program, dir_ / s.runs)) << all[0].program;
    EXPECT_EQ(all[0].command_line,
              replace_root(s.name, dir_) + " /c " + reaching("notepad.EXE", " dados.dat"));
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
    EXPECT_EQ(sys::run_command_with(with_comspec(comspec), "notepad dados.dat"), s.result);
  }
  EXPECT_EQ(records().size(), std::size(kStatuses));
}

TEST_F(CommandRunnerWin, RunCommandTakesComspecFromTheEnvironment) {
  plant("shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  char saved[32768] = {};
  char saved_path[32768] = {};
  const DWORD had = GetEnvironmentVariableA("COMSPEC", saved, sizeof saved);
  const DWORD had_path = GetEnvironmentVariableA("PATH", saved_path, sizeof saved_path);
  SetEnvironmentVariableA("COMSPEC", comspec.c_str());
  SetEnvironmentVariableA("PATH", prog().c_str());
  const std::int32_t result = sys::run_command("wgnuplot saida8.gnu  ");
  SetEnvironmentVariableA("COMSPEC", had > 0 ? saved : nullptr);
  SetEnvironmentVariableA("PATH", had_path > 0 ? saved_path : nullptr);
  EXPECT_EQ(result, 1);
  const std::vector<Record> all = records();
  ASSERT_EQ(all.size(), 1u);
  // The extension as the process's PATHEXT spells it.
  EXPECT_EQ(lower(all[0].command_line),
            lower(comspec + " /c " + reaching("wgnuplot.exe", " saida8.gnu")));
}

struct Lookup {
  const char* what;
  const char* path;                // % stands for the case's directory
  const char* pathext;             // nullptr: unset
  std::vector<const char*> files;  // the program files laid out
  const char* found;               // the file that reaches the interpreter, nullptr for none
};

// clang-format off
const Lookup kLookups[] = {
    {"PATH in its order", "%\\path1;%\\path2", nullptr,
     {"path2/notepad.exe", "path1/notepad.exe"}, "path1/notepad.exe"},
    {"never the working directory", "%\\path2", nullptr,
     {"work/notepad.exe", "work/notepad.com", "path2/notepad.exe"}, "path2/notepad.exe"},
    {"nor an empty, relative or quoted-relative PATH entry", ";.;..\\work;\".\";%\\path2;", nullptr,
     {"work/notepad.exe", "path2/notepad.exe"}, "path2/notepad.exe"},
    {"the extensions of PATHEXT in their order", "%\\path1", ".BAT;.EXE",
     {"path1/notepad.exe", "path1/notepad.bat"}, "path1/notepad.bat"},
    {"the system's extensions without PATHEXT: .com first", "%\\path1", nullptr,
     {"path1/notepad.exe", "path1/notepad.com"}, "path1/notepad.com"},
    {"an earlier directory wins over an earlier extension", "%\\path1;%\\path2", nullptr,
     {"path2/notepad.com", "path1/notepad.cmd"}, "path1/notepad.cmd"},
    {"a quoted directory with spaces", "\"%\\Program Files\\gnuplot\\bin\"", nullptr,
     {"Program Files/gnuplot/bin/notepad.exe"}, "Program Files/gnuplot/bin/notepad.exe"},
    {"a directory is no program", "%\\path1;%\\path2", nullptr,
     {"path1/notepad.exe/", "path2/notepad.exe"}, "path2/notepad.exe"},
    {"only in the working directory: not run", "%\\path1", nullptr,
     {"work/notepad.exe", "work/notepad.com", "work/notepad.bat"}, nullptr},
    {"nowhere: not run", "%\\path1;%\\path2", nullptr, {}, nullptr},
};
// clang-format on

// The program that a command line names is looked for on PATH alone; found, it reaches the
// interpreter by its full path; not found, the interpreter is not started and one line says so.
TEST_F(CommandRunnerWin, FindsTheProgramOnPathAloneAndNamesItByItsFullPath) {
  int n = 0;
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(l.what);
    use_case(++n);
    plant("shell/zsh.exe");
    for (std::string file : l.files) {
      if (file.back() == '/') {
        fs::create_directories(dir_ / file);
        continue;
      }
      fs::create_directories((dir_ / file).parent_path());
      std::ofstream(dir_ / file, std::ios::binary) << "MZ";
    }
    const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
    const std::string path = replace_root(l.path, dir_);
    const sys::InterpreterSearch search{comspec.c_str(), path.c_str(), kNt, nullptr, l.pathext};
    ::testing::internal::CaptureStderr();
    const std::int32_t result = sys::run_command_with(search, "notepad dados.dat");
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<Record> all = records();
    if (l.found == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(all.empty());
      EXPECT_EQ(said, "zelcor: notepad: not found on PATH\n");
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(said, "");
    ASSERT_EQ(all.size(), 1u);
    // The extension as PATHEXT spells it: a file name's case is no part of it.
    std::string full = (dir_ / l.found).string();
    for (char& c : full) c = c == '/' ? '\\' : c;
    const std::string want = comspec + " /c \"\"" + full + "\" dados.dat\"";
    EXPECT_EQ(lower(all[0].command_line), lower(want)) << all[0].command_line;
  }
}

// COMSPEC that names something which is there and is no program: nothing runs, and one line says
// so with the system's reason.
TEST_F(CommandRunnerWin, ComspecThatIsNoProgramIsSaidWithTheReason) {
  plant("!shell/zsh.exe");
  const std::string comspec = (dir_ / "shell" / "zsh.exe").string();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(sys::run_command_with(with_comspec(comspec), "notepad dados.dat"), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(said, "zelcor: the command interpreter " + comspec +
                      " cannot be started: " + sys::windows_message(ERROR_BAD_EXE_FORMAT) + "\n");
}

}  // namespace
