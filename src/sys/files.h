#pragma once
// Opening the input files and the reports by name in the working directory.

#include <string>
#include <string_view>

namespace sys {

/// An input file opened for reading, and whether this open created it.
struct OpenedInput {
  int fd;
  bool created;
};

/// Opens an input file for reading only: an existing file without change, a missing one created
/// empty (never through a symbolic link). Throws RunError F6416 (open) when it cannot be opened
/// and F6500 (read) when it is no regular file (a FIFO, a device, a socket). With `create`
/// false a missing file is left missing and gives the descriptor -1.
OpenedInput open_input(const std::string& name, bool create = true);

/// A report opened for writing, and whether it is a regular file (which the first write cuts).
struct OpenedReport {
  int fd;
  bool regular;
};

/// Opens a report for writing: created if missing, else opened without emptying it (read-write,
/// else write-only). Throws RunError F6401 (open) when it cannot be opened for writing, when it
/// is a directory, a FIFO or a socket, and when it is one of the input files under another name.
/// A character device (/dev/null) is a report that is never cut.
OpenedReport open_report(const std::string& name);

/// A file that is written under a temporary name beside the file it replaces: the descriptor of
/// the temporary file, opened for writing, and its name.
struct Replacement {
  int fd;
  std::string temp;
};

/// Opens the temporary file that is to replace `name` once it is whole (`name` + ".tmp", one
/// that a failed run left there removed first). Throws RunError F6401 (open) with the name and
/// the reason before anything is created, when `name` is one of the input files under another
/// name, a symbolic link, a directory, anything but a regular file or a file with another hard
/// link, and when the temporary file cannot be created.
Replacement open_replacement(const std::string& name);

/// Gives the temporary file the name `name`, replacing what had it; 0 or the errno.
int replace_with(const std::string& temp, const std::string& name);

/// A file made by write_new_file: whether the call created it, and the errno of the first
/// failure (0 when all its bytes were written and it was closed).
struct NewFile {
  bool created;
  int error;
};

/// Creates `name` (never over an existing file or through a symbolic link) and writes `bytes`
/// into it. A file created and then not fully written is left for the caller to remove.
NewFile write_new_file(const std::string& name, std::string_view bytes);

/// The system's reason for the failure of a file operation that set `err` (errno) last: the text
/// of strerror, or on Windows the system's own message for the error behind it.
std::string failure_reason(int err);

#ifdef _WIN32
/// The system's message for a Windows error code, on one line and without its final full stop.
std::string windows_message(unsigned long error);
#endif

}  // namespace sys
