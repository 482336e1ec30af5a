#include "coef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "coef_layout.h"
#include "io/reader.h"
#include "polynomial.h"
#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/published_coefficients.h"
#include "support/scratch_dir.h"
#include "varia.h"

namespace {

// Coefficients that tell their place: acoef (i, n, f) = 100 i + 10 f + n, micoef 1000 more,
// kcoef 2000 more; massa (i) = 2 i; the file's hform (i) = -1000 i.
double a_code(int i, int n, int f) {
  return 100 * i + 10 * f + n;
}
double mi_code(int i, int n, int f) {
  return 1000 + a_code(i, n, f);
}
double k_code(int i, int n, int f) {
  return 2000 + a_code(i, n, f);
}

std::string str(double x) {
  return std::to_string(static_cast<long>(x));
}

// Records of the first file, 22 per species; label records hold anything, numbers included.
std::vector<std::string> zelcor1_records(int species = 7) {
  std::vector<std::string> r;
  for (int i = 1; i <= species; ++i) {
    r.push_back("especie " + std::to_string(i) + " 1.0 2.0 / 'x");
    r.push_back("");
    r.push_back(str(2 * i));
    r.push_back("faixa 1: 9 9 9");
    for (int n = 1; n <= 7; ++n) r.push_back(str(a_code(i, n, 1)));
    r.push_back("faixa 2, (1.0, 2.0)");
    for (int n = 1; n <= 7; ++n) r.push_back(str(a_code(i, n, 2)));
    r.push_back("hform/ru");
    r.push_back(str(-1000 * i));
    r.push_back("    ");
  }
  return r;
}

// Records of the second file, 7 per gas.
std::vector<std::string> zelcor2_records(int gases = 6) {
  std::vector<std::string> r;
  for (int i = 1; i <= gases; ++i) {
    r.push_back("gas " + std::to_string(i));
    r.push_back("A B C D, 3*1");
    for (auto code : {mi_code, k_code})
      for (int f = 1; f <= 2; ++f)
        r.push_back(str(code(i, 1, f)) + " " + str(code(i, 2, f)) + "," + str(code(i, 3, f)) +
                    "\t" + str(code(i, 4, f)));
    r.push_back("");
  }
  return r;
}

std::string join(const std::vector<std::string>& records, const char* eol) {
  std::string text;
  for (const std::string& r : records) text += r + eol;
  return text;
}

// The first record of species i's block, counted from 0.
std::size_t block1(int i) {
  return static_cast<std::size_t>(22 * (i - 1));
}
std::size_t block2(int i) {
  return static_cast<std::size_t>(7 * (i - 1));
}

// Every value of species 1..species1 of the first file and gases 1..gases of the second.
void expect_file_values(int species1 = 7, int gases = 6) {
  for (int i = 1; i <= species1; ++i) {
    SCOPED_TRACE("species " + std::to_string(i));
    EXPECT_EQ(massa(i), 2.0 * i);
    for (int f = 1; f <= 2; ++f)
      for (int n = 1; n <= 7; ++n) EXPECT_EQ(acoef(i, n, f), a_code(i, n, f)) << n << " " << f;
    EXPECT_EQ(hform(i), (-1000.0 * i * 8314.51) / (2.0 * i));
  }
  for (int i = 1; i <= gases; ++i) {
    SCOPED_TRACE("gas " + std::to_string(i));
    for (int f = 1; f <= 2; ++f)
      for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(micoef(i, n, f), mi_code(i, n, f)) << n << " " << f;
        EXPECT_EQ(kcoef(i, n, f), k_code(i, n, f)) << n << " " << f;
      }
  }
}

