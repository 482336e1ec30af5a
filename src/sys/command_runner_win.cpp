#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/command_runner.h"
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
  DWORD exit_code;
};

bool is_separator(char c) {
  return c == '\\' || c == '/';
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

// Starts the program in `file` with the command line "NAME /c TEXT", no quoting, and waits for
// it without a time limit. A file without an extension is taken as the first of FILE.com,
// FILE.exe, FILE.bat and FILE.cmd that exists.
Outcome start(std::string file, const std::string& name, const std::string& text) {
  if (!has_extension(file)) {
    std::optional<std::string> found;
    for (const char* extension : {".com", ".exe", ".bat", ".cmd"}) {
      if (is_file(file + extension)) {
        found = file + extension;
        break;
      }
    }
    if (!found) return {Start::missing, 0};
    file = *found;
  }
  std::string command_line = name + " /c " + text;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(file.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return {missing_or_inaccessible(GetLastError()) ? Start::missing : Start::failed, 0};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = kAllBits;
  if (!GetExitCodeProcess(process.hProcess, &exit_code)) exit_code = kAllBits;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {Start::started, exit_code};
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
    const bool drive_absolute =
        directory.size() >= 3 && directory[1] == ':' && is_separator(directory[2]);
    const bool unc =
        directory.size() >= 2 && is_separator(directory[0]) && is_separator(directory[1]);
    if (drive_absolute || unc) directories.emplace_back(directory);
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
                       const std::string& text, bool first_found_only) {
  for (const std::string& directory : search_directories(search)) {
    const Outcome outcome = start(join(directory, name), name, text);
    if (outcome.start == Start::started) return outcome;
    if (outcome.start == Start::failed && first_found_only) return outcome;
  }
  return {Start::missing, 0};
}

Outcome run_interpreter(const InterpreterSearch& search, const std::string& text) {
  if (search.comspec != nullptr) {
    const std::string comspec = search.comspec;
    // COMSPEC names the user's interpreter. By a name alone it is looked for where the fallback
    // is, not in the working directory.
    const Outcome outcome = has_directory_part(comspec)
                                ? start(comspec, comspec, text)
                                : start_searched(search, comspec, text, true);
    if (outcome.start != Start::missing) return outcome;
  }
  const bool windows_95_family = (search.version & 0x80000000u) != 0;
  return start_searched(search, windows_95_family ? "command.com" : "cmd.exe", text, false);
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

std::int32_t run_command_with(const InterpreterSearch& search, const char* text,
                              std::size_t length) {
  std::size_t n = length;
  while (n > 0 && text[n - 1] == ' ') --n;
  // An empty or all-blank command has nothing to run; it counts as run, and the run goes on.
  if (n == 0) return 1;
  try {
    const Outcome outcome = run_interpreter(search, std::string(text, n));
    return outcome.start == Start::started && outcome.exit_code != kAllBits ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::int32_t run_command(const char* text, std::size_t length) {
  try {
    const std::optional<std::string> comspec = environment_variable("COMSPEC");
    const std::optional<std::string> path = environment_variable("PATH");
    char system_directory[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryA(system_directory, sizeof system_directory);
    const InterpreterSearch search{
        comspec ? comspec->c_str() : nullptr, path ? path->c_str() : nullptr,
        static_cast<std::uint32_t>(GetVersion()),
        n > 0 && n < sizeof system_directory ? system_directory : nullptr};
    return run_command_with(search, text, length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace sys
