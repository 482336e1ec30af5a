#pragma once
// The run error a statement raises, checked in one place:
//
//   EXPECT_RUN_ERROR(dados(), 'F', 6501, Op::read);
//   const RunError e = RUN_ERROR_OF(dados());   // for a look at the message as well
//   EXPECT_THAT(e.what(), HasSubstr("dados.dat"));
//   const std::optional<RunError> seen = test_support::run_error_if_any([] { calculo(); });

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "run_error.h"

namespace test_support {

/// The RunError that `f` raises, or none where it ends normally (for a test to which both are
/// valid outcomes).
template <class F>
std::optional<RunError> run_error_if_any(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const RunError& e) {
    return e;
  }
  return std::nullopt;
}

/// The RunError that `f` raises; a test failure, and an error of code 0, when it raises none.
template <class F>
RunError run_error_of(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const RunError& e) {
    return e;
  }
  ADD_FAILURE() << "no RunError was raised";
  return RunError('?', 0, Op::storage, "no error");
}

}  // namespace test_support

#define RUN_ERROR_OF(statement) ::test_support::run_error_of([&] { statement; })

#define EXPECT_RUN_ERROR(statement, kind_, code_, op_)                                         \
  do {                                                                                         \
    SCOPED_TRACE(#statement);                                                                  \
    const RunError run_error_seen_ = RUN_ERROR_OF(statement);                                  \
    EXPECT_EQ(run_error_seen_.kind(), kind_) << run_error_seen_.what();                        \
    EXPECT_EQ(run_error_seen_.code(), code_) << run_error_seen_.what();                        \
    EXPECT_EQ(run_error_seen_.op(), op_) << run_error_seen_.what();                            \
  } while (0)
