// Fuzz target of the record writer: format texts generated within the format grammar from the
// fuzz input, with random integers and doubles (NaN, infinities and subnormals included), written
// into memory. A RunError is an expected outcome (an item of the wrong kind for its field); a
// crash, a hang, a sanitizer report or a broken invariant below is a finding.
//
// Invariants that hold for any correct writer:
// - every write request adds records that each end with CR LF, and no other CR or LF;
// - no record ends with a blank (the literal texts generated never end with one);
// - the same format with other letter case, blanks between its items and text after the
//   balancing parenthesis writes the same bytes (or fails with the same code);
// - Ew.d with scale factor 1 of a finite value is d + 6 characters (d + 7 when negative), right-
//   aligned in w columns or w asterisks, and reads back within half a unit of its last digit;
//   of NaN or an infinity it is exactly w characters beginning with "1#";
// - Iw is the decimal text of the value right-aligned, or w asterisks when it does not fit.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "io/record_writer.h"
#include "run_error.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

enum class Kinds { doubles, ints, mixed };

// One format in two spellings: the plain one, and one with other letter case, blanks outside the
// literal texts and text after the balancing parenthesis. Both must write the same records.
class FormatGen {
 public:
  FormatGen(FuzzedDataProvider& in, Kinds kinds) : in_(in), kinds_(kinds) {
    // Every exponent field has at least dmin_ digits after the point, and every scale factor k
    // keeps -dmin_ < k <= dmin_ + 1, so each field meets the rule -d < k <= d + 1.
    dmin_ = in_.ConsumeIntegralInRange(1, 6);
  }

  void generate() {
    open("(");
    list(0);
    close(")");
    if (in_.ConsumeBool()) variant_ += in_.ConsumeRandomLengthString(8);
  }
  const std::string& plain() const { return plain_; }
  const std::string& variant() const { return variant_; }

 private:
  void blanks() {
    if (in_.ConsumeIntegralInRange(0, 3) == 0)
      variant_ += std::string(in_.ConsumeIntegralInRange<std::size_t>(1, 3), ' ');
  }
  // A keyword or number outside quotes: random case, blanks between its characters.
  void token(const std::string& t) {
    plain_ += t;
    for (char c : t) {
      blanks();
      const bool lower = c >= 'A' && c <= 'Z' && in_.ConsumeBool();
      variant_ += lower ? static_cast<char>(c - 'A' + 'a') : c;
    }
    blanks();
  }
  void open(const char* t) { token(t); }
  void close(const char* t) { token(t); }
  void number(int n) { token(std::to_string(n)); }

  void list(int depth) {
    const int count = in_.ConsumeIntegralInRange(1, depth == 0 ? 8 : 4);
    for (int i = 0; i < count; ++i) {
      if (i > 0) token(",");
      item(depth);
    }
  }

  void literal() {
    // Printable ASCII and Windows-1252 letters; apostrophes doubled inside; never a last blank.
    std::string body;
    const int n = in_.ConsumeIntegralInRange(1, 12);
    for (int i = 0; i < n; ++i) {
      unsigned char c = in_.ConsumeIntegral<unsigned char>();
      if (c < 0x20 || c == 0x7f) c = static_cast<unsigned char>('a' + c % 26);
      body += static_cast<char>(c);
    }
    if (body.back() == ' ') body.back() = '.';
    std::string quoted = "'";
    for (char c : body) {
      quoted += c;
      if (c == '\'') quoted += '\'';
    }
    quoted += "'";
    plain_ += quoted;
    variant_ += quoted;  // the case and blanks of a literal are its own
    blanks();
  }

  bool exponent_field() {
    if (kinds_ == Kinds::doubles) return true;
    if (kinds_ == Kinds::ints) return false;
    return in_.ConsumeBool();
  }

