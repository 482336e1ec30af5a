#pragma once
// Rendering of one field of a record: the exponent field Ew.d and the integer field Iw.

#include <cstddef>
#include <cstdint>
#include <string>

namespace io {

/// The digits a field shows of a positive finite value: `value` holds exactly m digits
/// (10^(m-1) <= value < 10^m; 0 when m is 0) and the value reads 0.ddd... x 10^x.
struct Digits {
  std::uint64_t value;
  int x;
};

/// The value rounded to 17 significant digits half up, then that digit string half up to m
/// digits (0 <= m <= 16), with the carry into the exponent. value > 0 and finite.
///   e_digits(0.1234565, 6) -> {123457, 0}     the 17-digit string is 0.12345650000000000
///   e_digits(99999.95, 5)  -> {10000, 6}      the carry raises the exponent
Digits e_digits(double value, int m);

namespace detail {

/// The two tiers of e_digits, each alone for the tests. The fast one, 1 <= m <= 9, in double
/// arithmetic: true with the digits in out, or false (out unchanged) where its rounding error
/// could reach a rounding point (about 10^-15 x 10^m of all values).
bool fast_digits(double value, int m, Digits& out);
/// The exact one, every value and 0 <= m <= 16: the full decimal expansion of the double, then
/// the two roundings on the digit string.
Digits exact_digits(double value, int m);

}  // namespace detail

/// Writes the Ew.d field of value with scale factor k into exactly w characters at out.
void render_e_into(char* out, double value, int w, int d, int k);

/// render_e_into, or a function that does the same faster for these w, d and k (1PE13.5, the
/// field of the table lines), to be called with them.
using ERenderer = void (*)(char* out, double value, int w, int d, int k);
ERenderer e_renderer(int w, int d, int k);

/// The fields of a table line side by side: values[0..n) each as 1PE13.5, 13 n characters at out,
/// as n calls of render_e_into would write them, in one loop with the field's widths known.
void render_table_fields(char* out, const double* values, std::size_t n);

/// value in w columns, d digits after the point, scale factor k; asterisks when it does not fit.
/// Rendered by the function that e_renderer gives for w, d and k.
///   render_e(12345.678, 13, 5, 1) -> "  1.23457E+04"
///   render_e(1.0e-150, 13, 5, 1)  -> "  1.00000-150"   three exponent digits: no letter
///   render_e(99999.95, 12, 4, 1)  -> "  1.0000E+05"    the carry raises the exponent
///   render_e(-0.0, 13, 5, 1)      -> "  0.00000E+00"   no sign on negative zero
///   render_e(inf, 13, 5, 1)       -> "1#INF........"
std::string render_e(double value, int w, int d, int k);

/// Writes the Iw field of value into exactly w characters at out.
void render_i_into(char* out, std::int32_t value, int w);

/// value right-aligned in w columns; asterisks when it does not fit.
///   render_i(-12345, 6) -> "-12345"      render_i(1234567, 6) -> "******"
std::string render_i(std::int32_t value, int w);

}  // namespace io
