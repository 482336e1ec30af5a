#pragma once
// Runs one command line through the system's command interpreter and waits for it.

#include <cstddef>
#include <cstdint>

namespace sys {

/// Runs the first `length` characters of `text`, end blanks dropped, through the command
/// interpreter; returns 1 when the interpreter ran to its end, 0 when none could be started.
std::int32_t run_command(const char* text, std::size_t length);

#ifdef _WIN32
/// Where the interpreter is looked for: the values of COMSPEC and PATH (nullptr when unset), the
/// value of GetVersion (its high bit set on the Windows 95 family) and the system directory.
struct InterpreterSearch {
  const char* comspec;
  const char* path;
  std::uint32_t version;
  const char* system_directory;
};

/// The same with the interpreter looked for as `search` says, run as "NAME /c TEXT" (Windows
/// only).
std::int32_t run_command_with(const InterpreterSearch& search, const char* text,
                              std::size_t length);
#else
/// The same through the interpreter at the absolute path `interpreter`, run as
/// "interpreter -c TEXT" (POSIX only).
std::int32_t run_command_with(const char* interpreter, const char* text, std::size_t length);
#endif

}  // namespace sys
