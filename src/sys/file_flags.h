#pragma once
// The flags that every open() of an input file or a report adds to its access mode.

#include <fcntl.h>

namespace sys {

#ifdef _WIN32
// The bytes as they are, CR LF included (no text-mode translation), and no handle left to the
// programs that the command runner starts. The C runtime's open() shares the file with other
// processes for reading and writing.
inline constexpr int kFileFlags = O_BINARY | O_NOINHERIT;
#else
inline constexpr int kFileFlags = O_CLOEXEC;
#endif

}  // namespace sys
