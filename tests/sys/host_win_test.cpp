// The Windows host, through a stand-in main program run as a process of its own on a window
// station that no one sees, with no console input: a host that showed a box there, or waited to
// ask, would never end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_error.h"
#include "support/process_win.h"
#include "support/scratch_dir.h"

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
