#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "sys/host.h"
#include "sys/host_platform.h"

namespace sys {

namespace {

bool interactive() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
}

}  // namespace

// The terminal stands in for the host window: "closing" it is ending the process. Without a
// terminal there is nobody to ask, and the process never waits.
void end_of_run(int status, int m) {
  if (m == 2 || !interactive()) return;
  std::string answer;
  if (m == 1) {
    std::cerr << "Program exited with status " << status << ". Close the window? (y/N) "
              << std::flush;
    if (!std::getline(std::cin, answer)) return;
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes") return;
  }
  std::cerr << "The window stays open; press Enter to close it." << std::flush;
  std::getline(std::cin, answer);
}

// A standard stream that the process was started without is opened on the null device, so that
// no report is opened under its number and the failure report never lands in a report.
void host_start() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);  // fd was taken meanwhile
  }
}

void show_failure(const RunError& error) {
  report_failure(error, std::cerr);
}

}  // namespace sys
