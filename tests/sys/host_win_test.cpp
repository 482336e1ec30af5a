// The Windows host, through a stand-in main program run as a process of its own on a window
// station that no one sees, with no console input: a host that showed a box there, or waited to
// ask, would never end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/process_win.h"
#include "support/scratch_dir.h"
#include "sys/host_platform.h"
#include "sys/win32.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kLimitMs = 30000;  // far beyond any run: only a host that waits hits it

struct Ending {
  const char* arguments;
  std::uint32_t exit_code;
  bool reported;  // the failure report on standard error
};
// clang-format off
constexpr Ending kEndings[] = {
    {"fail",   1, true},   // mode 1 in force: it would ask, but there is no console
    {"mode 2", 0, false},
    {"mode 1", 0, false},
    {"mode 3", 0, false},  // leave open: not without a console
    {"",       0, false},
};
// clang-format on

TEST(HostWin, EndsWithoutBoxOrQuestionWhereNobodySeesIt) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.path();
  // The same bytes as on other systems: LF line ends, no text-stream CR.
  const std::string report =
      "run-time error \n" + failure_text(RunError('F', 6416, Op::open, "file not found")) + "\n";
  for (const Ending& e : kEndings) {
    SCOPED_TRACE(e.arguments);
    const test_support::Finished f = test_support::run_hidden(
        ZELCOR_HOST_PROBE_EXE, std::string("host_probe ") + e.arguments, dir, kLimitMs);
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.exit_code, e.exit_code);
    EXPECT_EQ(f.err, e.reported ? report : "");
    EXPECT_EQ(f.out, "");
  }
}

}  // namespace

namespace {

// Under Wine, the folder's second path: the same folder through drive Z:, the host's own root
// ("" elsewhere).
std::wstring second_drive_path(const fs::path& folder) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return L"";
  char* name = unix_name(folder.wstring().c_str());
  if (name == nullptr) return L"";
  std::wstring path = L"Z:";
  for (const char* c = name; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

// The lock of a working directory follows the folder, not the path that leads to it: a second
// drive letter or a symbolic link onto the same folder meets the lock that the first path took,
// and two folders whose names the ANSI code page cannot spell (both "??" there) never meet
// each other's.
TEST(HostWin, TheDirectoryLockIsTheFoldersWhateverThePath) {
  const ScratchDir scratch;
  const fs::path folder = scratch.path() / "work";
  fs::create_directory(folder);
  std::vector<std::wstring> other_paths;
  if (const std::wstring z = second_drive_path(folder); !z.empty()) other_paths.push_back(z);
  const fs::path link = scratch.path() / "link";
  // Where the system makes the link and lets it be entered.
  if (CreateSymbolicLinkW(link.wstring().c_str(), folder.wstring().c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY) &&
      SetCurrentDirectoryW(link.wstring().c_str()))
    other_paths.push_back(link.wstring());
  if (other_paths.empty()) GTEST_SKIP() << "no second path to a folder can be made here";
  ASSERT_TRUE(SetCurrentDirectoryW(folder.wstring().c_str()));
  {
    const sys::DirectoryLock first;
    for (const std::wstring& other : other_paths) {
      SCOPED_TRACE(fs::path(other).string());
      ASSERT_TRUE(SetCurrentDirectoryW(other.c_str())) << GetLastError();
      const RunError e = RUN_ERROR_OF(sys::DirectoryLock second);
      EXPECT_EQ(e.code(), 6401);
      EXPECT_NE(std::string(e.what()).find(": another run is using the directory"),
                std::string::npos)
          << e.what();
    }
  }
  // Let go, the folder takes its lock again by any path.
  EXPECT_NO_THROW(sys::DirectoryLock again);
  const fs::path japan = scratch.path() / L"\u65e5\u672c";
  const fs::path china = scratch.path() / L"\u4e2d\u56fd";
  fs::create_directory(japan);
  fs::create_directory(china);
  ASSERT_TRUE(SetCurrentDirectoryW(japan.wstring().c_str()));
  const sys::DirectoryLock in_japan;
  ASSERT_TRUE(SetCurrentDirectoryW(china.wstring().c_str()));
  EXPECT_NO_THROW(sys::DirectoryLock in_china);
  SetCurrentDirectoryW(scratch.path().wstring().c_str());
}

}  // namespace
