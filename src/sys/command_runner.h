#pragma once
// Runs one command line through the system's command interpreter and waits for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// Runs `text`, end blanks dropped, through the command interpreter; returns 1 when the
/// interpreter ran to its end, 0 when none could be started (then one line on standard error
/// says why). The program that the text names is looked up on PATH only, never in the working
/// directory. On POSIX systems the interpreter's environment holds ZELCOR_RUN, one name for all
/// the command lines of this process, by which the stand-ins say a line once per run.
std::int32_t run_command(std::string_view text);

#ifdef _WIN32
/// Where the interpreter is looked for: the values of COMSPEC and PATH (nullptr when unset), the
/// value of GetVersion (its high bit set on the Windows 95 family) and the system directory; and
/// where the program that a command line names is looked for: the values of PATH and PATHEXT.
struct InterpreterSearch {
  const char* comspec;
  const char* path;
  std::uint32_t version;
  const char* system_directory;
  const char* pathext = nullptr;
};

/// The same with the interpreter looked for as `search` says, run as "NAME /c TEXT", the
/// program that TEXT names replaced by its full path (Windows only).
std::int32_t run_command_with(const InterpreterSearch& search, std::string_view text);
#else
/// The same through the interpreter at the absolute path `interpreter`, run as
/// "interpreter -c TEXT" (POSIX only).
std::int32_t run_command_with(const char* interpreter, std::string_view text);

/// The PATH that the interpreter gets from the user's `path` (nullptr when unset): its absolute
/// entries alone, none counting as unset, and `stand_ins` (empty for none) after every entry of
/// it, after the system's default search when PATH is unset. std::nullopt: PATH is left out of the interpreter's
/// environment, and the shell's default search applies.
std::optional<std::string> interpreter_path(const char* path, std::string_view stand_ins);

/// The folder of the installed stand-in editor and plotter: ../libexec/zelcor beside the running
/// executable, found from the executable's own location, when it exists and the environment
/// variable ZELCOR_NO_STAND_INS is unset or empty; otherwise "".
std::string stand_in_directory();
#endif

}  // namespace sys
