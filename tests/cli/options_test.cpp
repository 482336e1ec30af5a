#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/cli_outcome.h"

namespace {

using test_support::Outcome;
using test_support::run_options;

TEST(Options, HelpAndVersionGoToStandardOutput) {
  const Outcome help = run_options({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: zelcor [OPTION]\n")) << help.out;
  EXPECT_NE(help.out.find("  --version"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  const Outcome version = run_options({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version of the build (CMake's project()), not the program's own word for it.
  EXPECT_EQ(version.out, "zelcor " ZELCOR_PROJECT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(Options, UsageErrorsEndWithStatusTwo) {
  struct Case {
    std::vector<std::string_view> args;
    const char* first_line;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "zelcor: unknown option '--frobnicate'"},
      {{"-x"}, "zelcor: unknown option '-x'"},
      {{"dados.dat"}, "zelcor: unexpected argument 'dados.dat'"},
      {{"--version", "extra"}, "zelcor: unexpected argument 'extra'"},
      {{"--import-thermo"}, "zelcor: option '--import-thermo' requires an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    const Outcome o = run_options(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, std::string(c.first_line) +
                         "\nUsage: zelcor [OPTION]\nTry 'zelcor --help' for more information.\n");
  }
}

}  // namespace
