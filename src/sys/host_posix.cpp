#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "codes.h"
#include "run_error.h"
#include "sys/files.h"
#include "sys/host.h"
#include "sys/host_platform.h"

namespace sys {

std::string_view documentation() {
  return "Full documentation: the README and docs/ (installed under share/doc/zelcor),\n"
         "and 'man zelcor'.";
}

// A terminal stays open whatever its program does: there is no window to keep, so the run ends
// at once in every mode, after a failure too, and nobody is asked anything.
void end_of_run(int, int) {}

// A standard stream that the process was started without is opened on the null device, read
// only: no file that the program opens takes its number, and a write to it still fails (as it
// would on the closed stream) for the check of standard output at the end.
void start_process() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);  // fd was taken meanwhile
  }
  // A write past the file-size limit fails with EFBIG, which the run and the options report
  // with the file's name, instead of killing the process with a file half written. The
  // programs that the command runner starts get the default action back.
  std::signal(SIGXFSZ, SIG_IGN);
}

void host_start() {
  start_process();
}

void show_failure(const RunError& error) {
  report_failure(error, std::cerr);
}

namespace {

std::string working_directory() {
  std::string where = ".";
  if (char* cwd = ::getcwd(nullptr, 0)) {
    where = cwd;
    std::free(cwd);
  }
  return where;
}

}  // namespace

// flock on the directory itself: nothing is created in it, the lock goes with the process
// however it ends, and no program that the run starts inherits the descriptor. A directory that
// cannot be opened for it (one that may be entered and written but not read) is no directory
// without locks: a second run there would meet no lock either, so none starts.
DirectoryLock::DirectoryLock() : handle_(-1) {
  const int fd = open_file(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    const int err = errno;
    throw codes::error_saying(codes::kReportOpenFailed, working_directory() +
                                                            ": the directory cannot be locked: " +
                                                            std::strerror(err));
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    close_file(fd);
    if (err != EWOULDBLOCK) return;  // a file system without locks: the run goes on
    throw codes::error_saying(codes::kReportOpenFailed,
                              working_directory() + ": another run is using the directory");
  }
  handle_ = fd;
}

DirectoryLock::~DirectoryLock() {
  if (handle_ >= 0) close_file(static_cast<int>(handle_));
}

}  // namespace sys
