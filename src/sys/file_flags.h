#pragma once
// The flags that every open() of an input file or a report adds to its access mode, and the
// count type of read() and write().

#include <fcntl.h>

#include <cstddef>

namespace sys {

#ifdef _WIN32
// The C runtime's read() and write() take an unsigned int count.
using IoCount = unsigned int;
// The bytes as they are, CR LF included (no text-mode translation), and no handle left to the
// programs that the command runner starts. The C runtime's open() shares the file with other
// processes for reading and writing.
inline constexpr int kFileFlags = O_BINARY | O_NOINHERIT;
// No FIFOs that an open would wait on, no symbolic links that open() would follow into
// creating a file elsewhere: the checks after the open see the rest.
inline constexpr int kNoFollow = 0;
inline constexpr int kNoBlock = 0;
#else
using IoCount = std::size_t;
inline constexpr int kFileFlags = O_CLOEXEC;
inline constexpr int kNoFollow = O_NOFOLLOW;
inline constexpr int kNoBlock = O_NONBLOCK;
#endif

/// The most bytes one read() or write() is asked for.
inline constexpr std::size_t kMaxIo = std::size_t{1} << 30;

}  // namespace sys
