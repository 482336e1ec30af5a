#pragma once
// How much memory the system can give this process now.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sys {

/// The bytes that a new allocation can have now without pushing anything out: on Linux the
/// kernel's estimate MemAvailable, on Windows what is left of physical memory and the page file
/// together. std::nullopt where the system does not say.
std::optional<std::int64_t> available_memory();

/// MemAvailable in bytes from the text of /proc/meminfo; std::nullopt without that line.
std::optional<std::int64_t> mem_available(std::string_view meminfo);

}  // namespace sys