  void item(int depth) {
    // Groups nest at most two deep, so that the repeats stay small.
    switch (in_.ConsumeIntegralInRange(0, depth < 2 ? 7 : 6)) {  // 7: a group
    case 0:
      token("/");
      break;
    case 1:
      if (in_.ConsumeBool()) {
        token("X");
        break;
      }
      number(in_.ConsumeIntegralInRange(1, 40));
      token("X");
      break;
    case 2:
      token("T");
      number(in_.ConsumeIntegralInRange(1, 120));
      break;
    case 3:
      literal();
      break;
    case 4: {
      const int k = in_.ConsumeIntegralInRange(1 - dmin_, dmin_ + 1);
      token(k < 0 ? "-" : (in_.ConsumeBool() ? "+" : ""));
      number(std::abs(k));
      token("P");
      break;
    }
    case 5:
    case 6:
      if (exponent_field()) {
        const int d = in_.ConsumeIntegralInRange(dmin_, 20);
        token("E");
        number(in_.ConsumeIntegralInRange(1, 40));
        token(".");
        number(d);
      } else {
        token("I");
        number(in_.ConsumeIntegralInRange(1, 14));
      }
      break;
    default:
      number(in_.ConsumeIntegralInRange(1, 3));
      open("(");
      list(depth + 1);
      close(")");
      break;
    }
  }

  FuzzedDataProvider& in_;
  Kinds kinds_;
  int dmin_ = 1;
  std::string plain_;
  std::string variant_;
};

double make_double(FuzzedDataProvider& in) {
  static const double kSpecial[] = {
      0.0,
      -0.0,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::signaling_NaN(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      99999.95,
      0.1234565,
      9.9999950000000000e-100,
      9.9999999999999999e99,
      8314.51,
  };
  switch (in.ConsumeIntegralInRange(0, 2)) {
  case 0:
    return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
  case 1: {
    // Any bit pattern: NaN payloads, subnormals, both signs.
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  default: {
    // A decimal near a rounding boundary: digits ending in 5s or 9s at a random exponent.
    const double mantissa = in.ConsumeFloatingPointInRange(1.0, 10.0);
    return (in.ConsumeBool() ? -1.0 : 1.0) * mantissa *
           std::pow(10.0, in.ConsumeIntegralInRange(-320, 308));
  }
  }
}

std::int32_t make_int(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.ConsumeIntegral<std::int32_t>();
  return in.ConsumeIntegralInRange<std::int32_t>(-1000000, 1000000);
}

std::vector<io::Item> make_items(FuzzedDataProvider& in, Kinds kinds) {
  std::vector<io::Item> items(in.ConsumeIntegralInRange<std::size_t>(0, 12));
  for (io::Item& item : items) {
    const bool real = kinds == Kinds::doubles || (kinds == Kinds::mixed && in.ConsumeBool());
    if (real) {
      item = make_double(in);
    } else {
      item = make_int(in);
    }
  }
  return items;
}

// The bytes of a series of write requests, or the code of the error that ended them.
struct Outcome {
  std::string text;
  std::optional<int> code;
  bool operator==(const Outcome&) const = default;
};

Outcome write_all(const std::string& format, const std::vector<io::Item>& items, int requests) {
  Outcome out;
  io::RecordWriter w;
  std::size_t before = 0;
  try {
    const io::Format f(format);
    for (int r = 0; r < requests; ++r) {
      w.write(f, items);
      const std::string& t = w.text();
      if (t.size() < before + 2 || t.compare(t.size() - 2, 2, "\r\n") != 0)
        broken("a write request must end its last record with CR LF", format);
      before = t.size();
    }
    w.close();
  } catch (const RunError& e) {
    out.code = e.code();
  }
  out.text = w.text();
  return out;
}

void check_records(const std::string& text, const std::string& format) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
      broken("a CR outside a record end", format);
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      broken("an LF outside a record end", format);
    if (text[i] == '\r' && i > 0 && text[i - 1] == ' ')
      broken("a record ends with a blank", format);
  }
}

