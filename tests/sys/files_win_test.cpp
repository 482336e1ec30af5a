// Opening the inputs and the reports on Windows: the system's own reason in every failure, a file
// held by another program said to be in use, and a report that is an input under another name.

#include <gtest/gtest.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/expect_run_error.h"
#include "support/scratch_dir.h"
#include "io/reader.h"
#include "sys/files.h"
#include "sys/win32.h"
#include "zelcor.h"

namespace {

// A file of the working directory held open with no sharing, as a spreadsheet holds a file.
class Held {
 public:
  explicit Held(const std::string& name)
      : handle_(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
  }
  ~Held() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  HANDLE handle_;
};

TEST(FilesWin, AFileHeldWithoutSharingIsSaidToBeInUse) {
  ScratchDir dir;
  dir.write("dados.dat", "3\r\n");
  {
    const Held input("dados.dat");
    const RunError e = RUN_ERROR_OF(sys::open_input("dados.dat"));
    EXPECT_EQ(e.code(), 6416);
    EXPECT_EQ(e.op(), Op::open);
    EXPECT_STREQ(e.what(), "the file cannot be opened: dados.dat is in use by another program");
  }
  {
    const Held report("saida2.dat");
    const RunError e = RUN_ERROR_OF(sys::open_report("saida2.dat"));
    EXPECT_EQ(e.code(), 6401);
    EXPECT_EQ(e.op(), Op::open);
    EXPECT_STREQ(e.what(), "saida2.dat: the file is in use by another program");
  }
  // Let go, both open as always.
  const sys::OpenedInput input = sys::open_input("dados.dat");
  EXPECT_FALSE(input.created);
  _close(input.fd);
  const sys::OpenedReport report = sys::open_report("saida2.dat");
  EXPECT_TRUE(report.regular);
  _close(report.fd);
}

// Windows has hard links too: the same volume serial number and file index.
TEST(FilesWin, AReportThatIsAnInputUnderAnotherNameIsRefused) {
  ScratchDir dir;
  dir.write("zelcor2.dat", "kept\r\n");
  ASSERT_TRUE(CreateHardLinkA("saida7.dat", "zelcor2.dat", nullptr)) << GetLastError();
  EXPECT_RUN_ERROR(sys::open_report("saida7.dat", kRunInputs), 'F', 6401, Op::open);
  EXPECT_STREQ(RUN_ERROR_OF(sys::open_report("saida7.dat", kRunInputs)).what(),
               "saida7.dat: the same file as the input zelcor2.dat");
  EXPECT_EQ(dir.read("zelcor2.dat"), "kept\r\n");
}

// A full disk reads as a full disk: the system's reason, not the C runtime's mapping of it.
// Z: is the root of the machine under Wine, where /dev/full refuses every write.
TEST(FilesWin, AFullDiskIsReportedAsAFullDisk) {
  sys::OpenedReport report{};
  try {
    report = sys::open_report("Z:\\dev\\full");
  } catch (const RunError& e) {
    GTEST_SKIP() << "no full device here: " << e.what();
  }
  EXPECT_FALSE(report.regular);
  const std::string block(65536, 'x');
  int written = 0;
  for (int i = 0; i < 16 && written >= 0; ++i)
    written = _write(report.fd, block.data(), static_cast<unsigned>(block.size()));
  ASSERT_LT(written, 0);
  const std::string reason = sys::failure_reason(errno);
  EXPECT_EQ(reason, sys::windows_message(ERROR_DISK_FULL));
  EXPECT_NE(reason, std::strerror(EINVAL));
  _close(report.fd);
}

TEST(FilesWin, TheSystemsMessageIsOneLineWithoutItsFullStop) {
  const std::string text = sys::windows_message(ERROR_DISK_FULL);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
}

// An input that is a directory fails at its first read, as on the other systems (F6500, the
// same words), not at its open.
TEST(FilesWin, AnInputThatIsADirectoryFailsAtItsFirstRead) {
  ScratchDir dir;
  CreateDirectoryA("zelcor1.dat", nullptr);
  io::InputFile file("zelcor1.dat");
  double value = 0.0;
  const RunError e = RUN_ERROR_OF(file.read({&value}));
  EXPECT_EQ(e.code(), 6500);
  EXPECT_EQ(e.finding(), std::string("the file cannot be read: ") + std::strerror(EISDIR));
}

// An import's FILE that is a device is refused at once, never read: AUX and COM1 would wait for
// ever, Z:\dev\zero (the machine's own /dev/zero under Wine) would fill the memory.
TEST(FilesWin, ADataFileThatIsADeviceIsRefusedAtOnce) {
  for (const char* name : {"NUL", "AUX", "COM1", "Z:\\dev\\zero"}) {
    SCOPED_TRACE(name);
    const RunError e = RUN_ERROR_OF(sys::read_data_file(name, 1 << 20));
    // Refused as a device, or not opened at all where the system has no such device.
    EXPECT_TRUE(e.code() == 6500 || e.code() == 6416) << e.what();
    if (e.code() == 6500) {
      EXPECT_EQ(std::string(e.what()), std::string(name) + ": a device, not a file");
    }
  }
}

}  // namespace
