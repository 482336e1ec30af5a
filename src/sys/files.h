#pragma once
// Opening the input files and the reports by name in the working directory.

#include <string>

namespace sys {

/// An input file opened for reading, and whether this open created it.
struct OpenedInput {
  int fd;
  bool created;
};

/// Opens an input file: an existing file without change (read-write where it allows, else
/// read-only), a missing one created empty. Throws RunError F6416 (open).
OpenedInput open_input(const std::string& name);

/// A report opened for writing, and whether it is a regular file (which the first write cuts).
struct OpenedReport {
  int fd;
  bool regular;
};

/// Opens a report: created if missing, else opened without emptying it (read-write, else
/// read-only, else write-only). Throws RunError F6401 (open), also for a directory.
OpenedReport open_report(const std::string& name);

}  // namespace sys
