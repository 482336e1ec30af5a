#include "calculo.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "checked.h"
#include "polynomial.h"
#include "run_error.h"
#include "sys/blocks.h"
#include "varia.h"

namespace {

// A point is computed by one template in two arithmetics with the same operations in the same
// order, so with the same bits: plain doubles first, fast; and, only when that pass raised a
// floating-point flag or left a value that is not finite, once more with the checked arithmetic,
// which ends the run at the first fault in the defined order with its report. The fits are
// those of polynomial.h; here they are only combined.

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
  Temperature<M> pt(temp(p));
  const int faixa = temp(p) >= 1000.0 ? 1 : 2;  // exactly 1000 K takes set 1, for every fit

  for (int i = 1; i <= 7; ++i) {
    forming("specific heat", i);
    const auto a = caloric(i, faixa);
    cp(i, p) = per_kg<M>(cp_r(a, pt), i);
    forming("enthalpy", i);
    h(i, p) = per_kg<M>(h_r(a, pt), i);
    // Liquid water above 600 K has no enthalpy; its cp and s stay the polynomial values, and
    // g is formed from the zeroed enthalpy.
    if (i == 7 && temp(p) > 600.0) h(i, p) = 0.0;
    forming("entropy", i);
    s(i, p) = per_kg<M>(s_r(a, pt), i);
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
    k(i, p) = M::value(M::exp(transport_exponent(transport(kcoef, i, faixa), pt)) * 1.0e-4);
    forming("viscosity", i);
    mi(i, p) = M::value(M::exp(transport_exponent(transport(micoef, i, faixa), pt)) * 1.0e-7);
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
  compute_point<PlainMath>(p, at);
  if (!suspect(p)) return;
  // Replayed with the checked arithmetic, which ends the run at the first fault in the defined
  // order. A flag that no operation of the point justifies (none is known, or one left on the
  // thread from before the calculation) is cleared and the run goes on.
  try {
    compute_point<CheckedMath>(p, at);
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
