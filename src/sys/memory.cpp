#include "sys/memory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include "sys/win32.h"
#endif

namespace sys {

std::optional<std::int64_t> mem_available(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
    const std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(key)) continue;
    std::string_view rest = line.substr(key.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::int64_t kib = 0;
    std::size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits) {
      if (kib > (INT64_MAX / 1024 - 9) / 10) return std::nullopt;
      kib = kib * 10 + (rest[digits] - '0');
    }
    if (digits == 0 || rest.substr(digits) != " kB") return std::nullopt;
    return kib * 1024;
  }
  return std::nullopt;
}

std::optional<std::int64_t> available_memory() {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  // What may still be committed: physical memory and the page file together.
  return static_cast<std::int64_t>(std::min<DWORDLONG>(status.ullAvailPageFile, INT64_MAX));
#elif defined(__linux__)
  std::ifstream in("/proc/meminfo", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return mem_available(text.str());
#else
  return std::nullopt;
#endif
}

}  // namespace sys
