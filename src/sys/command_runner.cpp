#include "sys/command_runner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <new>
#include <string>

extern char** environ;

namespace sys {

namespace {

// The system shell, always by its absolute path: nothing is looked up in the working directory,
// where a program planted beside the input files would otherwise run in its place.
constexpr const char* kShell = "/bin/sh";

}  // namespace

std::int32_t run_command_with(const char* interpreter, const char* text, std::size_t length) {
  std::size_t n = length;
  while (n > 0 && text[n - 1] == ' ') --n;
  // An empty or all-blank command has nothing to run; it counts as run, and the run goes on.
  if (n == 0) return 1;
  std::string copy;
  try {
    copy.assign(text, n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  char arg0[] = "sh";
  char arg1[] = "-c";
  char* argv[] = {arg0, arg1, copy.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, interpreter, nullptr, nullptr, argv, environ) != 0) return 0;
  int status = 0;
  // No time limit; a wait that a signal interrupts is resumed. The shell's own status is not
  // part of the result.
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  return 1;
}

std::int32_t run_command(const char* text, std::size_t length) {
  return run_command_with(kShell, text, length);
}

}  // namespace sys
