#pragma once
// Arithmetic that ends the run at its first numeric fault, at the operation where it happens.
// Each operation rounds to a double exactly as the plain operator does (no contraction, no
// regrouping); only a result that is not finite is looked at, so the common path costs one test.
// The kinds follow IEEE 754: x/0 with x finite and non-zero is a division by zero, 0/0, inf-inf
// and 0*inf are invalid operations, a finite operation with an infinite result is an overflow.
// A quiet NaN or an infinity given as an operand propagates without a fault, as in hardware.

#include <cmath>
#include <cstdint>
#include <string_view>

class RunError;

namespace checked {

/// Ends the run with the floating-point report of an invalid operation, a division by zero or an
/// overflow (M6101, M6103, M6104). Throws RunError.
[[noreturn]] void fault_invalid();
[[noreturn]] void fault_divide_by_zero();
[[noreturn]] void fault_overflow();
/// Ends the run with the math report of a function: M6201 DOMAIN, M6202 SING, M6203 OVERFLOW.
[[noreturn]] void fault_domain(const char* function);
[[noreturn]] void fault_singularity(const char* function);
[[noreturn]] void fault_function_overflow(const char* function);

/// The non-finite result of a + b or a - b (sum = a + b with b already negated for a - b).
[[noreturn]] void fault_sum(double a, double b);
/// The non-finite result of a * b.
[[noreturn]] void fault_product(double a, double b);
/// The non-finite result of a / b.
[[noreturn]] void fault_quotient(double a, double b);

/// A fault of the calculation told where it happened: the same report with " at point 3,
/// T = 250.5 K, entropy of H2O" after its message (the temperature the shortest text that reads
/// back as the same double). species 1..7: H2O, O2, H2, H, O, OH, H2O(l).
RunError at_point(const RunError& fault, std::int64_t point, double temperature,
                  std::string_view property, int species);
/// The same for the grid temperature of the point itself: " at point 3, temperature".
RunError at_point(const RunError& fault, std::int64_t point);

inline bool is_nan(double x) {
  return x != x;
}

/// a + b, a - b, a * b, a / b; throws RunError (M61xx) at a fault.
inline double add(double a, double b) {
  const double r = a + b;
  if (!std::isfinite(r)) [[unlikely]] {
    if (!is_nan(a) && !is_nan(b) && (is_nan(r) || (std::isfinite(a) && std::isfinite(b))))
      fault_sum(a, b);
  }
  return r;
}
inline double sub(double a, double b) {
  const double r = a - b;
  if (!std::isfinite(r)) [[unlikely]] {
    if (!is_nan(a) && !is_nan(b) && (is_nan(r) || (std::isfinite(a) && std::isfinite(b))))
      fault_sum(a, -b);
  }
  return r;
}
inline double mul(double a, double b) {
  const double r = a * b;
  if (!std::isfinite(r)) [[unlikely]] {
    if (!is_nan(a) && !is_nan(b) && (is_nan(r) || (std::isfinite(a) && std::isfinite(b))))
      fault_product(a, b);
  }
  return r;
}
inline double div(double a, double b) {
  if (b == 0.0 && std::isfinite(a)) [[unlikely]]
    fault_quotient(a, b);
  const double r = a / b;
  if (!std::isfinite(r)) [[unlikely]] {
    if (!is_nan(a) && !is_nan(b) && (is_nan(r) || (std::isfinite(a) && std::isfinite(b))))
      fault_quotient(a, b);
  }
  return r;
}

/// Natural logarithm; throws RunError M6202 at 0 (SING) and M6201 below 0 (DOMAIN).
double log(double x);
/// Exponential; throws RunError M6203 when a finite argument overflows. Underflow is no fault.
double exp(double x);
/// x raised to the real y; throws RunError M6201 (negative x, non-integer y), M6202 (0 to a
/// negative power) or M6203 (overflow).
double pow(double x, double y);

/// A double whose operators are the checked operations above, so that a formula can be written
/// term by term as it is defined. Each operator rounds once, left to right as written.
class Real {
 public:
  constexpr Real(double v) : v_(v) {}  // NOLINT: implicit on purpose, literals mix in formulas
  constexpr double value() const { return v_; }
  friend Real operator+(Real a, Real b) { return add(a.v_, b.v_); }
  friend Real operator-(Real a, Real b) { return sub(a.v_, b.v_); }
  friend Real operator*(Real a, Real b) { return mul(a.v_, b.v_); }
  friend Real operator/(Real a, Real b) { return div(a.v_, b.v_); }

 private:
  double v_;
};

inline Real log(Real x) {
  return log(x.value());
}
inline Real exp(Real x) {
  return exp(x.value());
}
inline Real pow(Real x, double y) {
  return pow(x.value(), y);
}

}  // namespace checked
