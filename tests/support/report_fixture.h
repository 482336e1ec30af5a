#pragma once
// A test whose working directory is a fresh folder holding the inputs of tests/data/reports, with
// the shared data of a run reset before and after it and the worker threads back to the
// processors' count.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_dir.h"
#include "sys/blocks.h"
#include "varia.h"

namespace test_support {

/// tests/data/reports: the inputs of the report tests and, in expected/, their reports.
inline const std::filesystem::path kReportFixture =
    std::filesystem::path(ZELCOR_SOURCE_DIR) / "tests" / "data" / "reports";

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"dados.dat", "zelcor1.dat", "zelcor2.dat"})
      std::filesystem::copy_file(kReportFixture / name, scratch_.path() / name);
    reset_varia();
  }
  void TearDown() override {
    reset_varia();
    sys::set_worker_threads(0);
  }
  ScratchDir scratch_;
};

}  // namespace test_support
