#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/command_runner.h"
#include "sys/files.h"
#include "sys/win32.h"

namespace sys {

namespace {

// The interpreter's exit status when it could not be told from a failure to run it.
constexpr DWORD kAllBits = 0xFFFFFFFF;

enum class Start {
  started,  // ran to its end; `exit_code` holds its status
  missing,  // its file does not exist or may not be accessed: another interpreter may be tried
  failed,   // it exists but could not be started
};

struct Outcome {
  Start start;
  DWORD exit_code;  // with `started`
  DWORD error;      // with `missing` or `failed`: the system's error
};

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// A path from a drive's root ("C:\dir") or a UNC path ("\\server\share"): one that does not
// depend on the working directory.
bool is_absolute(std::string_view path) {
  return (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) ||
         (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]));
}

// A drive ("C:cmd.exe") is a directory part too: that name is not looked up anywhere.
bool has_directory_part(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

bool has_extension(std::string_view name) {
  const std::size_t base = name.find_last_of("\\/:");
  return name.find('.', base == std::string_view::npos ? 0 : base + 1) != std::string_view::npos;
}

bool is_file(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The errors by which a program's file is absent or may not be read, as opposed to a file that is
// there and is no program (ERROR_BAD_EXE_FORMAT) or a system that cannot start one.
bool missing_or_inaccessible(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_DRIVE:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
  case ERROR_FILENAME_EXCED_RANGE:
  case ERROR_BAD_NETPATH:
  case ERROR_BAD_NET_NAME:
  case ERROR_ACCESS_DENIED:
  case ERROR_NETWORK_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
    return true;
  default:
    return false;
  }
}

// Starts the program in `file` with the command line "NAME /c TEXT", no quoting, and the
// environment block `environment`, and waits for it without a time limit. A file without an
// extension is taken as the first of FILE.com, FILE.exe, FILE.bat and FILE.cmd that exists.
Outcome start(std::string file, const std::string& name, const std::string& text,
              std::string& environment) {
  if (!has_extension(file)) {
    std::optional<std::string> found;
    for (const char* extension : {".com", ".exe", ".bat", ".cmd"}) {
      if (is_file(file + extension)) {
        found = file + extension;
        break;
      }
    }
    if (!found) return {Start::missing, 0, ERROR_FILE_NOT_FOUND};
    file = *found;
  }
  std::string command_line = name + " /c " + text;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(file.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                      environment.data(), nullptr, &startup, &process)) {
    const DWORD error = GetLastError();
    return {missing_or_inaccessible(error) ? Start::missing : Start::failed, 0, error};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = kAllBits;
  if (!GetExitCodeProcess(process.hProcess, &exit_code)) exit_code = kAllBits;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {Start::started, exit_code, 0};
}

// The directories where an interpreter given by name alone is looked for: the system directory,
// then those of PATH in their order. Never the working directory, where anyone who can drop a
// file beside the input files could plant a "cmd.exe": so no empty PATH entry (it would mean the
// working directory) and no relative one (it is taken from the working directory).
std::vector<std::string> search_directories(const InterpreterSearch& search) {
  std::vector<std::string> directories;
  const auto add = [&](std::string_view directory) {
    if (directory.size() >= 2 && directory.front() == '"' && directory.back() == '"')
      directory = directory.substr(1, directory.size() - 2);
    if (is_absolute(directory)) directories.emplace_back(directory);
  };
  if (search.system_directory != nullptr) add(search.system_directory);
  if (search.path != nullptr) {
    std::string_view path = search.path;
    while (true) {
      const std::size_t end = path.find(';');
      add(path.substr(0, end));
      if (end == std::string_view::npos) break;
      path.remove_prefix(end + 1);
    }
  }
  return directories;
}

std::string join(const std::string& directory, const std::string& name) {
  return is_separator(directory.back()) ? directory + name : directory + '\\' + name;
}

// `name` (no directory part) at the first search directory where it exists; `missing` when it
// is nowhere. With `first_found_only` a file found that cannot be started ends the search;
// otherwise the search goes on to the next directory.
Outcome start_searched(const InterpreterSearch& search, const std::string& name,
                       const std::string& text, bool first_found_only, std::string& environment) {
  Outcome last{Start::missing, 0, ERROR_FILE_NOT_FOUND};
  for (const std::string& directory : search_directories(search)) {
    const Outcome outcome = start(join(directory, name), name, text, environment);
    if (outcome.start == Start::started) return outcome;
    if (outcome.start == Start::failed && first_found_only) return outcome;
    if (outcome.start == Start::failed || outcome.error != ERROR_FILE_NOT_FOUND) last = outcome;
  }
  return last;
}

// One line on standard error: the run goes on as after any command line, and the user learns
// why nothing ran.
void say_not_started(const std::string& interpreter, DWORD error) {
  std::cerr << "zelcor: the command interpreter " << interpreter
            << " cannot be started: " << windows_message(error) << '\n'
            << std::flush;
}

Outcome run_interpreter(const InterpreterSearch& search, const std::string& text,
                        std::string& environment) {
  if (search.comspec != nullptr) {
    const std::string comspec = search.comspec;
    // COMSPEC names the user's interpreter. By a name alone it is looked for where the fallback
    // is, not in the working directory.
    const Outcome outcome = has_directory_part(comspec)
                                ? start(comspec, comspec, text, environment)
                                : start_searched(search, comspec, text, true, environment);
    if (outcome.start == Start::started) return outcome;
    // A file that is there and cannot be started is worth a word, whether or not the fallback
    // then runs; an absent one is what the fallback is for.
    if (outcome.error != ERROR_FILE_NOT_FOUND && outcome.error != ERROR_PATH_NOT_FOUND)
      say_not_started(comspec, outcome.error);
    if (outcome.start == Start::failed) return outcome;
  }
  const bool windows_95_family = (search.version & 0x80000000u) != 0;
  const char* fallback = windows_95_family ? "command.com" : "cmd.exe";
  const Outcome outcome = start_searched(search, fallback, text, false, environment);
  if (outcome.start != Start::started) say_not_started(fallback, outcome.error);
  return outcome;
}

// The extensions that make a file name a program, in their order: PATHEXT's, else the system's
// own list.
std::vector<std::string> program_extensions(const char* pathext) {
  std::vector<std::string> extensions;
  std::string_view list = pathext != nullptr && *pathext != '\0' ? pathext : ".COM;.EXE;.BAT;.CMD";
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view one = list.substr(0, end);
    if (one.size() > 1 && one.front() == '.') extensions.emplace_back(one);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return extensions;
}

// The full path of the program `name`: the first file NAME, then NAME with each extension, in
// the absolute directories of PATH in their order. Never the working directory, and never a
// name with a directory part unless it is absolute.
std::optional<std::string> find_program(const InterpreterSearch& search, const std::string& name) {
  const std::vector<std::string> extensions = program_extensions(search.pathext);
  const auto find_in = [&](const std::string& base) -> std::optional<std::string> {
    if (has_extension(base) && is_file(base)) return base;
    for (const std::string& extension : extensions) {
      if (is_file(base + extension)) return base + extension;
    }
    return std::nullopt;
  };
  if (has_directory_part(name)) return is_absolute(name) ? find_in(name) : std::nullopt;
  InterpreterSearch path_only = search;
  path_only.system_directory = nullptr;
  for (const std::string& directory : search_directories(path_only)) {
    if (std::optional<std::string> found = find_in(join(directory, name))) return found;
  }
  return std::nullopt;
}

// The environment of the interpreter: this process's own, with the system's switch that keeps
// the interpreter, and whatever it starts in turn, from looking for programs in the working
// directory. Kept sorted by name, without case, as the system keeps an environment block.
std::string interpreter_environment() {
  constexpr std::string_view kSwitch = "NoDefaultCurrentDirectoryInExePath=";
  std::vector<std::string> entries;
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* e = block; *e != '\0'; e += std::strlen(e) + 1) {
      const std::string_view entry = e;
      if (entry.size() >= kSwitch.size() && _strnicmp(e, kSwitch.data(), kSwitch.size()) == 0)
        continue;
      entries.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
  }
  entries.push_back(std::string(kSwitch) + "1");
  const auto name_less = [](const std::string& a, const std::string& b) {
    return _stricmp(a.substr(0, a.find('=', 1)).c_str(), b.substr(0, b.find('=', 1)).c_str()) < 0;
  };
  std::stable_sort(entries.begin(), entries.end(), name_less);
  std::string environment;
  for (const std::string& e : entries) environment.append(e).push_back('\0');
  environment.push_back('\0');
  return environment;
}

