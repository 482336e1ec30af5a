// The eight reports of a run, byte for byte. The expected files come from the second
// implementation in tests/reference (the tables computed in the same order of operations, the
// fields rendered from the exact decimal value of each double); their layout was checked by hand:
// line numbers, columns of the labels and fields, no trailing blanks, CR LF, Windows-1252 bytes.

#include "escreve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calculo.h"
#include "coef.h"
#include "dados.h"
#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/report_fixture.h"
#include "support/run_support.h"
#include "sys/blocks.h"
#include "varia.h"
#include "zelcor.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixture = test_support::kReportFixture;

using run_support::read_file;
using run_support::write_file;

// A fresh working directory holding the fixture's inputs, for the length of one test.
class Reports : public test_support::ReportFixture {
 protected:
  void run() { work(); }
  static int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

// Whatever the folder holds under the reports' names, each report holds exactly its new lines.
TEST_F(Reports, EveryReportMatchesByteForByte) {
  struct Before {
    const char* what;
    std::optional<std::string> old;  // what each report held before; none: no report
  };
  const Before kBefore[] = {{"no reports", std::nullopt},
                            {"longer old reports", std::string(100000, 'x')},
                            {"empty old reports", std::string()}};
  for (const Before& b : kBefore) {
    SCOPED_TRACE(b.what);
    for (int n = 1; n <= 8; ++n) {
      const std::string name = "saida" + std::to_string(n) + ".dat";
      if (b.old) write_file(name, *b.old);
      if (!b.old) fs::remove(name);
    }
    reset_varia();
    run();
    for (int n = 1; n <= 8; ++n) {
      const std::string name = "saida" + std::to_string(n) + ".dat";
      SCOPED_TRACE(name);
      EXPECT_EQ(read_file(name), read_file(kFixture / "expected" / name));
    }
    EXPECT_EQ(lines(read_file("saida1.dat")), 84 + 7 * 3);
  }
}

TEST_F(Reports, SummaryBytesAndColumns) {
  run();
  const std::string text = read_file("saida1.dat");
  // The accented letters are single Windows-1252 bytes.
  EXPECT_NE(text.find("      3 = N\xFAmero de pontos a calcular\r\n"), std::string::npos);
  EXPECT_NE(text.find("  8.0000E+02 = Temperatura do in\xED"
                      "cio da faixa (K)\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("  1.2000E+03 = Temperatura do final da faixa  (K)\r\n"), std::string::npos);
  EXPECT_NE(text.find("  8.31451E+03 = Constante universal dos gases (J/kmol.K)\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n                    ENTALPIA DE FORMA\xC7\xC3O (J/kg)\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n  T (K)        H2O          O2           H2           H            O"
                      "            OH           H2O(l)\r\n"),
            std::string::npos);
  // No line ends with a blank, and every line ends with CR LF.
  EXPECT_EQ(text.find(" \r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
}

TEST_F(Reports, NoPointsGiveHeadingsOnlyAndLeaveTableReportsAlone) {
  for (const char* count : {"0", "-5"}) {
    SCOPED_TRACE(count);
    write_file("dados.dat", std::string(count) + "\r\n300.0\r\n3000.0\r\n");
    write_file("saida2.dat", "an old table report\r\n");
    fs::remove("saida3.dat");
    run();
    const std::string text = read_file("saida1.dat");
    EXPECT_EQ(lines(text), 84);
    EXPECT_NE(text.find("     " + std::string(count) + " = N\xFAmero"), std::string::npos);
    EXPECT_EQ(read_file("saida2.dat"), "an old table report\r\n");  // opened and closed, no line
    EXPECT_TRUE(fs::exists("saida3.dat"));
    EXPECT_EQ(fs::file_size("saida3.dat"), 0u);
    reset_varia();
  }
}

// Each value lies so near a rounding boundary of E13.5 that any other order of the operations
// shows another last digit: the mass and the power of ten multiplied first, the power before the
// mass, a division by 1e6 or 1000, the enthalpy's difference taken after the products (worked out
// with the second implementation's field renderer).
TEST_F(Reports, MolarConversionsInTheirOrder) {
  write_file("dados.dat", "1\r\n500.0\r\n500.0\r\n");
  run();
  massa(1) = 18.01528;
  hform(1) = -10592458.324026585;
  npontos = 1;
  create_tables();
  temp(1) = 500.0;
  h(1, 1) = 475466320.66802907;
  s(1, 1) = -2022530.3187072305;
  g(1, 1) = 518971.395393244;
  cp(1, 1) = -2022530.3187072305;  // the same product as the entropy's
  escreve();
  EXPECT_EQ(read_file("saida2.dat").substr(0, 26), "  5.00000E+02  8.75648E+03");
  EXPECT_EQ(read_file("saida3.dat").substr(0, 26), "  5.00000E+02 -3.64365E+04");
  EXPECT_EQ(read_file("saida4.dat").substr(0, 26), "  5.00000E+02  9.34941E+00");
  EXPECT_EQ(read_file("saida5.dat").substr(0, 26), "  5.00000E+02 -3.64365E+04");
  // The section of saida1.dat shows the table value itself.
  EXPECT_NE(read_file("saida1.dat").find("  5.00000E+02  4.75466E+08"), std::string::npos);
}

TEST_F(Reports, OverflowingMolarValueEndsTheRun) {
  write_file("dados.dat", "1\r\n500.0\r\n500.0\r\n");
  run();
  npontos = 1;
  create_tables();
  massa(1) = 1.0e300;
  temp(1) = 500.0;
  h(1, 1) = 1.0e300;
  EXPECT_EQ(RUN_ERROR_OF(escreve()).code(), 6104);
}

// The eight reports, and the report of the run's end ("" for none), from escreve on `threads`
// threads over the tables of `points` points, with one enthalpy set to overflow its molar value
// at point `bad` (none for 0).
struct Written {
  std::vector<std::string> files;
  std::string report;
};
Written escreve_on(int threads, std::int32_t points, std::int32_t bad) {
  reset_varia();
  sys::set_worker_threads(threads);
  write_file("dados.dat", std::to_string(points) + "\r\n300.0\r\n3000.0\r\n");
  for (int n = 1; n <= 8; ++n) write_file("saida" + std::to_string(n) + ".dat", "old\r\n");
  dados();
  create_tables();
  coef();
  calculo();
  if (bad > 0) h(3, bad) = 1.0e308;  // times the mass of H2: an overflow in saida2.dat
  Written out;
  if (const std::optional<RunError> e = test_support::run_error_if_any([] { escreve(); }))
    out.report = failure_text(*e);
  for (int n = 1; n <= 8; ++n) out.files.push_back(read_file("saida" + std::to_string(n) + ".dat"));
  return out;
}

TEST_F(Reports, BlocksOnSeveralThreadsWriteWhatOneThreadWrites) {
  // Several blocks of points; then a fault in a later block, which leaves saida1.dat with the
  // section line of its point, saida2.dat with the lines before it, and the later reports old.
  for (const std::int32_t bad : {0, 4500}) {
    SCOPED_TRACE(bad);
    const Written one = escreve_on(1, 5000, bad);
    const Written four = escreve_on(4, 5000, bad);
    EXPECT_EQ(four.report, one.report);
    EXPECT_TRUE(four.files == one.files);
    EXPECT_EQ(lines(four.files[0]), bad == 0 ? 84 + 7 * 5000 : 42 + 6 + 4500);
    EXPECT_EQ(lines(four.files[1]), bad == 0 ? 5000 : 4499);
  }
  EXPECT_EQ(
      escreve_on(4, 5000, 4500).report,
      "M6104: MATH\n- floating-point error: overflow at point 4500, T = 2729.9459891978395 K, "
      "enthalpy of H2");
}

}  // namespace
