#include "sys/command_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace sys {

namespace {

// The system shell, always by its absolute path: nothing is looked up in the working directory,
// where a program planted beside the input files would otherwise run in its place.
constexpr const char* kShell = "/bin/sh";

// The running executable's own file, as the system knows it; never taken from argv[0] or the
// working directory.
std::filesystem::path own_executable() {
  std::error_code ec;
#if defined(__linux__)
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.is_absolute()) return exe;
#endif
  return {};
}

// This run's name among all runs, the same for each of its command lines: the process and the
// time of its first command line. The stand-ins keep by it what they have said in this run.
const std::string& run_name() {
  static const std::string name =
      std::to_string(::getpid()) + "-" +
      std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  return name;
}

// The environment of the interpreter: the process's own, with PATH as interpreter_path says and
// ZELCOR_RUN naming this run.
std::vector<std::string> interpreter_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "ZELCOR_RUN=", 11) != 0)
      env.emplace_back(*e);
  }
  env.push_back("ZELCOR_RUN=" + run_name());
  const std::optional<std::string> path =
      interpreter_path(std::getenv("PATH"), stand_in_directory());
  if (path) env.push_back("PATH=" + *path);
  return env;
}

}  // namespace

std::optional<std::string> interpreter_path(const char* path, std::string_view stand_ins) {
  // Only absolute entries: an empty one, ".", "bin" or "../x" is looked up from the working
  // directory, where a program planted beside the inputs would run in place of the editor.
  std::string absolute;
  for (std::string_view rest = path == nullptr ? "" : path; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!entry.starts_with('/')) continue;
    if (!absolute.empty()) absolute += ':';
    absolute += entry;
  }
  const bool unset = absolute.empty();
  path = absolute.c_str();
  if (stand_ins.empty()) {
    if (unset) return std::nullopt;
    return std::string(path);
  }
  std::string value;
  if (unset) {
    // The search that the shell would make without a PATH, spelled out, then the stand-ins.
    const std::size_t n = confstr(_CS_PATH, nullptr, 0);
    if (n > 1) {
      value.resize(n);
      confstr(_CS_PATH, value.data(), n);
      value.resize(n - 1);
    }
  } else {
    value = path;
  }
  if (!value.empty()) value += ':';
  value += stand_ins;
  return value;
}

std::string stand_in_directory() {
  const char* off = std::getenv("ZELCOR_NO_STAND_INS");
  if (off != nullptr && *off != '\0') return "";
  const std::filesystem::path exe = own_executable();
  if (exe.empty()) return "";
  const std::filesystem::path folder =
      (exe.parent_path().parent_path() / "libexec" / "zelcor").lexically_normal();
  std::error_code ec;
  // A folder whose name would split or end PATH's list is not used.
  const std::string text = folder.string();
  if (!std::filesystem::is_directory(folder, ec) || text.find(':') != std::string::npos) return "";
  return text;
}

std::int32_t run_command_with(const char* interpreter, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // An empty or all-blank command has nothing to run; it counts as run, and the run goes on.
  if (text.empty()) return 1;
  std::string copy;
  std::vector<std::string> env;
  std::vector<char*> envp;
  try {
    copy.assign(text);
    env = interpreter_environment();
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  char arg0[] = "sh";
  char arg1[] = "-c";
  char* argv[] = {arg0, arg1, copy.data(), nullptr};
  // The host ignores SIGXFSZ for its own writes; the programs it starts get the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, interpreter, nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (err != 0) {
    // The run goes on as after any command line; the user is told why nothing ran.
    std::cerr << "zelcor: the command interpreter " << interpreter
              << " cannot be started: " << std::strerror(err) << '\n'
              << std::flush;
    return 0;
  }
  int status = 0;
  // No time limit; a wait that a signal interrupts is resumed. The shell's own status is not
  // part of the result.
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  return 1;
}

std::int32_t run_command(std::string_view text) {
  return run_command_with(kShell, text);
}

}  // namespace sys
