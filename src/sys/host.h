#pragma once
// The host of a run: it starts the program on a thread of its own, shows a failure report once,
// and ends the process by the end-of-run mode in force.

#include <iosfwd>

class RunError;

namespace sys {

/// End-of-run setting: 1 ask whether to close (the initial mode), 2 close without asking, 3 leave
/// open. Returns 0 for a valid mode, -1 (and changes nothing) for any other.
int set_end_mode(int mode);
/// The mode in force.
int end_mode();

/// Writes the failure report: the title "run-time error " and the report text.
void report_failure(const RunError& error, std::ostream& out);

/// Runs `program` on a second thread, reports a failure once, ends by the end-of-run mode;
/// returns the process status, 0 after a complete run and 1 after a failure.
int run_host(void (*program)());

}  // namespace sys
