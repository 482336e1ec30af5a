#include "sys/host.h"
#include "sys/host_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <iostream>
#include <string>

#include "run_error.h"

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
  if (m == 2 || !console()) return;
  if (m == 1 && close_window(status)) return;
  // Open until the user closes the window (which ends the process) or presses Enter.
  std::string answer;
  std::cerr << "The window stays open; press Enter to close it." << std::flush;
  std::getline(std::cin, answer);
}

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

}  // namespace sys
