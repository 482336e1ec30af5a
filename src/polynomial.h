#pragma once
// The fits of the coefficient files at one temperature: the NASA seven-coefficient polynomial
// (cp/R, h/R, s/R) and the exponent of a transport fit. Every user of a fit calls these, so the
// tables, the import's formation enthalpy, the check and the mixture share their last bits.
//
// Every formula is written term by term in its defined order and added left to right, each
// power of T by the power function. Do not sort the terms, factor them (Horner) or turn the powers
// into products: the order decides the last bits of every table. Each term is its own statement
// because C++ leaves the operands of + unsequenced, and a checked evaluation must end at the first
// fault in that order (a product that overflows before a later power does, for instance).
//
// Each formula is a template over the arithmetic, with the same operations in the same order and
// so the same bits in both: PlainMath (doubles and the standard functions, fast) and CheckedMath
// (which ends the run at the first fault with its report).

#include <array>
#include <cmath>

#include "checked.h"

/// Plain doubles and the standard functions.
struct PlainMath {
  using Num = double;
  static constexpr bool checked = false;
  static double log(double x) { return std::log(x); }
  static double exp(double x) { return std::exp(x); }
  static double pow(double x, double y) { return std::pow(x, y); }
  static double value(double x) { return x; }
};

/// The checked arithmetic: throws RunError at the first fault.
struct CheckedMath {
  using Num = checked::Real;
  static constexpr bool checked = true;
  static Num log(Num x) { return checked::log(x); }
  static Num exp(Num x) { return checked::exp(x); }
  static Num pow(Num x, double y) { return checked::pow(x, y); }
  static double value(Num x) { return x.value(); }
};

/// The caloric coefficients a1..a7 of one species and one set (a[0] is a1). The formulas take
/// any array of them that indexes so, such as the run's table of a species read in place
/// (caloric() of varia.h).
using Caloric = std::array<double, 7>;
/// The coefficients of one transport fit, A B C D (c[0] is A); likewise any array of them.
using Transport = std::array<double, 4>;

/// A temperature with its logarithm and its powers 2..5. Each is formed at its first use and
/// reused after that: the same bits as forming it again, and a fault still at the first operation
/// that has it.
template <class M>
class Temperature {
 public:
  using Num = typename M::Num;
  explicit Temperature(double t) : t_(t) {}
  Num t() const { return t_; }
  /// ln T; throws RunError M6202 at 0 K, M6201 below (checked).
  Num ln() {
    if (!have_ln_) ln_ = M::value(M::log(t_));
    have_ln_ = true;
    return ln_;
  }
  /// T raised to n.0 by the power function, n 2..5; throws RunError M6203 on overflow (checked).
  Num pow(int n) {
    if (!have_[n]) power_[n] = M::value(M::pow(t_, static_cast<double>(n)));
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

/// cp/R: a4 T^3 + a3 T^2 + a5 T^4 + a2 T + a1.
template <class M, class A, class Num = typename M::Num>
Num cp_r(const A& a, Temperature<M>& t) {
  Num sum = Num(a[3]) * t.pow(3);
  sum = sum + Num(a[2]) * t.pow(2);
  sum = sum + Num(a[4]) * t.pow(4);
  sum = sum + Num(a[1]) * t.t();
  return sum + a[0];
}

/// h/R [K]: a2 T^2/2 + a4 T^4/4 + a3 T^3/3 + a5 T^5/5 + a1 T + a6.
template <class M, class A, class Num = typename M::Num>
Num h_r(const A& a, Temperature<M>& t) {
  Num sum = Num(a[1]) * t.pow(2) / 2.0;
  sum = sum + Num(a[3]) * t.pow(4) / 4.0;
  sum = sum + Num(a[2]) * t.pow(3) / 3.0;
  sum = sum + Num(a[4]) * t.pow(5) / 5.0;
  sum = sum + Num(a[0]) * t.t();
  return sum + a[5];
}

/// s/R: a1 ln T + a4 T^3/3 + a3 T^2/2 + a5 T^4/4 + a2 T + a7. The logarithm comes first: at 0 K
/// or below it is the fault that ends the run (M6202, M6201).
template <class M, class A, class Num = typename M::Num>
Num s_r(const A& a, Temperature<M>& t) {
  Num sum = Num(a[0]) * t.ln();
  sum = sum + Num(a[3]) * t.pow(3) / 3.0;
  sum = sum + Num(a[2]) * t.pow(2) / 2.0;
  sum = sum + Num(a[4]) * t.pow(4) / 4.0;
  sum = sum + Num(a[1]) * t.t();
  return sum + a[6];
}

/// The exponent of a transport fit, A ln T + C/T^2 + B/T + D, in that order: the logarithm of
/// the viscosity in micropoise or of the conductivity in microwatts per centimetre-kelvin.
template <class M, class A, class Num = typename M::Num>
Num transport_exponent(const A& c, Temperature<M>& t) {
  Num e = Num(c[0]) * t.ln();
  e = e + Num(c[2]) / t.pow(2);
  e = e + Num(c[1]) / t.t();
  return e + c[3];
}

/// The same four at one temperature in plain doubles, for a single value outside the run.
template <class A>
double cp_r(const A& a, double t) {
  Temperature<PlainMath> at(t);
  return cp_r(a, at);
}
template <class A>
double h_r(const A& a, double t) {
  Temperature<PlainMath> at(t);
  return h_r(a, at);
}
template <class A>
double s_r(const A& a, double t) {
  Temperature<PlainMath> at(t);
  return s_r(a, at);
}
template <class A>
double transport_exponent(const A& c, double t) {
  Temperature<PlainMath> at(t);
  return transport_exponent(c, at);
}
