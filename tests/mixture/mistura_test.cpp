// mistura.dat: read by the run's reader, and every value the mixture cannot take refused at its
// place.

#include "mixture/mistura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/expect_run_error.h"
#include "support/scratch_dir.h"

namespace {

using ::testing::HasSubstr;

constexpr const char* kGood =
    "1.01325   pressao (bar)\n"
    "1         modo\n"
    "0  H2O\n1  O2\n2  H2\n0  H\n0  O\n0  OH\n"
    "298.15    T dos reagentes (K)\n";

std::string with_record(int record, const std::string& value) {
  std::string text = kGood;
  std::size_t at = 0;
  for (int r = 1; r < record; ++r) at = text.find('\n', at) + 1;
  const std::size_t end = text.find_first_of(" \n", at);
  return text.replace(at, end - at, value);
}

TEST(Mistura, ReadsTheValuesInTheirOrder) {
  const ScratchDir dir;
  dir.write("mistura.dat", with_record(7, "0.5"));
  const mixture::Mistura m = mixture::read_mistura();
  EXPECT_EQ(m.p, 1.01325);
  EXPECT_EQ(m.mode, 1);
  EXPECT_EQ(m.amounts, (mixture::PerGas{0, 1, 2, 0, 0.5, 0}));
  EXPECT_EQ(m.t0, 298.15);
}

struct Bad {
  int record;
  const char* value;
  const char* place;  // file:record:column of the finding
  const char* words;
};
// clang-format off
constexpr Bad kBad[] = {
    {1, "0.0",     "mistura.dat:1:1", "the pressure, 0 bar, is not above zero"},
    {1, "-1e-3",   "mistura.dat:1:1", "the pressure, -0.001 bar, is not above zero"},
    {2, "2",       "mistura.dat:2:1", "the mode, 2, is neither 0 (frozen) nor 1 (equilibrium)"},
    {5, "-2",      "mistura.dat:5:1", "the amount of H2, -2, is negative"},
    {9, "199.99",  "mistura.dat:9:1", "the reactants' temperature, 199.99 K, is outside"},
    {9, "6001",    "mistura.dat:9:1", "the reactants' temperature, 6001 K, is outside"},
};
// clang-format on

TEST(Mistura, AValueTheMixtureCannotTakeIsRefusedAtItsPlace) {
  for (const Bad& c : kBad) {
    SCOPED_TRACE(c.words);
    const ScratchDir dir;
    dir.write("mistura.dat", with_record(c.record, c.value));
    const RunError e = RUN_ERROR_OF(mixture::read_mistura());
    EXPECT_EQ(e.kind(), 'F');
    EXPECT_EQ(e.code(), 6810);
    EXPECT_EQ(e.place().file + ":" + std::to_string(e.place().record) + ":" +
                  std::to_string(e.place().column),
              c.place);
    EXPECT_THAT(e.finding(), HasSubstr(c.words));
  }
}

TEST(Mistura, NoElementAtAllIsRefused) {
  const ScratchDir dir;
  dir.write("mistura.dat", "1 p\n0 modo\n0\n0\n0\n0\n0\n0\n300\n");
  const RunError e = RUN_ERROR_OF(mixture::read_mistura());
  EXPECT_EQ(e.code(), 6810);
  EXPECT_THAT(e.what(), HasSubstr("neither H nor O (mistura.dat, record 3, column 1)"));
}

// The reader's own faults, with its codes: text where a number is asked, a short file.
TEST(Mistura, TheReadersFaultsAreItsOwn) {
  const ScratchDir dir;
  dir.write("mistura.dat", with_record(3, "agua"));
  EXPECT_RUN_ERROR(mixture::read_mistura(), 'F', 6103, Op::read);
  dir.write("mistura.dat", "1.0 p\n1 modo\n0\n1\n");
  EXPECT_RUN_ERROR(mixture::read_mistura(), 'F', 6501, Op::read);
}

}  // namespace
