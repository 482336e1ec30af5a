#pragma once
// A piece of work made again and again, each time with one more of its file operations failing
// as the system's would: the first, then the second, ... until it makes fewer than that, with
// EIO and then with ENOSPC.
//
//   test_support::each_failing_operation([&] { inputs(); rocket::foguete(); },
//                                        [&](const std::optional<RunError>& failure) { ... });

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "run_error.h"
#include "support/expect_run_error.h"
#include "sys/files.h"

namespace test_support {

/// Makes `work` once with no failure, then once for each of its file operations with that one
/// failing, and hands `check` what each of those ended with (the RunError, or none where the
/// work went on). Every operation of the whole work is made to fail once for each errno.
template <class Work, class Check>
void each_failing_operation(Work&& work, Check&& check) {
  const auto failing = [&](std::uint64_t n, int err) {
    const std::uint64_t before = sys::file_operations();
    sys::fail_file_operation(n, err);
    std::optional<RunError> failure = run_error_if_any(work);
    sys::fail_file_operation(0, 0);
    return std::make_pair(std::move(failure), sys::file_operations() - before);
  };
  const auto [none, total] = failing(0, 0);
  ASSERT_FALSE(none) << none->what();
  for (const int err : {EIO, ENOSPC}) {
    std::uint64_t n = 1;
    for (;; ++n) {
      SCOPED_TRACE("errno " + std::to_string(err) + ", operation " + std::to_string(n));
      const auto [failure, made] = failing(n, err);
      if (made < n) {
        EXPECT_FALSE(failure) << failure->what();
        break;
      }
      check(failure);
    }
    EXPECT_EQ(n, total + 1);
  }
}

}  // namespace test_support
