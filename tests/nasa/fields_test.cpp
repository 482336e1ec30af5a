#include "nasa/fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace {

std::uint64_t bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// clang-format off
struct Read { const char* field; double value; };
constexpr Read kReadable[] = {
    {" 0.60916180E 00",  0x1.37e40e31f1ea9p-1},   // a blank for the exponent's plus sign
    {"-0.52244847E 02",  -0x1.a1f572580c309p+5},
    {"-2.98858938E+04",  -0x1.d2f793404ea4bp+14},
    {"     1.5D3     ",  0x1.77p+10},
    {"1.5d+3",           0x1.77p+10},
    {"1.5+3",            0x1.77p+10},              // the exponent without its letter
    {"15000-1",          0x1.77p+10},
    {"+.5",              0x1.0p-1},
    {"5.E-1",            0x1.0p-1},
    {"1.0E-3",           0x1.0624dd2f1a9fcp-10},
    {"-0.0",             -0.0},
    {"4.9E-324",         0x0.0000000000001p-1022},
};
constexpr const char* kUnreadable[] = {
    "", "               ", ".", "-", "E5", "1.5E", "1.5E+", "1.5x", "1.2 3", "0 2.97318329E-0",
    "2.97318329E-O3", "1..5", "1.5E3.0", "--1", "1e999", "0x10", "1,5",
};
// clang-format on

TEST(Fields, FortranRealFields) {
  for (const Read& c : kReadable) {
    SCOPED_TRACE(c.field);
    const std::optional<double> v = nasa::read_real(c.field);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(bits(*v), bits(c.value));
  }
  for (const char* field : kUnreadable) {
    SCOPED_TRACE(field);
    EXPECT_EQ(nasa::read_real(field), std::nullopt);
  }
}

TEST(Fields, RecordsAndColumns) {
  EXPECT_EQ(nasa::records("a\r\nbb\n\nc\rjunk\nlast"),
            (std::vector<std::string_view>{"a", "bb", "", "c", "last"}));
  EXPECT_EQ(nasa::records("a\n"), (std::vector<std::string_view>{"a"}));
  EXPECT_EQ(nasa::columns("abcdef", 2, 3), "bcd");
  EXPECT_EQ(nasa::columns("abcdef", 5, 15), "ef");  // a line shorter than its last field
  EXPECT_EQ(nasa::columns("abc", 80, 1), "");
}

// clang-format off
struct Write { double value; nasa::Style style; const char* field; bool exact; };
const Write kWritten[] = {
    {0x1.56a92d4ae6d91p+1,  nasa::Style::one_point,  " 2.67703787E+00", true},
    {-0x1.d2f793404ea4bp+14, nasa::Style::one_point, "-2.98858938E+04", true},
    {0.0,                   nasa::Style::one_point,  " 0.00000000E+00", true},
    {-0.0,                  nasa::Style::one_point,  "-0.00000000E+00", true},
    {0x1.56a92d4d0c9a9p+1,  nasa::Style::one_point,  "2.677037871E+00", true},   // touches
    {-0x1.c673446a718dep+14, nasa::Style::one_point, " -29084.8168123", true},   // fixed point
    {0x1.9e40930262905p-17, nasa::Style::one_point,  ".123456789012-4", true},   // no letter
    {0x1.7e43c8800759cp+996, nasa::Style::one_point, "1.00000000E+300", true},
    {0x1.0019a23d8216ap-1,  nasa::Style::zero_point, " 0.50019557E+00", true},
    {-0x1.5c9060fe47992p+9, nasa::Style::zero_point, "-0.69712796E+03", true},
    {0.0,                   nasa::Style::zero_point, " 0.00000000E+00", true},
    // 17 significant digits cannot stand in 15 columns: the nearest that fits.
    {0x1.3333333333334p-2,  nasa::Style::one_point,  ".30000000000000", false},
};
// clang-format on

TEST(Fields, FifteenColumnsThatReadBack) {
  for (const Write& c : kWritten) {
    SCOPED_TRACE(c.field);
    bool exact = !c.exact;
    const std::string field = nasa::e15(c.value, exact, c.style);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(exact, c.exact);
    ASSERT_LE(field.size(), 15u);
    if (c.exact) {
      EXPECT_EQ(bits(*nasa::read_real(field)), bits(c.value));
    }
  }
}

// Any double that a 15-column field gave is written back in 15 columns to the same double.
TEST(Fields, EveryValueReadFromFifteenColumnsIsWrittenBackExactly) {
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<int> digit(0, 9), count(1, 14), exponent(-40, 40), form(0, 3);
  for (int n = 0; n < 20000; ++n) {
    std::string digits;
    const int k = count(random);
    digits += static_cast<char>('1' + digit(random) % 9);
    for (int d = 1; d < k; ++d) digits += static_cast<char>('0' + digit(random));
    const bool negative = (n & 1) != 0;
    const int e = exponent(random);
    std::string text = negative ? "-" : "";
    const std::string sign = e < 0 ? "-" : "+";
    const std::string magnitude = std::to_string(e < 0 ? -e : e);
    const int f = form(random);
    if (f == 0) text += digits.substr(0, 1) + "." + digits.substr(1) + "E" + sign + magnitude;
    if (f == 1) text += "." + digits + sign + magnitude;  // the most digits 15 columns hold
    if (f == 2) text += digits + ".D" + sign + magnitude;
    if (f == 3) {  // fixed point, anywhere among the digits or before them
      const auto at = static_cast<std::size_t>(e + 40) % (digits.size() + 1);
      text += digits.substr(0, at) + "." + digits.substr(at);
    }
    if (text.size() > 15) continue;
    SCOPED_TRACE(text);
    const double v = *nasa::read_real(text);
    for (const nasa::Style style : {nasa::Style::one_point, nasa::Style::zero_point}) {
      bool exact = false;
      const std::string field = nasa::e15(v, exact, style);
      ASSERT_TRUE(exact) << field;
      ASSERT_EQ(field.size(), 15u);
      ASSERT_EQ(bits(*nasa::read_real(field)), bits(v)) << field;
    }
  }
}

TEST(Fields, ShortestAndPrintable) {
  EXPECT_EQ(nasa::shortest(1000.0), "1000");
  EXPECT_EQ(nasa::shortest(273.15), "273.15");
  EXPECT_EQ(nasa::shortest(373.2), "373.2");
  EXPECT_EQ(nasa::printable("a\tb\x7f"
                            "c"),
            "a b c");
}

// The columns of the temperatures: padded on their side, a wider text never cut; a fixed-point
// value as long as the largest double is written whole.
TEST(Fields, JustifiedAndFixedPoint) {
  EXPECT_EQ(nasa::right("1000.000", 10), "  1000.000");
  EXPECT_EQ(nasa::left("H2O", 6), "H2O   ");
  EXPECT_EQ(nasa::right("12345", 3), "12345");
  EXPECT_EQ(nasa::left("12345", 3), "12345");
  EXPECT_EQ(nasa::fixed(273.15, 3), "273.150");
  EXPECT_EQ(nasa::fixed(373.25, 1), "373.2");  // an exact tie: to even
  const std::string largest = nasa::fixed(0x1.fffffffffffffp+1023, 3);
  EXPECT_EQ(largest.size(), 313u);
  EXPECT_TRUE(largest.starts_with("17976931348623157")) << largest;
  EXPECT_TRUE(largest.ends_with(".000")) << largest;
  EXPECT_EQ(nasa::fixed(-0x1.fffffffffffffp+1023, 0).size(), 310u);
}

}  // namespace
