#include "sys/host.h"

#include <atomic>
#include <iostream>
#include <optional>
#include <thread>

#include "run_error.h"
#include "sys/host_platform.h"

namespace sys {

namespace {

std::atomic<int> mode{1};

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
  host_start();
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
  if (failure) show_failure(*failure);
  end_of_run(status, mode.load());
  return status;
}

}  // namespace sys
