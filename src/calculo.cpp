#include "calculo.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "checked.h"
#include "run_error.h"
#include "sys/blocks.h"
#include "varia.h"

namespace {

// Every formula is written term by term in its defined order and added left to right, each
// power of T by the power function. Do not sort the terms, factor them (Horner) or turn the powers
// into products: the order decides the last bits of every table. Each term is its own statement
// because C++ leaves the operands of + unsequenced, and the run must end at the first fault in
// that order (a product that overflows before a later power does, for instance).
//
// A point is computed by one template in two arithmetics with the same operations in the same
// order, so with the same bits: plain doubles first, fast; and, only when that pass raised a
// floating-point flag or left a value that is not finite, once more with the checked arithmetic,
// which ends the run at the first fault in the defined order with its report.

/// Plain doubles and the standard functions.
struct Plain {
  using Num = double;
  static constexpr bool checked = false;
  static double log(double x) { return std::log(x); }
  static double exp(double x) { return std::exp(x); }
  static double pow(double x, double y) { return std::pow(x, y); }
  static double value(double x) { return x; }
};

/// The checked arithmetic: throws RunError at the first fault.
struct Checked {
  using Num = checked::Real;
  static constexpr bool checked = true;
  static Num log(Num x) { return checked::log(x); }
  static Num exp(Num x) { return checked::exp(x); }
  static Num pow(Num x, double y) { return checked::pow(x, y); }
  static double value(Num x) { return x.value(); }
};

/// The temperature of the current point with its logarithm and its powers 2..5. Each is formed
/// at its first use in the defined order and reused after that: the same bits as forming it
/// again, and a fault still at the first operation that has it.
template <class M>
class Point {
 public:
  using Num = typename M::Num;
  explicit Point(double t) : t_(t) {}
  Num t() const { return t_; }
  /// ln T; throws RunError M6202 at 0 K, M6201 below (checked).
  Num ln() {
    if (!have_ln_) ln_ = M::value(M::log(t_));
    have_ln_ = true;
    return ln_;
  }
  /// T raised to n.0 by the power function; throws RunError M6203 on overflow (checked).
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

/// cp/R of species i: a4 T^3 + a3 T^2 + a5 T^4 + a2 T + a1.
template <class M, class Num = typename M::Num>
Num cp_bracket(int i, int faixa, Point<M>& pt) {
  Num sum = Num(acoef(i, 4, faixa)) * pt.pow(3);
  sum = sum + Num(acoef(i, 3, faixa)) * pt.pow(2);
  sum = sum + Num(acoef(i, 5, faixa)) * pt.pow(4);
  sum = sum + Num(acoef(i, 2, faixa)) * pt.t();
  return sum + acoef(i, 1, faixa);
}

/// h/R of species i: a2 T^2/2 + a4 T^4/4 + a3 T^3/3 + a5 T^5/5 + a1 T + a6.
template <class M, class Num = typename M::Num>
Num h_bracket(int i, int faixa, Point<M>& pt) {
  Num sum = Num(acoef(i, 2, faixa)) * pt.pow(2) / 2.0;
  sum = sum + Num(acoef(i, 4, faixa)) * pt.pow(4) / 4.0;
  sum = sum + Num(acoef(i, 3, faixa)) * pt.pow(3) / 3.0;
  sum = sum + Num(acoef(i, 5, faixa)) * pt.pow(5) / 5.0;
  sum = sum + Num(acoef(i, 1, faixa)) * pt.t();
  return sum + acoef(i, 6, faixa);
}

/// s/R of species i: a1 ln T + a4 T^3/3 + a3 T^2/2 + a5 T^4/4 + a2 T + a7. The logarithm comes
/// first: at 0 K or below it is the fault that ends the run (M6202, M6201).
template <class M, class Num = typename M::Num>
Num s_bracket(int i, int faixa, Point<M>& pt) {
  Num sum = Num(acoef(i, 1, faixa)) * pt.ln();
  sum = sum + Num(acoef(i, 4, faixa)) * pt.pow(3) / 3.0;
  sum = sum + Num(acoef(i, 3, faixa)) * pt.pow(2) / 2.0;
  sum = sum + Num(acoef(i, 5, faixa)) * pt.pow(4) / 4.0;
  sum = sum + Num(acoef(i, 2, faixa)) * pt.t();
  return sum + acoef(i, 7, faixa);
}

/// The exponent of a transport fit, c1 ln T + c3/T^2 + c2/T + c4, in that order.
template <class M, class Coefficients, class Num = typename M::Num>
Num transport_exponent(const Coefficients& c, int i, int faixa, Point<M>& pt) {
  Num e = Num(c(i, 1, faixa)) * pt.ln();
  e = e + Num(c(i, 3, faixa)) / pt.pow(2);
  e = e + Num(c(i, 2, faixa)) / pt.t();
  return e + c(i, 4, faixa);
}

/// The bracket times the universal gas constant, that product divided by the molecular mass.
template <class M, class Num = typename M::Num>
double per_kg(Num bracket, int i) {
  return M::value(bracket * ru / massa(i));
}

/// The property and the species that the checked pass is forming, for the report of a fault.
struct Forming {
  const char* property = "";
  int species = 0;
};

/// Every table at point p, whose temperature is stored. The checked pass keeps in `at` what it
/// is forming; a value formed at its first use (ln T, a power of T) belongs to the property that
/// first uses it.
template <class M>
void compute_point(std::int32_t p, Forming& at) {
  using Num = typename M::Num;
  const auto forming = [&at](const char* property, int i) {
    if constexpr (M::checked) at = Forming{property, i};
  };
  Point<M> pt(temp(p));
  const int faixa = temp(p) >= 1000.0 ? 1 : 2;  // exactly 1000 K takes set 1, for every fit

  for (int i = 1; i <= 7; ++i) {
    forming("specific heat", i);
    cp(i, p) = per_kg<M>(cp_bracket(i, faixa, pt), i);
    forming("enthalpy", i);
    h(i, p) = per_kg<M>(h_bracket(i, faixa, pt), i);
    // Liquid water above 600 K has no enthalpy; its cp and s stay the polynomial values, and
    // g is formed from the zeroed enthalpy.
    if (i == 7 && temp(p) > 600.0) h(i, p) = 0.0;
    forming("entropy", i);
    s(i, p) = per_kg<M>(s_bracket(i, faixa, pt), i);
    forming("Gibbs free energy", i);
    g(i, p) = M::value(Num(h(i, p)) - Num(s(i, p)) * pt.t());
  }

  for (int i = 1; i <= 6; ++i) {
    // cp/cv with cv = cp - R: the gas constant first, then the difference, then the quotient.
    forming("ratio of specific heats", i);
    const Num r = Num(ru) / massa(i);
    const Num cv = Num(cp(i, p)) - r;
    gama(i, p) = M::value(Num(cp(i, p)) / cv);
    // The fits give microwatts per centimetre-kelvin and micropoise.
    forming("thermal conductivity", i);
    k(i, p) = M::value(M::exp(transport_exponent(kcoef, i, faixa, pt)) * 1.0e-4);
    forming("viscosity", i);
    mi(i, p) = M::value(M::exp(transport_exponent(micoef, i, faixa, pt)) * 1.0e-7);
  }
}

/// Whether the plain pass over point p may have met a fault: a raised flag, or a value that is
/// not finite (where a platform's functions do not raise their flags).
bool suspect(std::int32_t p) {
  if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) return true;
  bool finite = true;
  for (int i = 1; i <= 7; ++i)
    finite = finite && std::isfinite(cp(i, p)) && std::isfinite(h(i, p)) &&
             std::isfinite(s(i, p)) && std::isfinite(g(i, p));
  for (int i = 1; i <= 6; ++i)
    finite =
        finite && std::isfinite(gama(i, p)) && std::isfinite(k(i, p)) && std::isfinite(mi(i, p));
  return !finite;
}

}  // namespace

