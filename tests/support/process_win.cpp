#include "support/process_win.h"

#include <stdexcept>

#include "support/run_support.h"
#include "sys/win32.h"

namespace test_support {

namespace {

namespace fs = std::filesystem;

// A window station without WSF_VISIBLE, and a desktop on it: what a service has.
std::string hidden_desktop() {
  static const std::string name = [] {
    const std::string station_name = "zelcor_tests_" + std::to_string(GetCurrentProcessId());
    HWINSTA station = CreateWindowStationA(station_name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
    if (station == nullptr) throw std::runtime_error("CreateWindowStation failed");
    HWINSTA own = GetProcessWindowStation();
    SetProcessWindowStation(station);
    HDESK desk = CreateDesktopA("Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    SetProcessWindowStation(own);
    if (desk == nullptr) throw std::runtime_error("CreateDesktop failed");
    // Both stay open for the life of the test process: the station lives as long as a handle.
    return station_name + "\\Default";
  }();
  return name;
}

HANDLE inheritable_file(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE h = CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return h;
}

}  // namespace

Finished run_hidden(const fs::path& program, const std::string& command_line,
                    const fs::path& directory, std::uint32_t limit_ms,
                    const std::string* environment) {
  std::string desktop = hidden_desktop();
  // The captured output lies outside the working directory, where the program would see it.
  static unsigned runs = 0;
  const std::string stem =
      "zelcor_capture_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++runs);
  const fs::path out_file = fs::temp_directory_path() / (stem + ".out");
  const fs::path err_file = fs::temp_directory_path() / (stem + ".err");
  HANDLE in = inheritable_file(L"NUL", false);
  HANDLE out = inheritable_file(out_file, true);
  HANDLE err = inheritable_file(err_file, true);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = desktop.data();
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::string line = command_line;
  const std::string dir = directory.string();
  const BOOL started =
      CreateProcessA(program.string().c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                     environment ? const_cast<char*>(environment->data()) : nullptr, dir.c_str(),
                     &startup, &process);
  const DWORD error = GetLastError();
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started)
    throw std::runtime_error("cannot start " + program.string() + ": " + std::to_string(error));
  Finished finished{true, 0, {}, {}};
  if (WaitForSingleObject(process.hProcess, limit_ms) != WAIT_OBJECT_0) {
    finished.ended = false;
    TerminateProcess(process.hProcess, 0xDEAD);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  finished.exit_code = code;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  finished.out = run_support::read_file(out_file);
  finished.err = run_support::read_file(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return finished;
}

}  // namespace test_support
