#include "sys/file_flags.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

#ifdef _WIN32
#include "sys/win32.h"
#endif

namespace {

// A text-mode open on Windows would write LF as CR LF and end a read at the first Ctrl-Z.
TEST(FileFlags, BytesPassUnchangedBothWays) {
  ScratchDir dir;
  const std::string bytes(
      "1\r\n2\n\r3\x1A"
      "4\r\n",
      10);
  const int out = ::open("saida1.dat", O_WRONLY | O_CREAT | O_TRUNC | sys::kFileFlags, 0666);
  ASSERT_GE(out, 0);
  ASSERT_EQ(::write(out, bytes.data(), static_cast<sys::IoCount>(bytes.size())),
            static_cast<int>(bytes.size()));
  ASSERT_EQ(::close(out), 0);
  EXPECT_EQ(std::filesystem::file_size("saida1.dat"), bytes.size());
  EXPECT_EQ(dir.read("saida1.dat"), bytes);

  const int in = ::open("saida1.dat", O_RDONLY | sys::kFileFlags);
  ASSERT_GE(in, 0);
  std::string got(64, '\0');
  std::size_t n = 0;
  for (int r;
       (r = static_cast<int>(::read(in, got.data() + n, static_cast<sys::IoCount>(64 - n)))) > 0;)
    n += static_cast<std::size_t>(r);
  ::close(in);
  got.resize(n);
  EXPECT_EQ(got, bytes);
}

#ifdef _WIN32
// The C runtime's open() shares the file: while a report is open another process can still read
// and write it, and so can a second open here.
TEST(FileFlags, OpenFileIsSharedForReadingAndWriting) {
  ScratchDir dir;
  const int fd = ::open("saida1.dat", O_RDWR | O_CREAT | sys::kFileFlags, 0666);
  ASSERT_GE(fd, 0);
  HANDLE other = CreateFileW((dir.path() / "saida1.dat").c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  ::close(fd);
}
#endif

}  // namespace
