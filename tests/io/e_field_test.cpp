#include "io/e_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using io::render_e;
using io::render_i;

double bits(std::uint64_t b) {
  return std::bit_cast<double>(b);
}
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ECase {
  double value;
  int w, d, k;
  const char* field;
};

// clang-format off
const ECase kExponent[] = {
    {12345.678,         13, 5, 1, "  1.23457E+04"},
    {-0.00123456789,    13, 5, 1, " -1.23457E-03"},
    {8314.51,           13, 5, 1, "  8.31451E+03"},
    {300.0,             12, 4, 1, "  3.0000E+02"},
    {0.0,               13, 5, 1, "  0.00000E+00"},
    {-0.0,              13, 5, 1, "  0.00000E+00"},   // no sign on negative zero
    {1.0e-150,          13, 5, 1, "  1.00000-150"},   // three exponent digits: no letter
    {1.5e300,           13, 5, 1, "  1.50000+300"},
    {-2.5e-200,         13, 5, 1, " -2.50000-200"},
    {99999.95,          12, 4, 1, "  1.0000E+05"},    // below the tie, but 17 digits reach it
    {99999.95,          13, 5, 1, "  9.99999E+04"},
    {0.1234565,         13, 5, 1, "  1.23457E-01"},   // one correct rounding would give 1.23456
    {9.9999999999999995e22, 13, 5, 1, "  1.00000E+23"},
    {4.9406564584124654e-324, 13, 5, 1, "  4.94066-324"},
    {1.7976931348623157e308,  13, 5, 1, "  1.79769+308"},
    {-1.0,              12, 5, 1, "-1.00000E+00"},    // d + 7 characters with the sign
    {-1.0,              11, 5, 1, "***********"},
    {1.0,               10, 5, 1, "**********"},      // d + 6 without it
    {1.0e100,           13, 5, 1, "  1.00000+100"},
    {9.99999e99,        13, 5, 1, "  9.99999E+99"},
    {9.9999999e99,      13, 5, 1, "  1.00000+100"},   // the carry crosses to three digits
    {12345.678,         13, 5, 0, "   .12346E+05"},
    {12345.678,         13, 5, -2, "   .00123E+07"},
    {12345.678,         13, 5, 2, "  12.3457E+03"},
    {12345.678,         12, 4, 5, "  12346.E+00"},    // k = d + 1: no digit after the point
    {12345.678,         12, 4, 6, "************"},    // k > d + 1 cannot be shown
    {12345.678,         12, 4, -5, "************"},   // nor k < -d
    {12345.678,          7, 0, 1, " 1.E+04"},
    {0.3,                6, 0, 0, "0.E+00"},          // no digit at all: one 0 before the point
    {5.0,                6, 0, 0, "0.E+02"},          // the dropped 5 carries into the exponent
    {0.0,               12, 5, 0, "  .00000E+00"},
    {0.1,               25, 17, 1, "  1.00000000000000000E-01"},  // 16 digits at most, then zeros
    {1.0 / 3.0,         25, 17, 1, "  3.33333333333333300E-01"},
    {kInf,              13, 5, 1, "1#INF........"},
    {-kInf,             13, 5, 1, "1#INF........"},
    {kInf,               3, 5, 1, "1#I"},             // cut at w
    {bits(0x7ff0000000000001), 13, 5, 1, "1#SNAN......."},
    {bits(0xfff4000000000000), 13, 5, 1, "1#SNAN......."},
    {bits(0xfff8000000000000), 13, 5, 1, "1#IND........"},  // the NaN of an invalid operation
    {bits(0x7ff8000000000000), 13, 5, 1, "1#QNAN......."},
    {bits(0xfff8000000000001), 13, 5, 1, "1#QNAN......."},
    {bits(0xfff8000000000000),  4, 5, 1, "1#IN"},
};
// clang-format on

TEST(EField, Cases) {
  for (const ECase& c : kExponent) {
    SCOPED_TRACE(std::to_string(c.value) + " E" + std::to_string(c.w) + "." + std::to_string(c.d) +
                 " k=" + std::to_string(c.k));
    EXPECT_EQ(render_e(c.value, c.w, c.d, c.k), c.field);
  }
}

TEST(IField, Cases) {
  struct Case {
    std::int32_t value;
    int w;
    const char* field;
  };
  // clang-format off
  const Case cases[] = {
      {100, 6, "   100"},      {0, 6, "     0"},        {-12345, 6, "-12345"},
      {1234567, 6, "******"},  {999999, 6, "999999"},   {-100000, 6, "******"},
      {INT32_MIN, 11, "-2147483648"},  {INT32_MIN, 12, " -2147483648"},
      {INT32_MAX, 9, "*********"},     {7, 1, "7"},     {-7, 1, "*"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(render_i(c.value, c.w), c.field);
  }
}

// ---- The slow, exact reference: the decimal expansion of the double by big integers. ----

using Big = std::vector<std::uint32_t>;  // little-endian

void mul_small(Big& b, std::uint32_t f) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : b) {
    const std::uint64_t t = std::uint64_t{limb} * f + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry) b.push_back(static_cast<std::uint32_t>(carry));
}

