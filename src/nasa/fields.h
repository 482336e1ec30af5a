#pragma once
// The fixed-column fields of the NASA data forms: reading one field of a record, and writing a
// double in 15 columns so that it reads back to the same double wherever the columns allow it.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nasa {

/// A fault in a data file, at a line and column counted from 1.
class DataError : public std::runtime_error {
 public:
  DataError(int line, int column, const std::string& message)
      : std::runtime_error(message), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

/// A finding in a data file that stops nothing, at a line and column counted from 1.
struct DataWarning {
  int line = 0;
  int column = 0;
  std::string message;
};

/// Whether two names are the same without regard to case: "h2o(l)" and "H2O(L)".
bool same_name(std::string_view a, std::string_view b);

/// The records of a text: split at LF, each record's data ending at its first CR.
std::vector<std::string_view> records(std::string_view text);

/// Columns first..first+width-1 (from 1) of a record; the part beyond its end is empty.
std::string_view columns(std::string_view record, int first, int width);

/// The field without its leading and trailing blanks.
std::string_view trimmed(std::string_view field);

/// The double of a Fortran real field: sign, digits with an optional point, an optional exponent
/// (E, e, D, d, then a sign, a blank standing for "+", or none; or a bare sign: "1.5+3"). Blanks
/// around the number are ignored; nullopt for anything else, a blank field or a number beyond
/// the doubles.
///   read_real(" 0.60916180E 00") -> 0.6091618    read_real("-0.52244847E 02") -> -52.244847
std::optional<double> read_real(std::string_view field);

/// Whether a record is blank or a comment (its first character that is not a blank is "!").
bool is_comment_or_blank(std::string_view record);

/// Whether a record begins, after blanks, with the word (upper case) in any case; with `whole`,
/// followed by a blank or the end.
bool starts_with_word(std::string_view record, std::string_view word, bool whole = true);

/// The field for a message: "a blank field", or the field in quotes.
std::string quoted(std::string_view field);

/// The real in columns first..first+width-1 of a record; `what` names it in the message. An
/// E15.8 coefficient (`coefficient`) must show its decimal point: without one, a Fortran reader
/// would place it 8 digits from the right. Throws DataError.
double real_field(std::string_view record, int line, int first, int width, const std::string& what,
                  bool coefficient = false);

/// The standard E15.8 of a data form: 1PE15.8 (" 2.67703787E+00") in the thermodynamic data,
/// 0PE15.8 (" 0.50019557E+00") in the transport data.
enum class Style { one_point, zero_point };

/// The value in at most 15 columns, right-justified, in the first of these forms that reads back
/// to the same double: the standard form of `style`, more digits in the same form, 1PE15.8,
/// fixed point, a mantissa without its leading digit (".123456789012E5"), the exponent without
/// its letter (".1234567890123+5"). When none does (a value of more than about 13 significant
/// digits), the value rounded to the most digits that fit, and `exact` is set false.
std::string e15(double value, bool& exact, Style style = Style::one_point);

/// A decimal: value = d1.d2...dn x 10^exp, sign apart.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exp = 0;
};

/// The shortest decimal that reads back to the value, or the value rounded to `n` digits.
Decimal decimal(double value, int n = 0);
/// An exponent with its sign and at least `min_digits` digits: signed_exponent(-5, 2) -> "-05".
std::string signed_exponent(int e, std::size_t min_digits);

/// The text right-justified in `width` columns, blanks before it; a wider text as it stands.
std::string right(std::string text, std::size_t width);
/// The text left-justified in `width` columns, blanks after it; a wider text as it stands.
std::string left(std::string text, std::size_t width);
/// Whether two doubles are the same bits (0.0 and -0.0 are not, a NaN is itself).
bool same_bits(double a, double b);

/// The value in fixed point with `decimals` digits after the point: fixed(1000.0, 3) -> "1000.000".
std::string fixed(double value, int decimals);

/// The shortest text that reads back to the value ("1000", "273.15", "373.2").
std::string shortest(double value);

/// The text with every control character replaced by a blank, for a label record.
std::string printable(std::string_view text);

}  // namespace nasa