std::string describe(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// Ew.d under 1P, checked against what any correct rendering must look like.
void check_exponent(double v, int w, int d) {
  const std::string format = "(1P,E" + std::to_string(w) + "." + std::to_string(d) + ")";
  const std::string out = io::write_to_string(format, {v});
  const std::string detail = format + " " + describe(v) + " -> [" + out + "]";
  if (out.size() != static_cast<std::size_t>(w) + 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
    broken("an exponent field is w characters and CR LF", detail);
  const std::string field = out.substr(0, static_cast<std::size_t>(w));
  if (!std::isfinite(v)) {
    if (field.compare(0, std::min<std::size_t>(2, field.size()),
                      std::string("1#", 0, field.size())) != 0)
      broken("NaN or infinity begins with 1#", detail);
    return;
  }
  const bool negative = v < 0.0;  // negative zero is written without a sign
  // One digit, the point, d digits and four of the exponent: "8.31451E+03" is E13.5's 11.
  const std::size_t len = static_cast<std::size_t>(d) + 6 + (negative ? 1 : 0);
  if (len > static_cast<std::size_t>(w)) {
    if (field != std::string(static_cast<std::size_t>(w), '*'))
      broken("a field too narrow is asterisks", detail);
    return;
  }
  const std::size_t lead = static_cast<std::size_t>(w) - len;
  if (field.find_first_not_of(' ') != lead) broken("a field is right-aligned", detail);
  std::string text = field.substr(lead);
  if (text[negative ? 2 : 1] != '.') broken("one digit before the point", detail);
  // d.dddE+xx or d.ddd+xxx (three exponent digits have no letter): put the letter back.
  const std::size_t exp = text.size() - 4;
  if (text[exp] != 'E') text.insert(exp, "E");
  char* end = nullptr;
  const double back = std::strtod(text.c_str(), &end);
  if (*end != '\0') broken("an exponent field reads back as a number", detail);
  // The field shows d + 1 significant digits (at most 16): it lies within half a unit of the last
  // one, plus the digits lost to the 17-digit step.
  const int shown = std::min(d + 1, 16);
  const double tolerance = std::fabs(v) * (0.5 * std::pow(10.0, 1 - shown) + 1e-15) +
                           std::numeric_limits<double>::denorm_min();
  if (std::fabs(back - v) > tolerance && !(std::fabs(back) > std::numeric_limits<double>::max()))
    broken("an exponent field shows the value to its last digit", detail);
}

void check_integer(std::int32_t v, int w) {
  const std::string format = "(I" + std::to_string(w) + ")";
  const std::string out = io::write_to_string(format, {v});
  std::string digits = std::to_string(v);
  std::string expected =
      digits.size() <= static_cast<std::size_t>(w)
          ? std::string(static_cast<std::size_t>(w) - digits.size(), ' ') + digits
          : std::string(static_cast<std::size_t>(w), '*');
  if (out != expected + "\r\n")
    broken("an integer field", format + " " + digits + " -> [" + out + "]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Kinds kinds = static_cast<Kinds>(in.ConsumeIntegralInRange(0, 2));
  FormatGen gen(in, kinds);
  gen.generate();
  const std::vector<io::Item> items = make_items(in, kinds);
  const int requests = in.ConsumeIntegralInRange(1, 3);

  // FUZZ_SHOW=1 prints what an input stands for, to turn a finding into a test case.
  static const bool show = std::getenv("FUZZ_SHOW") != nullptr;
  if (show) {
    std::fprintf(stderr, "format  %s\nvariant %s\nrequests %d, items:", gen.plain().c_str(),
                 gen.variant().c_str(), requests);
    for (const io::Item& item : items) {
      if (const double* d = std::get_if<double>(&item)) {
        std::fprintf(stderr, " %a", *d);
      } else {
        std::fprintf(stderr, " %d", std::get<std::int32_t>(item));
      }
    }
    std::fprintf(stderr, "\n");
  }
  const Outcome plain = write_all(gen.plain(), items, requests);
  check_records(plain.text, gen.plain());
  const Outcome variant = write_all(gen.variant(), items, requests);
  if (!(variant == plain))
    broken("case, blanks and trailing text change nothing", gen.plain() + "\n" + gen.variant());

  try {
    check_exponent(make_double(in), in.ConsumeIntegralInRange(1, 40),
                   in.ConsumeIntegralInRange(1, 20));
    check_integer(make_int(in), in.ConsumeIntegralInRange(1, 14));
  } catch (const RunError& e) {
    broken("a field of the right kind is never refused", std::to_string(e.code()));
  }
  return 0;
}
