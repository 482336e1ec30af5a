#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <cstdio>
#include <cstdint>
#include <iostream>
#include <string>

#include "codes.h"
#include "run_error.h"
#include "sys/files.h"
#include "sys/host.h"
#include "sys/host_platform.h"
#include "sys/win32.h"

namespace sys {

namespace {

// A box needs a desktop that someone sees: the process's window station must be the interactive
// one. A service, a task that runs with nobody logged on, or a test that starts the program on a
// window station of its own has none, and a box there would wait for a click that never comes.
bool desktop() {
  HWINSTA station = GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  return station != nullptr &&
         GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, &needed) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

// The host window is the console window of the process. Without one, or with its input taken
// from elsewhere, there is nobody to ask and the process never waits.
bool console() {
  DWORD input_mode = 0;
  return GetConsoleWindow() != nullptr &&
         GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &input_mode) != 0;
}

// Yes closes the window; No, the default, leaves it open.
bool close_window(int status) {
  const std::string question =
      "Program exited with status " + std::to_string(status) + ". Close the window?";
  if (desktop()) {
    const int answer = MessageBoxA(nullptr, question.c_str(), "zelcor",
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_TASKMODAL);
    // No box could be shown (0): there is nobody to keep the window open for.
    return answer != IDNO;
  }
  std::string answer;
  std::cerr << question << " (y/N) " << std::flush;
  if (!std::getline(std::cin, answer)) return true;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

}  // namespace

void end_of_run(int status, int m) {
  if (m == kClose || !console()) return;
  if (m == kAskToClose && close_window(status)) return;
  // Open until the user closes the window (which ends the process) or presses Enter.
  std::string answer;
  std::cerr << "The window stays open; press Enter to close it." << std::flush;
  std::getline(std::cin, answer);
}

void start_process() {}

void host_start() {
  // The report's bytes as on every other system: LF, not the C runtime's CR LF of a text stream.
  _setmode(_fileno(stderr), _O_BINARY);
}

void show_failure(const RunError& error) {
  // Standard error first: it is kept whether or not a box can be shown.
  report_failure(error, std::cerr);
  if (desktop()) {
    MessageBoxA(nullptr, failure_text(error).c_str(), "run-time error ",
                MB_TASKMODAL | MB_ICONERROR | MB_OK);
  }
}

// A named mutex whose name is the directory's identity, its volume's serial number and its index
// on the volume: the name is the lock, no file is made, and the system lets it go when the
// process ends, however it ends. Every path to one folder (a link, a junction, subst, a second
// drive letter, a name outside the ANSI code page) meets the same lock, and two folders never
// do. A folder whose identity cannot be had is not run in: another run could not be kept out.
DirectoryLock::DirectoryLock() : handle_(0) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(".", sizeof full, full, nullptr);
  std::string path = n == 0 || n >= sizeof full ? std::string(".") : std::string(full, n);
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  const auto refuse = [&](const std::string& why) {
    return codes::error_saying(codes::kReportOpenFailed, path + ": " + why);
  };
  // No access asked for, every sharing allowed: the folder stays free for every other program.
  HANDLE folder = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &info);
  const DWORD error = GetLastError();
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (!known) throw refuse("the directory cannot be locked: " + windows_message(error));
  char name[64];
  std::snprintf(name, sizeof name, "Local\\zelcor-run:%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  if (mutex == nullptr)
    throw refuse("the directory cannot be locked: " + windows_message(GetLastError()));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    throw refuse("another run is using the directory");
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

DirectoryLock::~DirectoryLock() {
  if (handle_ != 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// What the zip holds beside the program; Windows has no manual pages.
std::string_view documentation() {
  return "Full documentation: README.txt and the folder docs beside zelcor.exe, the\n"
         "example inputs and plot scripts in the folder examples.";
}

}  // namespace sys
