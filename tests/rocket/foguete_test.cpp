#include "rocket/foguete.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coef.h"
#include "rocket/foguete_run.h"
#include "rocket/report.h"
#include "run_error.h"
#include "support/example_fits.h"
#include "support/expect_run_error.h"
#include "support/scratch_dir.h"
#include "sys/blocks.h"
#include "varia.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The example case, one record a value as in examples/foguete.dat.
std::vector<std::string> example_records() {
  std::vector<std::string> records;
  std::istringstream in(read_file(fs::path(ZELCOR_SOURCE_DIR) / "examples/foguete.dat"));
  for (std::string line; std::getline(in, line);) records.push_back(line);
  return records;
}

std::string join(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  return text;
}

class Foguete : public ::testing::Test {
 protected:
  void SetUp() override { test_support::read_example_fits(dir_.path()); }
  void TearDown() override {
    reset_varia();
    sys::set_worker_threads(0);
  }
  ScratchDir dir_;
};

TEST_F(Foguete, TheExampleReadsAsWritten) {
  dir_.write("foguete.dat", join(example_records()));
  const rocket::Case c = rocket::read_case();
  EXPECT_EQ(c.pc, 53.3172);
  EXPECT_EQ(c.propellants.fuel.gas, 2);
  EXPECT_TRUE(c.propellants.fuel.given_enthalpy);
  EXPECT_EQ(c.propellants.fuel.h, -9012.0e3);
  EXPECT_EQ(c.propellants.oxidant.gas, 1);
  EXPECT_EQ(c.propellants.oxidant.h, -12979.0e3);
  EXPECT_EQ(c.kind, rocket::RatioKind::of);
  EXPECT_EQ(c.ratio, 5.55157);
  EXPECT_EQ(rocket::flows(c),
            (std::vector<rocket::Flow>{rocket::Flow::shifting, rocket::Flow::frozen_chamber,
                                       rocket::Flow::frozen_throat}));
  EXPECT_EQ(c.exits.pressure_ratios,
            (std::vector<double>{2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0}));
  EXPECT_EQ(c.exits.supersonic, (std::vector<double>{50.0}));
  EXPECT_TRUE(c.exits.subsonic.empty());
  EXPECT_EQ(c.sweep, 41);
  EXPECT_EQ(c.sweep_first, 2.0);
  EXPECT_EQ(c.sweep_last, 12.0);
}

