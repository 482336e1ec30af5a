#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>

#include "codes.h"
#include "run_error.h"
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

// A named mutex whose name is the directory's full path: the name is the lock, no file is made,
// and the system lets it go when the process ends, however it ends. Names are compared exactly,
// file names are not: the path is taken in upper case, and the backslashes that a kernel object's
// name may not hold become slashes.
DirectoryLock::DirectoryLock() : handle_(0) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(".", sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return;
  std::string path(full, n);
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  std::string name = "Local\\zelcor-run:";
  for (const char c : path) {
    name += c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name.size() >= MAX_PATH) {
    // Too long for a name: the path's 64-bit FNV-1a hash stands for it.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    name = "Local\\zelcor-run-hash:" + std::to_string(hash);
  }
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  if (mutex == nullptr) return;  // no object could be made: the run goes on
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    throw codes::error_saying(codes::kReportOpenFailed,
                              path + ": another run is using the directory");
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
