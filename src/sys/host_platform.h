#pragma once
// What the host does differently on each system: where the failure report is shown and how the
// end of a run asks the person in front of it.

#include <cstdint>

class RunError;

namespace sys {

/// Prepares the standard streams before the run starts.
void host_start();
/// Shows the failure report: always on standard error, and where the system has one, in a box.
void show_failure(const RunError& error);
/// Ends the run by the end-of-run mode in force (1 ask, 2 close, 3 leave open).
void end_of_run(int status, int mode);

/// The working directory held by this run, exclusively and without creating any file in it,
/// until the object goes. Throws RunError F6401 (open) when another run holds it; where the
/// system cannot lock it at all, the run goes on without.
class DirectoryLock {
 public:
  DirectoryLock();
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows; -1 or 0 for none
};

}  // namespace sys
