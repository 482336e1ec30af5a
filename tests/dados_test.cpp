#include "dados.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "run_error.h"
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
    std::optional<RunError> failure;
    try {
      dados();
    } catch (const RunError& e) {
      failure = e;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), 'F');
    EXPECT_EQ(failure->op(), Op::read);
    EXPECT_EQ(failure->code(), c.code);
  }
}

TEST_F(Dados, MissingFileIsLeftEmpty) {
  std::optional<RunError> failure;
  try {
    dados();
  } catch (const RunError& e) {
    failure = e;
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code(), 6501);
  EXPECT_EQ(npontos, 0);
  ASSERT_TRUE(std::filesystem::is_regular_file("dados.dat"));
  EXPECT_EQ(dir_.read("dados.dat"), "");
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
