#include "sys/host.h"

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "run_error.h"

namespace sys {

namespace {

std::atomic<int> mode{1};

bool interactive() { return isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1; }

// The terminal stands in for the host window: "closing" it is ending the process. Without a
// terminal there is nobody to ask, and the process never waits.
void end_of_run(int status) {
  const int m = mode.load();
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

}  // namespace

int set_end_mode(int m) {
  if (m < 1 || m > 3) return -1;
  mode.store(m);
  return 0;
}

int end_mode() { return mode.load(); }

void report_failure(const RunError& error, std::ostream& out) {
  out << "run-time error \n" << failure_text(error) << '\n' << std::flush;
}

int run_host(void (*program)()) {
  std::optional<RunError> failure;
  std::thread run([&] {
    try {
      program();
    } catch (const RunError& e) {
      failure = e;
    }
  });
  run.join();
  const int status = failure ? 1 : 0;
  if (failure) report_failure(*failure, std::cerr);
  end_of_run(status);
  return status;
}

}  // namespace sys
