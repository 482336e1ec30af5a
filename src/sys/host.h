#pragma once
// The host of a run: it starts the program on a thread of its own, shows a failure report once,
// and ends the process by the end-of-run mode in force.

#include <iosfwd>
#include <string_view>

class RunError;

namespace sys {

/// The end-of-run settings, by their numbers.
enum EndMode : int {
  kAskToClose = 1,  // ask whether to close the window (the initial mode)
  kClose = 2,       // close without asking
  kLeaveOpen = 3,   // leave the window open
};

/// Prepares the process before any option or run: no file takes the number of a standard stream
/// that it was started without, and a file-size limit fails a write instead of ending the process.
void start_process();

/// Sets the end-of-run mode. Returns 0 for a valid mode, -1 (and changes nothing) for any other.
int set_end_mode(int mode);
/// The mode in force.
int end_mode();

/// Where the full documentation is on this system, the last line of --help.
std::string_view documentation();

/// Writes the failure report: the title "run-time error " and the report text.
void report_failure(const RunError& error, std::ostream& out);

/// Runs `program` on a second thread, reports a failure once, ends by the end-of-run mode;
/// returns the process status, 0 after a complete run and 1 after a failure.
int run_host(void (*program)());

/// The same with the working directory held for the whole run: no other run that asks for it
/// at the same time starts. When another run holds it, this one fails at once (F6401) and
/// `program` never starts.
int run_host_in_working_directory(void (*program)());

}  // namespace sys