// Where coef says it read every value: the record of the fixture that holds it (from 1), and its
// text there; on a four-value record the column of each value.
void expect_file_places() {
  const layout::Sources& at = coef_sources();
  const auto expect = [](const io::ValueRead& v, const char* file, std::size_t record,
                         std::int64_t column, double value) {
    EXPECT_EQ(v.place.file, file);
    EXPECT_EQ(v.place.record, static_cast<std::int64_t>(record));
    EXPECT_EQ(v.place.column, column);
    EXPECT_EQ(v.text, str(value));
  };
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE("species " + std::to_string(i));
    expect(at.massa(i), "zelcor1.dat", block1(i) + 3, 1, 2.0 * i);
    expect(at.hform(i), "zelcor1.dat", block1(i) + 21, 1, -1000.0 * i);
    for (int n = 1; n <= 7; ++n) {
      expect(at.acoef(i, n, 1), "zelcor1.dat", block1(i) + 4 + std::size_t(n), 1, a_code(i, n, 1));
      expect(at.acoef(i, n, 2), "zelcor1.dat", block1(i) + 12 + std::size_t(n), 1, a_code(i, n, 2));
    }
  }
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE("gas " + std::to_string(i));
    for (int f = 1; f <= 2; ++f)
      for (int n = 1; n <= 4; ++n) {
        const std::int64_t column = 1 + 5 * (n - 1);  // "1011 1012,1013\t1014"
        expect(at.micoef(i, n, f), "zelcor2.dat", block2(i) + 2 + std::size_t(f), column,
               mi_code(i, n, f));
        expect(at.kcoef(i, n, f), "zelcor2.dat", block2(i) + 4 + std::size_t(f), column,
               k_code(i, n, f));
      }
  }
}

class Coef : public ::testing::Test {
 protected:
  void SetUp() override { reset_varia(); }
  void TearDown() override { reset_varia(); }
  ScratchDir dir_;
};

TEST_F(Coef, ValuesLandWhereTheLayoutsSay) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    reset_varia();
    const std::string one = join(zelcor1_records(), eol);
    const std::string two = join(zelcor2_records(), eol);
    dir_.write("zelcor1.dat", one);
    dir_.write("zelcor2.dat", two);
    coef();
    expect_file_values();
    expect_file_places();
    EXPECT_EQ(hform(1), -4157255.0);  // -1000 K x 8314.51 / 2 kg/kmol
    EXPECT_EQ(dir_.read("zelcor1.dat"), one);
    EXPECT_EQ(dir_.read("zelcor2.dat"), two);
  }
}

TEST_F(Coef, ExtraValuesAndBlocksAreNotRead) {
  std::vector<std::string> one = zelcor1_records(8);  // an eighth block, never read
  one[block1(8) + 2] = "not a number";
  one[block1(2) + 4] += " 999";       // a second number on a one-value record is lost
  one[block1(7) + 20] += ", 'text'";  // so is anything else after the value
  std::vector<std::string> two = zelcor2_records(6);
  two[block2(3) + 2] += " 9999";  // a fifth number on a four-value record
  two.push_back("x y z");         // a seventh block, never read
  two.push_back("'");
  dir_.write("zelcor1.dat", join(one, "\n"));
  dir_.write("zelcor2.dat", join(two, "\n"));
  coef();
  expect_file_values();
}

TEST_F(Coef, TruncatedFileEndsAtTheReadThatRunsOut) {
  // Cut after record 3 of species 5: its mass is read, the pass-over after it finds no record.
  std::vector<std::string> one = zelcor1_records();
  one.resize(block1(5) + 3);
  dir_.write("zelcor1.dat", join(one, "\r\n"));
  EXPECT_EQ(failure_text(RUN_ERROR_OF(coef())),
            "F6501: READ() - end of file: zelcor1.dat has 91 records, where the label of set 1 of "
            "O is passed over");
  expect_file_values(4, 0);
  EXPECT_EQ(massa(5), 10.0);
  EXPECT_EQ(acoef(5, 1, 1), 0.0);
  EXPECT_FALSE(std::filesystem::exists("zelcor2.dat"));  // the second file is never opened

  // Only the last label record of the second file missing: every value is read, then the end.
  reset_varia();
  std::vector<std::string> two = zelcor2_records();
  two.pop_back();
  dir_.write("zelcor1.dat", join(zelcor1_records(), "\r\n"));
  dir_.write("zelcor2.dat", join(two, "\r\n"));
  EXPECT_EQ(failure_text(RUN_ERROR_OF(coef())),
            "F6501: READ() - end of file: zelcor2.dat has 41 records, where the closing record of "
            "OH is passed over");
  expect_file_values();
}