TEST_F(Foguete, AValueOutsideItsRangeIsPlaced) {
  struct Case {
    int record;  // from 0
    const char* value;
    const char* message;  // after "a value outside its range: "
  };
  // clang-format off
  const Case cases[] = {
      {0, "0.0", "\"0.0\" in foguete.dat, record 1, column 1, where the chamber pressure is read: above 0 bar"},
      {1, "7", "\"7\" in foguete.dat, record 2, column 1, where the gas of the fuel is read: 1 to 6"},
      {2, "3", "\"3\" in foguete.dat, record 3, column 1, where the state of the fuel is read: 1 or 2"},
      {6, "1", "\"90.17\" in foguete.dat, record 8, column 1, where the temperature of the oxidant is read: within the fits, 200 to 6000 K, for a gas of the fits"},
      {9, "0", "\"0\" in foguete.dat, record 10, column 1, where the kind of mixture ratio is read: 1 or 2"},
      {10, "-1", "\"-1\" in foguete.dat, record 11, column 1, where the mixture ratio is read: 0 or more"},
      {12, "2", "\"2\" in foguete.dat, record 13, column 1, where the flow frozen at the chamber is read: 0 or 1"},
      {15, "1", "\"1\" in foguete.dat, record 16, column 1, where the pressure ratio pc/p 1 is read: above 1"},
      {25, "1.0", "\"1.0\" in foguete.dat, record 26, column 1, where the supersonic area ratio 1 is read: above 1"},
      {14, "1001", "\"1001\" in foguete.dat, record 15, column 1, where the number of pressure ratios is read: 0 to 1000"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> records = example_records();
    records[static_cast<std::size_t>(c.record)] = c.value;
    dir_.write("foguete.dat", join(records));
    const RunError e = RUN_ERROR_OF(rocket::read_case());
    EXPECT_EQ(failure_text(e),
              std::string("F6810: READ() - a value outside its range: ") + c.message);
    EXPECT_EQ(e.place().file, "foguete.dat");
  }
}

TEST_F(Foguete, NoFlowAndAnUndefinedEquivalenceRatioAreRefused) {
  std::vector<std::string> records = example_records();
  records[11] = records[12] = records[13] = "0";
  dir_.write("foguete.dat", join(records));
  EXPECT_RUN_ERROR(rocket::read_case(), 'F', 6810, Op::read);
  records = example_records();
  records[1] = "1";  // water for fuel: nothing to burn
  records[9] = "2";
  dir_.write("foguete.dat", join(records));
  const RunError e = RUN_ERROR_OF(rocket::read_case());
  EXPECT_NE(std::string(e.what()).find("record 10, column 1, where the kind of mixture ratio"),
            std::string::npos)
      << e.what();
}

TEST_F(Foguete, AnEquivalenceRatioIsTheStoichiometricOverTheRatio) {
  std::vector<std::string> records = example_records();
  records[9] = "2";
  records[10] = "1.0";
  dir_.write("foguete.dat", join(records));
  const rocket::Case c = rocket::read_case();
  EXPECT_EQ(rocket::of_ratio(c, 1.0), rocket::stoichiometric_of(c.propellants));
  EXPECT_EQ(rocket::of_ratio(c, 2.0), rocket::stoichiometric_of(c.propellants) / 2.0);
}

TEST_F(Foguete, TheSweepIsTheSameOnAnyNumberOfThreads) {
  std::vector<std::string> records = example_records();
  records[27] = "17";  // mixture ratios, more than two blocks
  records[28] = "3.0";
  records[29] = "9.0";
  dir_.write("foguete.dat", join(records));
  std::string one;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    sys::set_worker_threads(threads);
    reset_varia();
    rocket::foguete();
    const std::string csv = dir_.read(rocket::kSweepCsv);
    if (threads == 1)
      one = csv;
    else
      EXPECT_EQ(csv, one);
  }
  // A sweep's line is the case of that ratio: the first, 3.0, and the last, 9.0.
  reset_varia();
  coef();
  const rocket::Case c = rocket::read_case();
  rocket::Exits exits = c.exits;
  for (double ratio : {3.0, 9.0}) {
    const rocket::Performance p =
        rocket::performance(c.propellants, ratio, c.pc, rocket::Flow::frozen_throat, exits);
    const std::string isp = rocket::csv_number(p.stations[2].isp);
    EXPECT_NE(one.find("\r\n" + rocket::csv_number(ratio) + ","), std::string::npos);
    EXPECT_NE(one.find("," + isp + ","), std::string::npos) << isp;
  }
  EXPECT_EQ(rocket::sweep_ratio(3.0, 9.0, 17, 17), 9.0);
  EXPECT_EQ(rocket::sweep_ratio(3.0, 9.0, 1, 1), 3.0);
}

TEST_F(Foguete, TheCaseReportsAreTheCheckedOnes) {
  dir_.write("foguete.dat", join(example_records()));
  rocket::foguete();
  const fs::path expected = fs::path(ZELCOR_SOURCE_DIR) / "tests/data/reports/expected";
  for (const char* name :
       {rocket::kCaseReport, rocket::kCaseCsv, rocket::kSweepReport, rocket::kSweepCsv}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dir_.read(name), read_file(expected / name));
  }
}

TEST_F(Foguete, AFailedCaseWritesNoReport) {
  std::vector<std::string> records = example_records();
  records[25] = "1.0e5";  // an area ratio far beyond the fits
  dir_.write("foguete.dat", join(records));
  EXPECT_RUN_ERROR(rocket::foguete(), 'M', 6310, Op::math);
  for (const char* name :
       {rocket::kCaseReport, rocket::kCaseCsv, rocket::kSweepReport, rocket::kSweepCsv})
    EXPECT_FALSE(fs::exists(name)) << name;
}

TEST(CsvNumber, TenSignificantDigits) {
  EXPECT_EQ(rocket::csv_number(2333.5502121415589), "2333.550212");
  EXPECT_EQ(rocket::csv_number(3.7199515343e-16), "3.719951534e-16");
  EXPECT_EQ(rocket::csv_number(1.0000000000000182), "1");
  EXPECT_EQ(rocket::csv_number(-1026054.9353225215), "-1026054.935");
}

}  // namespace
