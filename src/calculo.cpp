#include "calculo.h"

#include <cstdint>

#include "checked.h"
#include "varia.h"

namespace {

using checked::Real;

// Every formula is written term by term in its defined order and added left to right, each
// power of T by the power function. Do not sort the terms, factor them (Horner) or turn the powers
// into products: the order decides the last bits of every table. Each term is its own statement
// because C++ leaves the operands of + unsequenced, and the run must end at the first fault in
// that order (a product that overflows before a later power does, for instance).

Real a(int i, int n, int faixa) {
  return acoef(i, n, faixa);
}

/// The temperature of the current point with its logarithm and its powers 2..5. Each is formed
/// by the checked function at its first use in the defined order and reused after that: the
/// same bits as forming it again, and a fault still at the first operation that has it.
class Point {
 public:
  explicit Point(double t) : t_(t) {}
  Real t() const { return t_; }
  /// ln T; throws RunError M6202 at 0 K, M6201 below.
  Real ln() {
    if (!have_ln_) ln_ = checked::log(t_);
    have_ln_ = true;
    return ln_;
  }
  /// T raised to n.0 by the power function; throws RunError M6203 on overflow.
  Real pow(int n) {
    if (!have_[n]) power_[n] = checked::pow(t_, static_cast<double>(n));
    have_[n] = true;
    return power_[n];
  }

 private:
  double t_;
  double ln_ = 0.0;
  bool have_ln_ = false;
  double power_[6] = {};
  bool have_[6] = {};
};

/// cp/R of species i: a4 T^3 + a3 T^2 + a5 T^4 + a2 T + a1. Throws RunError (M6104, M6203).
Real cp_bracket(int i, int faixa, Point& pt) {
  Real sum = a(i, 4, faixa) * pt.pow(3);
  sum = sum + a(i, 3, faixa) * pt.pow(2);
  sum = sum + a(i, 5, faixa) * pt.pow(4);
  sum = sum + a(i, 2, faixa) * pt.t();
  return sum + a(i, 1, faixa);
}

/// h/R of species i: a2 T^2/2 + a4 T^4/4 + a3 T^3/3 + a5 T^5/5 + a1 T + a6. Throws RunError.
Real h_bracket(int i, int faixa, Point& pt) {
  Real sum = a(i, 2, faixa) * pt.pow(2) / 2.0;
  sum = sum + a(i, 4, faixa) * pt.pow(4) / 4.0;
  sum = sum + a(i, 3, faixa) * pt.pow(3) / 3.0;
  sum = sum + a(i, 5, faixa) * pt.pow(5) / 5.0;
  sum = sum + a(i, 1, faixa) * pt.t();
  return sum + a(i, 6, faixa);
}

/// s/R of species i: a1 ln T + a4 T^3/3 + a3 T^2/2 + a5 T^4/4 + a2 T + a7. The logarithm comes
/// first: at 0 K or below it is the fault that ends the run (M6202, M6201).
Real s_bracket(int i, int faixa, Point& pt) {
  Real sum = a(i, 1, faixa) * pt.ln();
  sum = sum + a(i, 4, faixa) * pt.pow(3) / 3.0;
  sum = sum + a(i, 3, faixa) * pt.pow(2) / 2.0;
  sum = sum + a(i, 5, faixa) * pt.pow(4) / 4.0;
  sum = sum + a(i, 2, faixa) * pt.t();
  return sum + a(i, 7, faixa);
}

/// The exponent of a transport fit, c1 ln T + c3/T^2 + c2/T + c4, in that order.
template <class Coefficients>
Real transport_exponent(const Coefficients& c, int i, int faixa, Point& pt) {
  Real e = Real(c(i, 1, faixa)) * pt.ln();
  e = e + Real(c(i, 3, faixa)) / pt.pow(2);
  e = e + Real(c(i, 2, faixa)) / pt.t();
  return e + c(i, 4, faixa);
}

/// The bracket times the universal gas constant, that product divided by the molecular mass.
double per_kg(Real bracket, int i) {
  return (bracket * ru / massa(i)).value();
}

}  // namespace

void calculo() {
  // The difference first, then the division by the count of steps as a real.
  dtemp = 0.0;
  if (npontos > 1) dtemp = ((Real(tfinal) - tinicio) / static_cast<double>(npontos - 1)).value();

  // 64-bit counter: the loop must end at any npontos, the largest 32-bit one included.
  for (std::int64_t n = 1; n <= npontos; ++n) {
    const auto p = static_cast<std::int32_t>(n);
    // Each temperature afresh from its index, never by adding dtemp to the one before, so the
    // grid does not drift; the product is rounded before the sum.
    temp(p) = (Real(static_cast<double>(n - 1)) * dtemp + tinicio).value();
    Point pt(temp(p));
    const int faixa = temp(p) >= 1000.0 ? 1 : 2;  // exactly 1000 K takes set 1, for every fit

    for (int i = 1; i <= 7; ++i) {
      cp(i, p) = per_kg(cp_bracket(i, faixa, pt), i);
      h(i, p) = per_kg(h_bracket(i, faixa, pt), i);
      // Liquid water above 600 K has no enthalpy; its cp and s stay the polynomial values, and
      // g is formed from the zeroed enthalpy.
      if (i == 7 && temp(p) > 600.0) h(i, p) = 0.0;
      s(i, p) = per_kg(s_bracket(i, faixa, pt), i);
      g(i, p) = (Real(h(i, p)) - Real(s(i, p)) * pt.t()).value();
    }

    for (int i = 1; i <= 6; ++i) {
      // cp/cv with cv = cp - R: the gas constant first, then the difference, then the quotient.
      const Real r = Real(ru) / massa(i);
      const Real cv = Real(cp(i, p)) - r;
      gama(i, p) = (Real(cp(i, p)) / cv).value();
      // The fits give microwatts per centimetre-kelvin and micropoise.
      k(i, p) = (checked::exp(transport_exponent(kcoef, i, faixa, pt)) * 1.0e-4).value();
      mi(i, p) = (checked::exp(transport_exponent(micoef, i, faixa, pt)) * 1.0e-7).value();
    }
  }
}
