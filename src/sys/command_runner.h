#pragma once
// Runs one command line through the system's command interpreter and waits for it.

#include <cstddef>
#include <cstdint>

namespace sys {

/// Runs the first `length` characters of `text`, end blanks dropped, through the command
/// interpreter; returns 1 when the interpreter ran to its end, 0 when none could be started.
std::int32_t run_command(const char* text, std::size_t length);

/// The same through the interpreter at the absolute path `interpreter`, run as
/// "interpreter -c TEXT" (POSIX only).
std::int32_t run_command_with(const char* interpreter, const char* text, std::size_t length);

}  // namespace sys
