#pragma once
// The program's options run in the test's own process, with what they print kept:
//
//   const test_support::Outcome o = test_support::run_options({"--check"});
//   EXPECT_EQ(o.status, 0);
//   EXPECT_EQ(o.err, "");

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace test_support {

struct Outcome {
  int status;
  std::string out, err;
};

/// cli::main on the words after the program's name.
inline Outcome run_options(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int status = cli::main(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace test_support
