#include "dados.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/reader.h"
#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/scratch_dir.h"
#include "varia.h"

namespace {

class Dados : public ::testing::Test {
 protected:
  void SetUp() override { reset_varia(); }
  void TearDown() override { reset_varia(); }
  ScratchDir dir_;
};

struct Case {
  const char* what;
  const char* text;
  std::int32_t npontos;
  double tinicio;
  double tfinal;
};

// clang-format off
const Case kFiles[] = {
    {"CR LF",                       "20\r\n300.0\r\n3000.0\r\n",             20, 300.0, 3000.0},
    {"LF",                          "20\n300.0\n3000.0\n",                   20, 300.0, 3000.0},
    {"no LF on the last record",    "20\n300.0\n3000.0",                     20, 300.0, 3000.0},
    {"labels after the values",     "5  pontos\n250.5 K\n1.5d3 K, fim\n",    5,  250.5, 1500.0},
    {"second number on a record",   "20 30\n300.0 400.0\n3000.0\n",          20, 300.0, 3000.0},
    {"blank records before values", "\n 7\n\r\n\t\n-1.5\n\n0.25\n",           7,  -1.5,  0.25},
    {"the rest is never read",      "1\n2\n3\n'x' 1.5q (\n",                 1,  2.0,   3.0},
    {"accepted as they are",        "-3\n3000\n300\n",                       -3, 3000.0, 300.0},
};
// clang-format on

TEST_F(Dados, ReadsThreeValuesFromThreeRecords) {
  for (const Case& c : kFiles) {
    SCOPED_TRACE(c.what);
    reset_varia();
    dir_.write("dados.dat", c.text);
    dados();
    EXPECT_EQ(npontos, c.npontos);
    EXPECT_EQ(tinicio, c.tinicio);
    EXPECT_EQ(tfinal, c.tfinal);
    EXPECT_EQ(dir_.read("dados.dat"), c.text);  // reading changes nothing
  }
}

struct Bad {
  const char* what;
  const char* text;
  int code;
};

// clang-format off
const Bad kBadFiles[] = {
    {"empty file",                  "",                      6501},
    {"file ends before the third",  "20\n300.0\n",           6501},
    {"third record blank",          "20\n300.0\n  \n",       6501},
    {"points not an integer",       "20.0\n300.0\n3000.0\n", 6101},
    {"points beyond 32 bits",       "3000000000\n1\n2\n",    6100},
    {"temperature unreadable",      "20\n300.0K\n3000.0\n",  6103},
};
// clang-format on

TEST_F(Dados, FaultsEndTheRunWithTheirCode) {
  for (const Bad& c : kBadFiles) {
    SCOPED_TRACE(c.what);
    dir_.write("dados.dat", c.text);
    EXPECT_RUN_ERROR(dados(), 'F', c.code, Op::read);
  }
}

TEST_F(Dados, FaultsSayWhere) {
  struct Where {
    const char* text;
    const char* report;
  };
  // clang-format off
  const Where cases[] = {
      {"",                     "F6501: READ() - end of file: dados.dat is empty, where the number of points is read"},
      {"20\r\n300.0\r\n",      "F6501: READ() - end of file: dados.dat has 2 records, where the last temperature is read"},
      {"20\n 300.0 K\n3e\n",   "F6103: READ() - text unreadable as a real: \"3e\" in dados.dat, record 3, column 1, where the last temperature is read"},
      {"pontos\n",             "F6101: READ() - text unreadable as an integer: \"pontos\" in dados.dat, record 1, column 1, where the number of points is read; a label where a number is read: a record may be missing or doubled above it"},
      {"20\n\t x\"\x01\xe1\n", "F6103: READ() - text unreadable as a real: \"x\\\"\\x01\\xE1\" in dados.dat, record 2, column 3, where the first temperature is read; a label where a number is read: a record may be missing or doubled above it"},
  };
  // clang-format on
  for (const Where& c : cases) {
    SCOPED_TRACE(c.text);
    dir_.write("dados.dat", c.text);
    EXPECT_EQ(failure_text(RUN_ERROR_OF(dados())), c.report);
  }
}

TEST_F(Dados, MissingFileIsLeftEmpty) {
  const RunError e = RUN_ERROR_OF(dados());
  EXPECT_EQ(
      failure_text(e),
      "F6501: READ() - end of file: dados.dat is empty: the file did not exist and was created "
      "empty by this run, where the number of points is read");
  EXPECT_EQ(npontos, 0);
  ASSERT_TRUE(std::filesystem::is_regular_file("dados.dat"));
  EXPECT_EQ(dir_.read("dados.dat"), "");
}

TEST_F(Dados, ADecimalCommaIsReadAsTheRulesSayAndTold) {
  dir_.write("dados.dat", "20,5\n250,5 K\n3000.0, 1\n");
  dados();
  EXPECT_EQ(npontos, 20);
  EXPECT_EQ(tinicio, 250.0);
  EXPECT_EQ(tfinal, 3000.0);  // a comma before a blank is no decimal comma
  const std::vector<io::Warning>& w = dados_sources.warnings;
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(io::finding_line(w[0].place, "warning", w[0].text),
            "dados.dat:1:1: warning: a comma and digits right after the value: \"20,5\" is read "
            "as 20 (a decimal point is written \"20.5\")");
  EXPECT_EQ(io::finding_line(w[1].place, "warning", w[1].text),
            "dados.dat:2:1: warning: a comma and digits right after the value: \"250,5\" is read "
            "as 250 (a decimal point is written \"250.5\")");
}

TEST_F(Dados, ExampleFile) {
  std::filesystem::copy_file(std::filesystem::path(ZELCOR_SOURCE_DIR) / "examples/dados.dat",
                             dir_.path() / "dados.dat");
  dados();
  EXPECT_EQ(npontos, 20);
  EXPECT_EQ(tinicio, 300.0);
  EXPECT_EQ(tfinal, 3000.0);
}

}  // namespace
