#include "sys/host.h"

#include <atomic>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "codes.h"
#include "run_error.h"
#include "sys/host_platform.h"

namespace sys {

namespace {

std::atomic<int> mode{kAskToClose};

}  // namespace

int set_end_mode(int m) {
  if (m < kAskToClose || m > kLeaveOpen) return -1;
  mode.store(m);
  return 0;
}

int end_mode() {
  return mode.load();
}

void report_failure(const RunError& error, std::ostream& out) {
  out << "run-time error \n" << failure_text(error) << '\n' << std::flush;
}

namespace {

int host(void (*program)(), bool hold_directory) {
  host_start();
  std::optional<RunError> failure;
  // Made before the run: where no memory is left, its copy takes none (the message is shared).
  const RunError no_memory =
      codes::error_saying(codes::kNoMemory, "not enough memory to go on with the run");
  const auto run_program = [&] {
    try {
      // Taken before the first step and let go after the last report is closed.
      std::optional<DirectoryLock> lock;
      if (hold_directory) lock.emplace();
      program();
    } catch (const RunError& e) {
      failure = e;
    } catch (const std::bad_alloc&) {
      // Memory that the run could not have where no step names it: the tables and the report
      // lines are storage failures of their own, with their names.
      failure = no_memory;
    }
  };
  try {
    std::thread run(run_program);
    run.join();
  } catch (const std::system_error& e) {
    failure = codes::error_saying(
        codes::kNoMemory,
        std::string("no thread could be started for the run: ") + e.code().message());
  }
  const int status = failure ? 1 : 0;
  if (failure) show_failure(*failure);
  end_of_run(status, mode.load());
  return status;
}

}  // namespace

int run_host(void (*program)()) {
  return host(program, false);
}

int run_host_in_working_directory(void (*program)()) {
  return host(program, true);
}

}  // namespace sys