std::string to_decimal(Big b) {
  std::string out;
  while (!(b.size() == 1 && b[0] == 0)) {
    std::uint64_t rest = 0;
    for (std::size_t i = b.size(); i-- > 0;) {
      const std::uint64_t t = (rest << 32) | b[i];
      b[i] = static_cast<std::uint32_t>(t / 1000000000u);
      rest = t % 1000000000u;
    }
    while (b.size() > 1 && b.back() == 0) b.pop_back();
    for (int i = 0; i < 9; ++i, rest /= 10)
      out.insert(out.begin(), static_cast<char>('0' + rest % 10));
  }
  return out.erase(0, out.find_first_not_of('0'));
}

struct Decimal {
  std::string digits;  // no leading or trailing zeros
  int x;               // the value is 0.digits x 10^x
};

// v = mant 2^e exactly; for e < 0 that is mant 5^-e / 10^-e.
Decimal exact(double v) {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(std::fabs(v));
  const int biased = static_cast<int>(b >> 52);
  std::uint64_t mant = b & ((std::uint64_t{1} << 52) - 1);
  int e = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) mant |= std::uint64_t{1} << 52;
  Big n{static_cast<std::uint32_t>(mant), static_cast<std::uint32_t>(mant >> 32)};
  if (n.back() == 0) n.pop_back();
  int point = 0;  // decimal digits after the point
  for (; e >= 31; e -= 31) mul_small(n, 1u << 31);
  for (; e > 0; --e) mul_small(n, 2);
  for (; e <= -13; e += 13, point += 13) mul_small(n, 1220703125u);  // 5^13
  for (; e < 0; ++e, ++point) mul_small(n, 5);
  Decimal d{to_decimal(n), 0};
  d.x = static_cast<int>(d.digits.size()) - point;
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// Half up on the string to m digits: a dropped 5 to 9 carries; all nines become 1 and zeros.
void round_to(std::string& s, int& x, std::size_t m) {
  if (s.size() <= m) return;
  const bool up = s[m] >= '5';
  s.resize(m);
  if (!up) return;
  std::size_t i = m;
  while (i > 0 && s[i - 1] == '9') s[--i] = '0';
  if (i > 0) {
    ++s[i - 1];
    return;
  }
  s = "1" + s;
  ++x;
}

// The shown digits (m of them) and the exponent, as the two roundings define them.
Decimal reference_digits(const Decimal& exact_value, int m) {
  Decimal d = exact_value;
  round_to(d.digits, d.x, 17);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  round_to(d.digits, d.x, static_cast<std::size_t>(m));
  d.digits.resize(static_cast<std::size_t>(m), '0');
  return d;
}

