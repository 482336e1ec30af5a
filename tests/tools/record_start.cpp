// A stand-in command interpreter for the runner's tests. It appends to the file that
// ZELCOR_RECORD_TO names three lines, its own program file and its command line exactly as it got
// them, and the value of NoDefaultCurrentDirectoryInExePath in its environment ("-" when unset),
// and ends with the status that ZELCOR_RECORD_STATUS gives (0 when unset). With
// ZELCOR_RECORD_DELAY_MS it first waits that long, so that a caller that does not wait for it
// finds no record.

#include <cstdio>
#include <cstdlib>

#include "sys/win32.h"

int main() {
  if (const char* delay = std::getenv("ZELCOR_RECORD_DELAY_MS"))
    Sleep(static_cast<DWORD>(std::strtoul(delay, nullptr, 10)));
  char module[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  if (const char* to = std::getenv("ZELCOR_RECORD_TO")) {
    if (std::FILE* record = std::fopen(to, "ab")) {
      const char* no_current = std::getenv("NoDefaultCurrentDirectoryInExePath");
      std::fprintf(record, "%s\n%s\n%s\n", module, GetCommandLineA(),
                   no_current != nullptr ? no_current : "-");
      std::fclose(record);
    }
  }
  const char* status = std::getenv("ZELCOR_RECORD_STATUS");
  ExitProcess(status != nullptr ? static_cast<UINT>(std::strtoul(status, nullptr, 10)) : 0);
}
