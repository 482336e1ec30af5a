// The stand-in editor and plotter of the whole-run tests on Windows, copied as notepad.exe and
// wgnuplot.exe into a run's bin directory. Beside it, PROGRAM.hook.cmd (batch commands run in the
// working directory with the call's arguments) and PROGRAM.pause (seconds the call lasts) give
// its behaviour. As the call ends it appends "start end PROGRAM ARGS" to ..\calls.log, the times
// in nanoseconds of the system clock.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sys/win32.h"

namespace fs = std::filesystem;

namespace {

std::int64_t now_ns() {
  FILETIME t;
  GetSystemTimePreciseAsFileTime(&t);
  const std::int64_t ticks =  // 100 ns since 1601
      static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                t.dwLowDateTime);
  return (ticks - 116444736000000000LL) * 100;
}

// The arguments: the command line after the program's own name, as the interpreter gave them.
std::string arguments() {
  const char* line = GetCommandLineA();
  bool quoted = false;
  for (; *line != '\0' && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void run_hook(const fs::path& hook, const std::string& args) {
  char comspec[MAX_PATH + 1] = {};
  if (GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec) == 0) return;
  // /s: the outer quotes go, the quoted batch file name stays whole.
  std::string line = "cmd.exe /s /c \"\"" + hook.string() + "\" " + args + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(comspec, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace

int main() {
  const std::int64_t start = now_ns();
  char module[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const fs::path self = module;
  const fs::path bin = self.parent_path();
  const std::string program = self.stem().string();
  const std::string args = arguments();
  if (fs::exists(bin / (program + ".hook.cmd"))) run_hook(bin / (program + ".hook.cmd"), args);
  if (fs::exists(bin / (program + ".pause"))) {
    const double seconds = std::strtod(text_of(bin / (program + ".pause")).c_str(), nullptr);
    Sleep(static_cast<DWORD>(seconds * 1000.0));
  }
  std::ostringstream entry;
  entry << start << ' ' << now_ns() << ' ' << program << (args.empty() ? "" : " ") << args << '\n';
  std::ofstream(bin.parent_path() / "calls.log", std::ios::binary | std::ios::app) << entry.str();
  return 0;
}
