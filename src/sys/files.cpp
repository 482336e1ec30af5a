#include "sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "codes.h"
#include "run_error.h"
#include "sys/file_flags.h"

#ifdef _WIN32
#include <io.h>

#include "sys/win32.h"
#endif

namespace sys {

namespace {

// The files that a run reads; a report is never one of them.
constexpr const char* kInputNames[] = {"dados.dat", "zelcor1.dat", "zelcor2.dat"};

#ifdef _WIN32
// No FIFOs, no symbolic links that open() would follow into creating a file elsewhere.
constexpr int kNoFollow = 0;
constexpr int kNoBlock = 0;

// The identity of a file: its volume's serial number and its index on the volume.
struct Identity {
  DWORD volume;
  DWORD high;
  DWORD low;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
    return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<Identity> identity_of_fd(int fd) {
  return identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

std::optional<Identity> identity_of_name(const char* name) {
  // No access asked for, every sharing allowed: this never stands in the way of another program.
  HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<Identity> id = identity_of(handle);
  CloseHandle(handle);
  return id;
}

// The error of the system call behind the C runtime's last failure, when there was one.
DWORD system_error() {
  return static_cast<DWORD>(_doserrno);
}

bool in_use(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

void clear_system_error() {
  _doserrno = 0;
}
void clear_nonblocking(int) {}
bool is_fifo(const struct stat&) {
  return false;
}
bool is_socket_name(const std::string&) {
  return false;
}
#else
constexpr int kNoFollow = O_NOFOLLOW;
constexpr int kNoBlock = O_NONBLOCK;

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity_of_fd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

std::optional<Identity> identity_of_name(const char* name) {
  struct stat st {};
  if (::stat(name, &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

bool in_use(int) {
  return false;
}
int system_error() {
  return 0;
}
void clear_system_error() {}

// Opened without waiting for the other end of a FIFO; the file, once known, is used blocking.
void clear_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool is_fifo(const struct stat& st) {
  return S_ISFIFO(st.st_mode);
}

// A socket cannot be opened at all (ENXIO); its name tells what it is.
bool is_socket_name(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}
#endif

// What a file that is neither regular nor a directory is, for the failure report.
const char* kind_of(const struct stat& st) {
  if (is_fifo(st)) return "a FIFO";
  if (S_ISCHR(st.st_mode)) return "a device";
#ifdef S_ISBLK
  if (S_ISBLK(st.st_mode)) return "a device";
#endif
  return "a special file";
}

[[noreturn]] void input_not_a_file(const std::string& name, const char* what) {
  throw codes::error(codes::kCannotRead, ": " + name + " is " + what + ", not a file");
}

[[noreturn]] void input_open_failed(const std::string& name, int err) {
  if (in_use(system_error()))
    throw codes::error(codes::kInputOpenFailed, ": " + name + " is in use by another program");
  throw codes::error(codes::kInputOpenFailed, ": " + name + ": " + failure_reason(err));
}

[[noreturn]] void report_open_failed(const std::string& name, const std::string& reason) {
  throw codes::error_saying(codes::kReportOpenFailed, name + ": " + reason);
}

}  // namespace

#ifdef _WIN32
std::string windows_message(unsigned long error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string reason = n > 0 && text != nullptr ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  // The message's own place for a file name: the caller names the file beside it.
  for (std::size_t at; (at = reason.find("%1")) != std::string::npos;)
    reason.replace(at, 2, "the file");
  // One line, as strerror gives it: no line end and no final full stop.
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = "error " + std::to_string(error);
  return reason;
}
#endif

std::string failure_reason(int err) {
#ifdef _WIN32
  // The C runtime keeps the system's own error beside errno; its mapping to errno loses it (a
  // full disk would read as an invalid argument).
  const DWORD error = system_error();
  clear_system_error();
  if (error != 0) return windows_message(error);
#endif
  return std::strerror(err);
}

OpenedInput open_input(const std::string& name, bool create) {
  // Read-only: the run never writes an input, and a FIFO opened so does not wait for a writer.
  bool created = false;
  clear_system_error();
  int fd = ::open(name.c_str(), O_RDONLY | kNoBlock | sys::kFileFlags);
  if (fd < 0 && errno == ENOENT && !create) return {-1, false};
  if (fd < 0 && errno == ENOENT) {
    // Created empty where it is missing; O_EXCL (with O_NOFOLLOW) fails on a symbolic link,
    // dangling or not, so nothing is ever created where a link points.
    fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | kNoFollow | sys::kFileFlags, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
#ifndef _WIN32
      struct stat st {};
      if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw codes::error(codes::kInputOpenFailed,
                           ": " + name + " is a symbolic link to a missing file");
#endif
      // Made by someone else in between: opened as it is now.
      fd = ::open(name.c_str(), O_RDONLY | kNoBlock | sys::kFileFlags);
    }
  }
  if (fd < 0) {
    const int err = errno;
    if (err == ENXIO && is_socket_name(name)) input_not_a_file(name, "a socket");
    input_open_failed(name, err);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    ::close(fd);
    input_not_a_file(name, kind_of(st));
  }
  clear_nonblocking(fd);
  return {fd, created};
}

NewFile write_new_file(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | sys::kFileFlags, 0666);
  if (fd < 0) return {false, errno};
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const auto written =
        ::write(fd, bytes.data(), static_cast<IoCount>(std::min(bytes.size(), kMaxIo)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      error = written < 0 ? errno : EIO;
    else
      bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return {true, error};
}

Replacement open_replacement(const std::string& name) {
  struct stat st {};
#ifdef _WIN32
  const int found = ::stat(name.c_str(), &st);
#else
  const int found = ::lstat(name.c_str(), &st);
#endif
  if (found == 0) {
    // Replacing a link to an input would not harm the input, but the name is a mistake: said so.
    if (const std::optional<Identity> target = identity_of_name(name.c_str())) {
      for (const char* input : kInputNames) {
        if (identity_of_name(input) == target)
          report_open_failed(name, std::string("the same file as the input ") + input);
      }
    }
#ifndef _WIN32
    if (S_ISLNK(st.st_mode)) report_open_failed(name, "a symbolic link, not a file");
#endif
    if (S_ISDIR(st.st_mode)) report_open_failed(name, std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) report_open_failed(name, std::string(kind_of(st)) + ", not a file");
    if (st.st_nlink > 1) report_open_failed(name, "a file with another hard link");
  } else if (errno != ENOENT) {
    report_open_failed(name, failure_reason(errno));
  }
  // The folder is held by this run alone: a file of the temporary name is one that a run which
  // ended before its move left behind. Created anew, never through a link.
  Replacement r{-1, name + ".tmp"};
  ::remove(r.temp.c_str());
  clear_system_error();
  r.fd = ::open(r.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow | sys::kFileFlags, 0666);
  if (r.fd < 0) report_open_failed(name, failure_reason(errno));
  return r;
}

int replace_with(const std::string& temp, const std::string& name) {
#ifdef _WIN32
  // The C runtime's rename() refuses a name that exists.
  if (MoveFileExA(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  _doserrno = GetLastError();
  return EACCES;
#else
  return ::rename(temp.c_str(), name.c_str()) == 0 ? 0 : errno;
#endif
}

OpenedReport open_report(const std::string& name) {
  // Read-write, else write-only; a missing file is created. Never emptied here: the first write
  // cuts it, once everything below has let it through.
  clear_system_error();
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | kNoBlock | sys::kFileFlags, 0666);
  if (fd < 0 && errno != EISDIR && errno != ENXIO)
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | kNoBlock | sys::kFileFlags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == ENXIO && is_socket_name(name)) report_open_failed(name, "a socket, not a file");
    if (in_use(system_error())) report_open_failed(name, "the file is in use by another program");
    report_open_failed(name, failure_reason(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    report_open_failed(name, failure_reason(err));
  }
  if (S_ISDIR(st.st_mode) || is_fifo(st)) {
    ::close(fd);
    report_open_failed(name, S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "a FIFO, not a file");
  }
  // A report that is an input under another name (a link, hard or symbolic) would overwrite it.
  if (const std::optional<Identity> report = identity_of_fd(fd)) {
    for (const char* input : kInputNames) {
      if (identity_of_name(input) == report) {
        ::close(fd);
        report_open_failed(name, std::string("the same file as the input ") + input);
      }
    }
  }
  clear_nonblocking(fd);
  clear_system_error();
  return {fd, S_ISREG(st.st_mode)};
}

}  // namespace sys
