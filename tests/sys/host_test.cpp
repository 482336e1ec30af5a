#include "sys/host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "run_error.h"
#include "support/scratch_dir.h"
#include "sys/files.h"

namespace {

TEST(Host, EndModeTakesOneTwoOrThreeAndNothingElse) {
  struct Case {
    int mode;
    int result;
    int in_force;  // after the call, from mode 3
  };
  constexpr Case kCases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {0, -1, 3}, {4, -1, 3}, {-1, -1, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(sys::set_end_mode(3), 0);
    EXPECT_EQ(sys::set_end_mode(c.mode), c.result);
    EXPECT_EQ(sys::end_mode(), c.in_force);
  }
  sys::set_end_mode(1);
}

// Runs run_host with std::cerr captured and standard input on /dev/null, so that the host can
// never find a terminal to ask on, whoever runs the test.
struct Hosted {
  int status;
  std::string err;
};
Hosted host(void (*program)(), bool hold_directory = false) {
  sys::set_end_mode(1);
  const int saved_in = dup(STDIN_FILENO);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  close(null);
  std::ostringstream err;
  std::streambuf* const saved_err = std::cerr.rdbuf(err.rdbuf());
  const int status =
      hold_directory ? sys::run_host_in_working_directory(program) : sys::run_host(program);
  std::cerr.rdbuf(saved_err);
  dup2(saved_in, STDIN_FILENO);
  close(saved_in);
  sys::set_end_mode(1);
  return {status, err.str()};
}

struct FailureCase {
  void (*program)();
  const char* report;
};
// clang-format off
const FailureCase kFailures[] = {
    {[] { throw RunError('F', 6501, Op::read, "end of file"); },
     "run-time error \nF6501: READ() - end of file\n"},
    {[] { throw RunError('M', 6202, Op::math, "log: SING error"); },
     "run-time error \nM6202: MATH\n- log: SING error\n"},
    {[] { throw RunError('F', 6772, Op::storage, "no memory"); },
     "run-time error \nF6772\n- no memory\n"},
    // A failure after the end mode was set to 2 still ends with status 1 and its report.
    {[] { sys::set_end_mode(2); throw RunError('F', 6206, Op::write, "disk full"); },
     "run-time error \nF6206: WRITE() - disk full\n"},
};
// clang-format on

TEST(Host, AFailureIsReportedOnceOnStandardErrorAndGivesStatus1) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.report);
    const Hosted h = host(c.program);
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(h.err, c.report);
  }
}

// A working directory that cannot be opened for its lock (one that may be entered and written
// but not read: mode 0333) is no file system without locks: a second run would slip past, so
// no run starts there. Permission bits stop no one running as root; the seam's failure stands
// in for them there.
bool ran = false;
TEST(Host, ADirectoryThatCannotBeLockedIsNotRunIn) {
  ScratchDir dir;
  const std::string where = std::filesystem::canonical(dir.path()).string();
  const bool root = geteuid() == 0;
  if (root) {
    sys::fail_file_operation(1, EACCES);
  } else {
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0333));
  }
  ran = false;
  const Hosted h = host([] { ran = true; }, true);
  sys::fail_file_operation(0, 0);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(h.status, 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(h.err, "run-time error \nF6401: OPEN() - " + where +
                       ": the directory cannot be locked: " + std::strerror(EACCES) + "\n");
  // Readable again, the same directory takes its lock and the run.
  EXPECT_EQ(host([] { ran = true; }, true).status, 0);
  EXPECT_TRUE(ran);
}

std::thread::id program_thread;
TEST(Host, ACompleteRunGivesStatus0AndShowsNothing) {
  const auto complete = [] {
    program_thread = std::this_thread::get_id();
    sys::set_end_mode(2);
  };
  const Hosted h = host(complete);
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.err, "");
  EXPECT_NE(program_thread, std::this_thread::get_id()) << "the program ran on the first thread";
  // Ended with the initial mode still in force: without a terminal, nobody is asked.
  EXPECT_EQ(host([] {}).status, 0);
}

// The host in a child process whose standard input and error are a terminal or not; the test
// plays the person at the other end of the terminal.
class HostOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_name_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ < 0) return;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  void start(void (*program)(), bool stdin_terminal, bool stderr_terminal) {
    pid_ = fork();
    ASSERT_NE(pid_, -1);
    if (pid_ != 0) return;
    const int tty = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    const int null = open("/dev/null", O_RDWR);
    dup2(stdin_terminal ? tty : null, STDIN_FILENO);
    dup2(stderr_terminal ? tty : null, STDERR_FILENO);
    sys::set_end_mode(1);
    _exit(sys::run_host(program));
  }

  // What the terminal shows until it holds `want` or the child has ended.
  std::string read_until(const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown_.find(want) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;  // no one holds the terminal any more
      shown_.append(buffer, static_cast<std::size_t>(n));
    }
    return shown_;
  }

  void type(const std::string& line) {
    ASSERT_EQ(::write(master_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The child's exit status, or -1 if it still waits after a generous time (then it is killed).
  int ended() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      read_until("\x01");  // keep the terminal drained while waiting
    }
    return -1;
  }

  bool still_running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string slave_name_;
  std::string shown_;
};

void fail() {
  throw RunError('F', 6501, Op::read, "end of file");
}

TEST_F(HostOnTerminal, WithoutATerminalOnBothSidesTheHostNeverWaits) {
  struct Case {
    bool stdin_terminal;
    bool stderr_terminal;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.stdin_terminal ? "standard input a terminal" : "standard error a terminal");
    start(fail, c.stdin_terminal, c.stderr_terminal);
    EXPECT_EQ(ended(), 1);
    const std::string shown = read_until("\x01");
    EXPECT_EQ(shown.find("Close"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("F6501: READ() - end of file") != std::string::npos, c.stderr_terminal);
    shown_.clear();
  }
}

// A terminal stays open whatever its program does: in every mode, after a failure as after a
// complete run, the host asks nothing and ends without any input.
TEST_F(HostOnTerminal, OnATerminalItEndsAtOnceInEveryMode) {
  struct Case {
    void (*program)();
    int status;
  };
  const Case cases[] = {
      {fail, 1},
      {[] { sys::set_end_mode(sys::kClose); }, 0},
      {[] { sys::set_end_mode(sys::kLeaveOpen); }, 0},
      {[] {
         sys::set_end_mode(sys::kLeaveOpen);
         fail();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    start(c.program, true, true);
    EXPECT_EQ(ended(), c.status);
    const std::string shown = read_until("\x01");
    EXPECT_EQ(shown.find("Close"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("stays open"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("run-time error \r\nF6501: READ() - end of file") != std::string::npos,
              c.status == 1)
        << shown;
    shown_.clear();
  }
}

}  // namespace
