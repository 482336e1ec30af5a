#include "sys/command_runner.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/run_support.h"

namespace {

namespace fs = std::filesystem;
using run_support::RunDir;

// An interpreter that writes the arguments it was given, each followed by '|', to a file.
fs::path recorder(const RunDir& dir) {
  const fs::path program = dir.path("recorder");
  dir.write("recorder",
            "#!/bin/sh\nprintf '%s|' \"$@\" > '" + dir.path("arguments").string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  return program;
}

struct TextCase {
  const char* what;
  const char* text;
  std::size_t length;
  const char* arguments;  // as the interpreter received them; nullptr: it was not started
};

// clang-format off
constexpr TextCase kTexts[] = {
    {"whole text",            "notepad dados.dat",  17, "-c|notepad dados.dat|"},
    {"end blanks dropped",    "notepad dados.dat  ", 19, "-c|notepad dados.dat|"},
    {"inner, leading kept",   "  a  b   ",           9, "-c|  a  b|"},
    {"first length only",     "abc; rm -rf x",       3, "-c|abc|"},
    {"blanks cut from the first length", "ab  cd", 4, "-c|ab|"},
    {"length 0",              "abc",                 0, nullptr},
    {"only blanks",           "     ",               5, nullptr},
};
// clang-format on

TEST(CommandRunner, PassesTheTextWithoutEndBlanksAndRunsNothingForAnEmptyOne) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    const std::string interpreter = recorder(dir).string();
    EXPECT_EQ(sys::run_command_with(interpreter.c_str(), std::string_view(c.text, c.length)), 1);
    if (c.arguments == nullptr) {
      EXPECT_FALSE(dir.exists("arguments"));
      continue;
    }
    EXPECT_EQ(dir.read("arguments"), c.arguments);
  }
  EXPECT_EQ(sys::run_command({}), 1);
}

TEST(CommandRunner, TheShellSeesExactlyTheTextLessItsEndBlanks) {
  // A blank after the final backslash would make the word "a "; without it the backslash
  // stands for itself.
  RunDir dir;
  const std::string text = "printf '%s|' > '" + dir.path("out").string() + "' a\\   ";
  EXPECT_EQ(sys::run_command(text), 1);
  EXPECT_EQ(dir.read("out"), "a\\|");
}

TEST(CommandRunner, ReturnsOnlyWhenTheShellHasEnded) {
  RunDir dir;
  const std::string text = "sleep 0.3; echo done > '" + dir.path("late").string() + "'";
  EXPECT_EQ(sys::run_command(text), 1);
  EXPECT_EQ(dir.read("late"), "done\n");
}

TEST(CommandRunner, GivesOneWhateverTheShellsStatus) {
  // clang-format off
  const char* const kFailing[] = {
      "zelcor-no-such-program dados.dat",  // the shell reports it missing: status 127
      "exit 255",
      "kill -KILL $$",                     // the shell itself killed
  };
  // clang-format on
  for (const char* text : kFailing) {
    SCOPED_TRACE(text);
    EXPECT_EQ(sys::run_command(text), 1);
  }
}

TEST(CommandRunner, GivesZeroWhenTheInterpreterCannotBeStarted) {
  RunDir dir;
  dir.write("not-executable", "#!/bin/sh\n");  // no execute bit: even root may not run it
  fs::permissions(dir.path("not-executable"), fs::perms::owner_read | fs::perms::owner_write);
  const std::string kInterpreters[] = {"/nonexistent/sh", dir.path().string(),
                                       dir.path("not-executable").string()};
  for (const std::string& interpreter : kInterpreters) {
    SCOPED_TRACE(interpreter);
    const std::string text = "echo ran > '" + dir.path("ran").string() + "'";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sys::run_command_with(interpreter.c_str(), text), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dir.exists("ran"));
    // One line that names the interpreter and the system's reason.
    const std::string reason =
        interpreter == "/nonexistent/sh" ? std::strerror(ENOENT) : std::strerror(EACCES);
    EXPECT_EQ(said, "zelcor: the command interpreter " + interpreter +
                        " cannot be started: " + reason + "\n");
  }
}

