#pragma once
// What the host does differently on each system: where the failure report is shown and how the
// end of a run asks the person in front of it.

class RunError;

namespace sys {

/// Prepares the standard streams before the run starts.
void host_start();
/// Shows the failure report: always on standard error, and where the system has one, in a box.
void show_failure(const RunError& error);
/// Ends the run by the end-of-run mode in force (1 ask, 2 close, 3 leave open).
void end_of_run(int status, int mode);

}  // namespace sys
