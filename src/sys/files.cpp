#include "sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run_error.h"
#include "sys/file_flags.h"

namespace sys {

namespace {

constexpr int kInputOpenFailed = 6416;
constexpr int kReportOpenFailed = 6401;

}  // namespace

OpenedInput open_input(const std::string& name) {
  // Read-write where the file allows it, else read-only; never truncated, created if missing.
  bool created = false;
  int fd = ::open(name.c_str(), O_RDWR | sys::kFileFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | sys::kFileFlags, 0666);
    created = fd >= 0;
  }
  if (fd < 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR || errno == ETXTBSY))
    fd = ::open(name.c_str(), O_RDONLY | sys::kFileFlags);
  if (fd < 0)
    throw RunError('F', kInputOpenFailed, Op::open,
                   "the file cannot be opened: " + std::string(std::strerror(errno)));
  return {fd, created};
}

OpenedReport open_report(const std::string& name) {
  // Read-write, else read-only, else write-only; a missing file is created. Never emptied here.
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | sys::kFileFlags, 0666);
  if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | O_CREAT | sys::kFileFlags, 0666);
  if (fd < 0) fd = ::open(name.c_str(), O_WRONLY | O_CREAT | sys::kFileFlags, 0666);
  if (fd < 0)
    throw RunError('F', kReportOpenFailed, Op::open, name + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw RunError('F', kReportOpenFailed, Op::open, name + ": " + std::strerror(err));
  }
  return {fd, S_ISREG(st.st_mode)};
}

}  // namespace sys