std::string reference_field(double v, const Decimal& exact_value, int w, int d, int k) {
  const int n = k > 0 ? d + 1 : d + k;
  if (k > d + 1 || n < 0) return std::string(static_cast<std::size_t>(w), '*');
  const int m = std::min(n, 16);
  Decimal r{std::string(static_cast<std::size_t>(m), '0'), k};
  if (v != 0) r = reference_digits(exact_value, m);
  std::string shown = r.digits + std::string(static_cast<std::size_t>(n - m), '0');
  std::string text = v < 0 ? "-" : "";
  if (k > 0) {
    text += shown.substr(0, static_cast<std::size_t>(k)) + "." +
            shown.substr(static_cast<std::size_t>(k));
  } else {
    text +=
        (k == 0 && n == 0 ? "0." : ".") + std::string(static_cast<std::size_t>(-k), '0') + shown;
  }
  const int e = r.x - k;
  const std::string mag = std::to_string(std::abs(e));
  const std::string sign = e < 0 ? "-" : "+";
  text += std::abs(e) <= 99 ? "E" + sign + std::string(2 - mag.size(), '0') + mag
                            : sign + std::string(3 - mag.size(), '0') + mag;
  if (text.size() > static_cast<std::size_t>(w))
    return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

double parse(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Random doubles over every exponent and both signs, values like the tables', and the cases
// that sit on a rounding boundary of either rounding.
std::vector<double> differential_values() {
  std::mt19937_64 rng(20261218);
  std::vector<double> v;
  const auto with_neighbours = [&](double x, int steps) {
    for (int i = 0; i < steps; ++i) x = std::nextafter(x, 0.0);
    for (int i = 0; i <= 2 * steps; ++i, x = std::nextafter(x, kInf)) {
      v.push_back(x);
      v.push_back(-x);
    }
  };
  for (int i = 0; i < 10000; ++i) {
    const double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) v.push_back(x);
  }
  std::uniform_real_distribution<double> decades(-8.0, 9.0);
  for (int i = 0; i < 5000; ++i) v.push_back((i % 2 ? -1 : 1) * std::pow(10.0, decades(rng)));
  // Decimal ties at digit 2 to 17 (0.1234565, 99999.95 and their kind), at every exponent.
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (int digits = 1; digits <= 16; ++digits) {
    for (int i = 0; i < 150; ++i) {
      std::string s = std::to_string(rng() % 9 + 1);
      for (int j = 1; j < digits; ++j) s += static_cast<char>('0' + (i % 7 == 0 ? 9 : rng() % 10));
      with_neighbours(parse(s + "5e" + std::to_string(exponent(rng))), 2);
    }
  }
  // Doubles whose exact value has 18 digits ending in 5: the 17-digit ties, mant 2^-j with
  // mant 5^j of 18 digits. Rounding to nearest-even would treat half of them the other way.
  for (int j = 2; j <= 24; ++j) {
    const double lo = std::ceil(1e17 / std::pow(5.0, j));
    const double hi = std::min(1e18 / std::pow(5.0, j), 9007199254740991.0);
    for (int i = 0; i < 100 && lo < hi; ++i) {
      const auto mant =
          static_cast<std::uint64_t>(lo + std::fmod(static_cast<double>(rng() >> 11), hi - lo)) | 1;
      const double x = std::ldexp(static_cast<double>(mant), -j);
      v.push_back(x);
      v.push_back(-x);
    }
  }
  for (int e = -323; e <= 308; ++e) with_neighbours(parse("1e" + std::to_string(e)), 3);
  with_neighbours(std::numeric_limits<double>::denorm_min(), 0);
  with_neighbours(std::numeric_limits<double>::min(), 3);
  with_neighbours(std::nextafter(std::numeric_limits<double>::max(), 0.0), 1);
  return v;
}

struct Sample {
  double value;
  Decimal exact;
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = [] {
    std::vector<Sample> s;
    for (const double x : differential_values()) s.push_back({x, exact(x)});
    return s;
  }();
  return all;
}

void expect_digits_agree(io::Digits (*digits)(double, int)) {
  int failures = 0;
  for (const Sample& s : samples()) {
    if (s.value <= 0) continue;
    for (int m = 0; m <= 16; ++m) {
      const Decimal r = reference_digits(s.exact, m);
      const io::Digits got = digits(s.value, m);
      const std::uint64_t want = m == 0 ? 0 : std::stoull(r.digits);
      if ((got.value != want || got.x != r.x) && ++failures <= 20)
        ADD_FAILURE() << std::hexfloat << s.value << " m=" << m << ": got " << got.value
                      << " x=" << got.x << ", want " << r.digits << " x=" << r.x;
    }
  }
}

TEST(EField, DigitsAgreeWithTheExactExpansion) {
  expect_digits_agree(io::e_digits);
}
TEST(EField, ExactTierAgreesWithTheExactExpansion) {
  expect_digits_agree(io::detail::exact_digits);
}

// The fast tier alone on the random doubles: whatever it gives is right, and it gives the digits
// of nearly every value (a tier that always declined would pass the first check alone).
TEST(EField, FastTierAgreesWithTheExactExpansionWhereItAnswers) {
  int failures = 0;
  long asked = 0, answered = 0;
  for (const Sample& s : samples()) {
    if (s.value <= 0) continue;
    for (int m = 1; m <= 9; ++m) {
      io::Digits got{0, 0};
      const bool answers = io::detail::fast_digits(s.value, m, got);
      ++asked;
      answered += answers;
      if (!answers) continue;
      const Decimal r = reference_digits(s.exact, m);
      if ((got.value != std::stoull(r.digits) || got.x != r.x) && ++failures <= 20)
        ADD_FAILURE() << std::hexfloat << s.value << " m=" << m << ": got " << got.value
                      << " x=" << got.x << ", want " << r.digits << " x=" << r.x;
    }
  }
  EXPECT_GT(answered, asked * 95 / 100);
}

// Rows on the boundaries of either tier, each tier run alone against the big-integer expansion.
// `fast` is whether the fast tier gives the digits for these m: near a rounding point (within
// its error window) it must decline, just outside the window it must not.
struct TierRow {
  double value;
  int m;
  bool fast;
  const char* why;
};
// clang-format off
const TierRow kTierRows[] = {
    {0.1234565,                   6, false, "17 digits make a tie at digit 7"},
    {99999.95,                    5, true,  "the carry raises the exponent"},
    {99999.95,                    6, false, "stored just below the tie at digit 7"},
    {0x1.03af356a0bbc5p+50,       9, true,  "1142104108052209.25: a tie at the 17th digit"},
    {0x1.dface5541983ap+48,       9, true,  "527408651573635.625: a tie at the 17th digit"},
    {0x1.d7ecde8f59d98p+45,       9, true,  "64860915362619.1875: a tie at the 17th digit"},
    {1.2345650000000003,          6, false, "a unit in the last place past the tie: inside"},
    {1.2345649999999997,          6, false, "a unit in the last place before it: inside"},
    {1.23456500000001,            6, true,  "1e-9 of a digit past the tie: just outside"},
    {1.23456499999999,            6, true,  "1e-9 of a digit before the tie: just outside"},
    {123456785.0,                 8, false, "an exact tie, at eight digits"},
    {123456785.5,                 9, false, "an exact half at nine digits, the widest window"},
    {123456785.25,                9, true,  "nine digits, a quarter from the tie"},
    {9.99999995,                  8, false, "a tie that carries into the exponent"},
    {9.9999999,                   8, true,  "just below the carry"},
    {9.9999999e99,                6, true,  "the carry crosses to three exponent digits"},
    {1.0e-5,                      6, true,  "exponent E-04"},
    {1.0e5,                       6, true,  "exponent E+06"},
    {9.99999e98,                  6, true,  "exponent E+99"},
    {1.0e-100,                    6, true,  "exponent -99"},
    {1.0e100,                     6, true,  "exponent +101"},
    {1.5e-290,                    6, true,  "the lowest powers of ten in the common table"},
    {1.5e-295,                    5, true,  "at the common table's end, 10^300"},
    {1.5e-295,                    6, true,  "one past it: the value scaled by 2^128 first"},
    {1.5e295,                     6, true,  "the highest powers in the common table"},
    {1.5e300,                     6, true,  "past them: the value scaled by 2^-128 first"},
    {1.0e-305,                    6, true,  "exponent -304"},
    {1.7976931348623157e308,      6, true,  "the largest double"},
    {1.7976931348623157e308,      9, true,  "the largest double, nine digits"},
    {2.2250738585072014e-308,     6, true,  "the smallest normal double"},
    {2.2250738585072009e-308,     6, true,  "the largest subnormal"},
    {4.9406564584124654e-324,     6, true,  "the smallest subnormal"},
    {4.9406564584124654e-324,     9, true,  "the smallest subnormal, nine digits"},
    {0x1.23456789abcdep-1030,     9, true,  "a subnormal with all its bits"},
    {1.0,                         1, true,  "one digit"},
    {0.95,                        1, false, "a tie at the only digit"},
    {8314.51,                     6, true,  "the gas constant"},
};
// clang-format on

TEST(EField, EachTierAloneOnTheBoundaryRows) {
  for (const TierRow& row : kTierRows) {
    SCOPED_TRACE(std::string(row.why) + " m=" + std::to_string(row.m));
    const Decimal r = reference_digits(exact(row.value), row.m);
    const io::Digits want{std::stoull(r.digits), r.x};
    const io::Digits slow = io::detail::exact_digits(row.value, row.m);
    EXPECT_EQ(slow.value, want.value);
    EXPECT_EQ(slow.x, want.x);
    io::Digits fast{0, 0};
    EXPECT_EQ(io::detail::fast_digits(row.value, row.m, fast), row.fast);
    if (row.fast) {
      EXPECT_EQ(fast.value, want.value);
      EXPECT_EQ(fast.x, want.x);
    }
    for (int m = 0; m <= 16; ++m) {  // the exact tier at every digit count
      const Decimal rm = reference_digits(exact(row.value), m);
      const io::Digits got = io::detail::exact_digits(row.value, m);
      EXPECT_EQ(got.value, m == 0 ? 0 : std::stoull(rm.digits)) << "m=" << m;
      EXPECT_EQ(got.x, rm.x) << "m=" << m;
    }
  }
}

TEST(EField, FieldsAgreeWithTheExactExpansion) {
  struct Layout {
    int w, d, k;
  };
  const Layout layouts[] = {{13, 5, 1}, {12, 4, 1},  {13, 5, 0}, {14, 5, -2}, {12, 4, 2},
                            {12, 4, 5}, {26, 17, 1}, {9, 5, 1},  {6, 0, 0},   {10, 3, -3}};
  int failures = 0;
  for (const Sample& s : samples()) {
    for (const Layout& l : layouts) {
      const std::string want = reference_field(s.value, s.exact, l.w, l.d, l.k);
      const std::string got = render_e(s.value, l.w, l.d, l.k);
      if (got != want && ++failures <= 20)
        ADD_FAILURE() << std::hexfloat << s.value << " E" << l.w << "." << l.d << " k=" << l.k
                      << ": got \"" << got << "\", want \"" << want << "\"";
    }
  }
}

}  // namespace