std::optional<std::string> environment_variable(const char* name) {
  std::string value(256, '\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);
  }
}

}  // namespace

std::int32_t run_command_with(const InterpreterSearch& search, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // An empty or all-blank command has nothing to run; it counts as run, and the run goes on.
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  if (first == text.size()) return 1;
  try {
    // The program that the text names is found here, on PATH, and reaches the interpreter by
    // its full path: cmd.exe would look in the working directory first. The outer quotes are
    // the ones that "/c" takes off, so that the quoted path survives whatever it holds.
    const std::size_t end = std::min(text.find(' ', first), text.size());
    const std::string name(text.substr(first, end - first));
    const std::optional<std::string> program = find_program(search, name);
    if (!program) {
      std::cerr << "zelcor: " << name << ": not found on PATH\n" << std::flush;
      return 0;
    }
    const std::string line = "\"\"" + *program + "\"" + std::string(text.substr(end)) + "\"";
    std::string environment = interpreter_environment();
    const Outcome outcome = run_interpreter(search, line, environment);
    return outcome.start == Start::started && outcome.exit_code != kAllBits ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::int32_t run_command(std::string_view text) {
  try {
    const std::optional<std::string> comspec = environment_variable("COMSPEC");
    const std::optional<std::string> path = environment_variable("PATH");
    const std::optional<std::string> pathext = environment_variable("PATHEXT");
    char system_directory[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryA(system_directory, sizeof system_directory);
    const InterpreterSearch search{
        comspec ? comspec->c_str() : nullptr, path ? path->c_str() : nullptr,
        static_cast<std::uint32_t>(GetVersion()),
        n > 0 && n < sizeof system_directory ? system_directory : nullptr,
        pathext ? pathext->c_str() : nullptr};
    return run_command_with(search, text);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace sys