TEST_F(Coef, MissingFileIsLeftEmpty) {
  EXPECT_RUN_ERROR(coef(), 'F', 6501, Op::read);
  EXPECT_EQ(dir_.read("zelcor1.dat"), "");
  EXPECT_FALSE(std::filesystem::exists("zelcor2.dat"));

  dir_.write("zelcor1.dat", join(zelcor1_records(), "\n"));
  EXPECT_RUN_ERROR(coef(), 'F', 6501, Op::read);
  EXPECT_EQ(dir_.read("zelcor2.dat"), "");
}

TEST_F(Coef, ZeroMassEndsTheRunAtTheConversion) {
  struct Case {
    const char* hform;
    int code;
  };
  const Case cases[] = {{"-1000.0", 6103}, {"0.0", 6101}};  // x/0 divides by zero, 0/0 invalid
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hform);
    reset_varia();
    std::vector<std::string> one = zelcor1_records();
    one[block1(3) + 2] = "0.0";
    one[block1(3) + 20] = c.hform;
    dir_.write("zelcor1.dat", join(one, "\n"));
    EXPECT_RUN_ERROR(coef(), 'M', c.code, Op::math);
    expect_file_values(2, 0);
    EXPECT_EQ(acoef(3, 7, 2), a_code(3, 7, 2));  // the block was read before the conversion
    EXPECT_EQ(massa(4), 0.0);
    EXPECT_FALSE(std::filesystem::exists("zelcor2.dat"));
  }
}

TEST_F(Coef, ExampleFilesGiveThePublishedValues) {
  const std::filesystem::path examples = std::filesystem::path(ZELCOR_SOURCE_DIR) / "examples";
  for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
    std::filesystem::copy_file(examples / name, dir_.path() / name);
  coef();

  const test_support::Published p = test_support::read_published();
  const char* species[] = {"H2O", "O2", "H2", "H", "O", "OH", "H2O(l)"};
  for (int i = 1; i <= 7; ++i) {
    const std::string s = species[i - 1];
    SCOPED_TRACE(s);
    ASSERT_EQ(p.mass.count(s), 1u);
    EXPECT_EQ(massa(i), p.mass.at(s));
    // The file holds the fit's own h(298.15 K)/R in full; the published table, to four
    // decimals.
    const std::vector<double>& low = p.fit.at("thermo " + s + " 2");
    Caloric lower{};
    std::copy(low.begin(), low.end(), lower.begin());
    const double h298 = h_r(lower, 298.15);
    EXPECT_EQ(hform(i), h298 * 8314.51 / p.mass.at(s));
    EXPECT_NEAR(h298, p.hform.at(s), 0.5e-4);
    for (int f = 1; f <= 2; ++f) {
      const std::vector<double>& a = p.fit.at("thermo " + s + " " + std::to_string(f));
      ASSERT_EQ(a.size(), 7u);
      for (int n = 1; n <= 7; ++n) EXPECT_EQ(acoef(i, n, f), a[n - 1]) << n << " " << f;
      if (i == 7) continue;
      const std::vector<double>& v = p.fit.at("visc " + s + " " + std::to_string(f));
      const std::vector<double>& c = p.fit.at("cond " + s + " " + std::to_string(f));
      ASSERT_EQ(v.size(), 4u);
      ASSERT_EQ(c.size(), 4u);
      for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(micoef(i, n, f), v[n - 1]) << n << " " << f;
        EXPECT_EQ(kcoef(i, n, f), c[n - 1]) << n << " " << f;
      }
    }
  }
  EXPECT_EQ(hform(1), -0x1.99a62d9a69096p+23);  // -29084.81675019878 K, product first
}

TEST_F(Coef, FormationEnthalpyIsTheProductThenTheDivision) {
  const std::filesystem::path reports =
      std::filesystem::path(ZELCOR_SOURCE_DIR) / "tests/data/reports";
  for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
    std::filesystem::copy_file(reports / name, dir_.path() / name);
  coef();
  // -29084.8168 K: both other orders give another last bit here.
  EXPECT_EQ(hform(1), -0x1.99a62da62daa4p+23);
}

}  // namespace