namespace {

// The points computed together by one thread.
constexpr std::int64_t kBlockPoints = 4096;

/// Point n: its temperature on the grid, then every table.
void compute(std::int64_t n) {
  using checked::Real;
  const auto p = static_cast<std::int32_t>(n);
  // Each temperature afresh from its index, never by adding dtemp to the one before, so the
  // grid does not drift; the product is rounded before the sum.
  try {
    temp(p) = (Real(static_cast<double>(n - 1)) * dtemp + tinicio).value();
  } catch (const RunError& fault) {
    throw checked::at_point(fault, n);
  }
  Forming at;
  compute_point<Plain>(p, at);
  if (!suspect(p)) return;
  // Replayed with the checked arithmetic, which ends the run at the first fault in the defined
  // order. A flag that no operation of the point justifies (none is known, or one left on the
  // thread from before the calculation) is cleared and the run goes on.
  try {
    compute_point<Checked>(p, at);
  } catch (const RunError& fault) {
    throw checked::at_point(fault, n, temp(p), at.property, at.species);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

void calculo() {
  using checked::Real;
  // The difference first, then the division by the count of steps as a real.
  dtemp = 0.0;
  if (npontos > 1) dtemp = ((Real(tfinal) - tinicio) / static_cast<double>(npontos - 1)).value();

  // Every point depends on its own temperature alone, so blocks of points are computed side by
  // side; the first fault in point order is the one that ends the run. The workers start with
  // the flags of this thread.
  std::feclearexcept(FE_ALL_EXCEPT);
  sys::in_point_blocks(
      std::max<std::int64_t>(npontos, 0), kBlockPoints, 2 * sys::worker_threads(),
      [](std::int64_t n, int) { compute(n); }, [](std::int64_t, std::int64_t, int) {});
}