// The PATH of the interpreter's environment, from the user's and the stand-ins' folder.
TEST(CommandRunner, InterpreterPathKeepsTheAbsoluteEntriesAndPutsTheStandInsLast) {
  const std::optional<std::string> none;
  const std::string system = [] {
    std::string p(confstr(_CS_PATH, nullptr, 0), '\0');
    confstr(_CS_PATH, p.data(), p.size());
    p.pop_back();
    return p;
  }();
  struct Case {
    const char* path;
    const char* stand_ins;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"/usr/bin:/bin", "", "/usr/bin:/bin"},
      {nullptr, "", none},
      {"", "", none},  // an empty PATH would search the working directory
      {"/opt/x/bin:/usr/bin", "/p/libexec/zelcor", "/opt/x/bin:/usr/bin:/p/libexec/zelcor"},
      {nullptr, "/p/libexec/zelcor", system + ":/p/libexec/zelcor"},
      {"", "/p/libexec/zelcor", system + ":/p/libexec/zelcor"},
      // Every entry that is not absolute is searched from the working directory: left out.
      {"bin:/usr/bin:/bin", "", "/usr/bin:/bin"},
      {"/usr/bin::./x:../y:/bin:", "", "/usr/bin:/bin"},
      {".:bin", "", none},
      {"tools:/usr/bin", "/p/libexec/zelcor", "/usr/bin:/p/libexec/zelcor"},
      {".", "/p/libexec/zelcor", system + ":/p/libexec/zelcor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path ? c.path : "(unset)") + " + " + c.stand_ins);
    EXPECT_EQ(sys::interpreter_path(c.path, c.stand_ins), c.want);
  }
  EXPECT_EQ(system.find("::"), std::string::npos);
  EXPECT_FALSE(system.empty() || system.front() == ':' || system.back() == ':');
}

// With PATH empty, the shell gets none and searches its default directories, never the
// working directory; the rest of the environment passes as it is.
TEST(CommandRunner, TheInterpreterGetsNoEmptyPath) {
  RunDir dir;
  const fs::path program = dir.path("env-recorder");
  dir.write("env-recorder", "#!/bin/sh\n/usr/bin/env > '" + dir.path("seen").string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string saved = old != nullptr ? old : "";
  setenv("ZELCOR_PROBE", "kept", 1);
  setenv("ZELCOR_NO_STAND_INS", "1", 1);
  setenv("PATH", "", 1);
  EXPECT_EQ(sys::run_command_with(program.c_str(), "x"), 1);
  setenv("PATH", saved.c_str(), 1);
  unsetenv("ZELCOR_PROBE");
  unsetenv("ZELCOR_NO_STAND_INS");
  const std::string seen = "\n" + dir.read("seen");
  EXPECT_EQ(seen.find("\nPATH="), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nZELCOR_PROBE=kept\n"), std::string::npos) << seen;
}

// Every command line of a process names the same run, never the one that the process inherited
// (a run started from a command line of another run is a run of its own).
TEST(CommandRunner, EachCommandLineNamesTheRunOfItsProcess) {
  RunDir dir;
  const std::string record = dir.path("runs").string();
  setenv("ZELCOR_RUN", "1-2", 1);
  EXPECT_EQ(sys::run_command("printf '%s\\n' \"$ZELCOR_RUN\" >> '" + record + "'"), 1);
  EXPECT_EQ(sys::run_command("printf '%s\\n' \"$ZELCOR_RUN\" >> '" + record + "'"), 1);
  unsetenv("ZELCOR_RUN");
  const std::string runs = dir.read("runs");
  const std::string first = runs.substr(0, runs.find('\n') + 1);
  EXPECT_EQ(runs, first + first);
  EXPECT_EQ(first.find_first_not_of("0123456789-\n"), std::string::npos) << first;
  EXPECT_NE(first, "1-2\n");
  EXPECT_GT(first.size(), 4u) << first;
}

std::atomic<int> interruptions{0};
void count_interruption(int) {
  ++interruptions;
}

TEST(CommandRunner, AWaitInterruptedByASignalIsResumed) {
  // No SA_RESTART: the signal makes the wait fail with EINTR, and the runner must wait again.
  struct sigaction handler {};
  struct sigaction previous {};
  handler.sa_handler = count_interruption;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = 0;
  ASSERT_EQ(sigaction(SIGUSR1, &handler, &previous), 0);
  interruptions = 0;

  RunDir dir;
  const std::string text = "sleep 0.4; echo done > '" + dir.path("late").string() + "'";
  const pthread_t waiting = pthread_self();
  std::thread interrupter([waiting] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      pthread_kill(waiting, SIGUSR1);
    }
  });
  const std::int32_t result = sys::run_command(text);
  interrupter.join();
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_EQ(result, 1);
  EXPECT_GE(interruptions.load(), 1);
  EXPECT_EQ(dir.read("late"), "done\n");
  // The shell was waited for to its end, so no child of ours is left to reap.
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// The host ignores SIGXFSZ so that a write past a file-size limit fails instead of killing it;
// the programs of the command lines get the default action back.
TEST(CommandRunner, TheInterpreterGetsTheDefaultActionForSIGXFSZ) {
  RunDir dir;
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  const std::string text = "grep SigIgn /proc/$$/status > '" + dir.path("ignored").string() + "'";
  const std::int32_t result = sys::run_command(text);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(result, 1);
  const std::string line = dir.read("ignored");
  ASSERT_EQ(line.substr(0, 7), "SigIgn:") << line;
  const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
}

}  // namespace
