#include "nasa/fields.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace nasa {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t n = 0; n < a.size(); ++n)
    if (std::toupper(static_cast<unsigned char>(a[n])) !=
        std::toupper(static_cast<unsigned char>(b[n])))
      return false;
  return true;
}

std::vector<std::string_view> records(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view record = text.substr(pos, end - pos);
    // A CR ends the record's data, as in every input of the program.
    if (const std::size_t cr = record.find('\r'); cr != std::string_view::npos)
      record = record.substr(0, cr);
    out.push_back(record);
    pos = end + 1;
  }
  return out;
}

std::string_view columns(std::string_view record, int first, int width) {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= record.size()) return {};
  return record.substr(from, static_cast<std::size_t>(width));
}

std::string_view trimmed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = field.find_last_not_of(' ');
  return field.substr(first, last - first + 1);
}

bool is_comment_or_blank(std::string_view record) {
  const std::string_view t = trimmed(record);
  return t.empty() || t.front() == '!';
}

bool starts_with_word(std::string_view record, std::string_view word, bool whole) {
  const std::string_view t = trimmed(record);
  if (t.size() < word.size()) return false;
  for (std::size_t n = 0; n < word.size(); ++n)
    if (std::toupper(static_cast<unsigned char>(t[n])) != word[n]) return false;
  return !whole || t.size() == word.size() || t[word.size()] == ' ';
}

std::string quoted(std::string_view field) {
  if (trimmed(field).empty()) return "a blank field";
  return "\"" + printable(field) + "\"";
}

double real_field(std::string_view record, int line, int first, int width, const std::string& what,
                  bool coefficient) {
  const std::string_view f = columns(record, first, width);
  const std::string range = std::to_string(first) + "-" + std::to_string(first + width - 1);
  const std::optional<double> v = read_real(f);
  if (!v)
    throw DataError(line, first,
                    what + ": a number expected in columns " + range + ", found " + quoted(f));
  if (coefficient && f.find('.') == std::string_view::npos)
    throw DataError(line, first,
                    what + ": a number with its decimal point expected in columns " + range +
                        ", found " + quoted(f));
  return *v;
}

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> read_real(std::string_view field) {
  const std::string_view f = trimmed(field);
  std::string text;  // the number rewritten for std::from_chars: no "+", exponent after "e"
  std::size_t pos = 0;
  if (pos < f.size() && (f[pos] == '+' || f[pos] == '-')) {
    if (f[pos] == '-') text += '-';
    ++pos;
  }
  int digits = 0;
  while (pos < f.size() && is_digit(f[pos])) text += f[pos++], ++digits;
  if (pos < f.size() && f[pos] == '.') {
    text += f[pos++];
    while (pos < f.size() && is_digit(f[pos])) text += f[pos++], ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (pos < f.size()) {
    const char c = f[pos];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++pos;
      // The older files print a blank where the exponent's plus sign stands.
      while (pos < f.size() && f[pos] == ' ') ++pos;
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    text += 'e';
    if (pos < f.size() && (f[pos] == '+' || f[pos] == '-')) {
      if (f[pos] == '-') text += '-';
      ++pos;
    }
    int exponent_digits = 0;
    while (pos < f.size() && is_digit(f[pos])) text += f[pos++], ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (pos != f.size()) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Decimal decimal(double value, int n) {
  std::array<char, 64> buf{};
  const auto r = n > 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                       std::chars_format::scientific, n - 1)
                       : std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                       std::chars_format::scientific);
  const std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  Decimal d;
  std::size_t pos = 0;
  if (s[pos] == '-') d.negative = true, ++pos;
  const std::size_t e = s.find('e');
  for (; pos < e; ++pos)
    if (s[pos] != '.') d.digits += s[pos];
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  d.exp = exp;
  return d;
}

std::string signed_exponent(int e, std::size_t min_digits) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (digits.size() < min_digits) digits.insert(0, min_digits - digits.size(), '0');
  return (e < 0 ? "-" : "+") + digits;
}

namespace {

/// The candidate renderings of a decimal, in the order of preference.
std::vector<std::string> forms(const Decimal& d, Style style) {
  const std::string sign = d.negative ? "-" : "";
  std::vector<std::string> out;
  const bool zero = d.digits.find_first_not_of('0') == std::string::npos;
  // 0PE15.8 and the same form with more digits: 0.ddddddddE+xx.
  std::string mantissa = d.digits;
  if (style == Style::zero_point) {
    if (mantissa.size() < 8) mantissa.resize(8, '0');
    out.push_back(sign + "0." + mantissa + "E" + signed_exponent(zero ? 0 : d.exp + 1, 2));
  }
  // 1PE15.8 and the same form with more digits: d.ddddddddE+xx.
  mantissa = d.digits;
  if (mantissa.size() < 9) mantissa.resize(9, '0');
  out.push_back(sign + mantissa.substr(0, 1) + "." + mantissa.substr(1) + "E" +
                signed_exponent(d.exp, 2));
  // Fixed point.
  if (d.exp >= 0) {
    std::string whole = d.digits.substr(0, std::min(d.digits.size(), std::size_t(d.exp) + 1));
    if (whole.size() < std::size_t(d.exp) + 1) whole.resize(std::size_t(d.exp) + 1, '0');
    const std::string fraction =
        d.digits.size() > whole.size() ? d.digits.substr(whole.size()) : std::string();
    out.push_back(sign + whole + "." + fraction);
  } else {
    out.push_back(sign + "0." + std::string(std::size_t(-d.exp - 1), '0') + d.digits);
    out.push_back(sign + "." + std::string(std::size_t(-d.exp - 1), '0') + d.digits);
  }
  // 0P with the shortest exponent, with and without its letter.
  out.push_back(sign + "." + d.digits + "E" + signed_exponent(d.exp + 1, 1));
  out.push_back(sign + "." + d.digits + signed_exponent(d.exp + 1, 1));
  return out;
}

}  // namespace

std::string e15(double value, bool& exact, Style style) {
  exact = true;
  for (const std::string& s : forms(decimal(value), style)) {
    if (s.size() > 15) continue;
    const std::optional<double> back = read_real(s);
    if (back && same_bits(*back, value)) return right(s, 15);
  }
  exact = false;
  for (int n = 16; n >= 1; --n)
    for (const std::string& s : forms(decimal(value, n), style))
      if (s.size() <= 15) return right(s, 15);
  return std::string(15, '*');  // not reached: one digit always fits
}

std::string right(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string left(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string fixed(double value, int decimals) {
  std::array<char, 400> buf{};  // the largest double has 309 digits before the point
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  return std::string(buf.data(), r.ptr);
}

std::string shortest(double value) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), r.ptr);
}

std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return out;
}

}  // namespace nasa
