#include "calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checked.h"
#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/published_coefficients.h"
#include "sys/blocks.h"
#include "varia.h"

// The expected values below are plain-double expressions written in the test in the defined
// order of each formula: the pass must give them bit for bit (checked arithmetic rounds each
// operation exactly as the plain operator does).

namespace {

constexpr double kMassa[] = {18.01528, 31.9988, 2.01588, 1.00794, 15.9994, 17.00734, 18.01528};

// The state after the inputs are read: run parameters, masses, tables for npontos points.
void grid(std::int32_t points, double first, double last) {
  npontos = points;
  tinicio = first;
  tfinal = last;
  for (int i = 1; i <= 7; ++i) massa(i) = kMassa[i - 1];
  create_tables();
}

class Calculo : public ::testing::Test {
 protected:
  void SetUp() override { reset_varia(); }
  void TearDown() override {
    reset_varia();
    sys::set_worker_threads(0);
  }
};

// One coefficient of one set, distinct per species and per set, so that a wrong species, set or
// coefficient number gives another value.
double one_term(int i, int f) {
  return f == 1 ? 1.0 + 0.125 * i : -(0.5 + 0.0625 * i);
}

struct CaloricTerm {
  int n;  // the only non-zero coefficient
  double (*cp)(double c, double t);
  double (*h)(double c, double t);
  double (*s)(double c, double t);
};

// clang-format off
const CaloricTerm kCaloricTerms[] = {
    {1, [](double c, double)   { return c; },
        [](double c, double t) { return c * t; },
        [](double c, double t) { return c * std::log(t); }},
    {2, [](double c, double t) { return c * t; },
        [](double c, double t) { return c * std::pow(t, 2.0) / 2.0; },
        [](double c, double t) { return c * t; }},
    {3, [](double c, double t) { return c * std::pow(t, 2.0); },
        [](double c, double t) { return c * std::pow(t, 3.0) / 3.0; },
        [](double c, double t) { return c * std::pow(t, 2.0) / 2.0; }},
    {4, [](double c, double t) { return c * std::pow(t, 3.0); },
        [](double c, double t) { return c * std::pow(t, 4.0) / 4.0; },
        [](double c, double t) { return c * std::pow(t, 3.0) / 3.0; }},
    {5, [](double c, double t) { return c * std::pow(t, 4.0); },
        [](double c, double t) { return c * std::pow(t, 5.0) / 5.0; },
        [](double c, double t) { return c * std::pow(t, 4.0) / 4.0; }},
    {6, [](double, double)     { return 0.0; },
        [](double c, double)   { return c; },
        [](double, double)     { return 0.0; }},
    {7, [](double, double)     { return 0.0; },
        [](double, double)     { return 0.0; },
        [](double c, double)   { return c; }},
};
// clang-format on

struct Grid {
  std::int32_t points;
  double first;
  double last;
};

// 200..2000 K in 10 points: the fifth lies at exactly 1000 K (set 1), the fourth at 800 K; the
// second grid steps from the double just below 1000 K to 1000 K.
const Grid kBoundaryGrids[] = {{10, 200.0, 2000.0}, {2, std::nextafter(1000.0, 0.0), 1000.0}};

double per_kg(double bracket, int i) {
  return bracket * 8314.51 / kMassa[i - 1];
}

// The brackets in their defined order, a[1..7] (a[0] unused).
double defined_cp(const double* a, double t) {
  double sum = a[4] * std::pow(t, 3.0);
  sum = sum + a[3] * std::pow(t, 2.0);
  sum = sum + a[5] * std::pow(t, 4.0);
  sum = sum + a[2] * t;
  return sum + a[1];
}
double defined_h(const double* a, double t) {
  double sum = a[2] * std::pow(t, 2.0) / 2.0;
  sum = sum + a[4] * std::pow(t, 4.0) / 4.0;
  sum = sum + a[3] * std::pow(t, 3.0) / 3.0;
  sum = sum + a[5] * std::pow(t, 5.0) / 5.0;
  sum = sum + a[1] * t;
  return sum + a[6];
}
double defined_s(const double* a, double t) {
  double sum = a[1] * std::log(t);
  sum = sum + a[4] * std::pow(t, 3.0) / 3.0;
  sum = sum + a[3] * std::pow(t, 2.0) / 2.0;
  sum = sum + a[5] * std::pow(t, 4.0) / 4.0;
  sum = sum + a[2] * t;
  return sum + a[7];
}
double defined_e(const double* c, double t) {
  double e = c[1] * std::log(t);
  e = e + c[3] / std::pow(t, 2.0);
  e = e + c[2] / t;
  return e + c[4];
}

TEST_F(Calculo, EachCaloricCoefficientHasItsPowerDivisorAndSet) {
  for (const Grid& gr : kBoundaryGrids) {
    for (const CaloricTerm& term : kCaloricTerms) {
      SCOPED_TRACE("grid of " + std::to_string(gr.points) + ", coefficient " +
                   std::to_string(term.n));
      reset_varia();
      grid(gr.points, gr.first, gr.last);
      for (int i = 1; i <= 7; ++i)
        for (int f = 1; f <= 2; ++f) acoef(i, term.n, f) = one_term(i, f);
      calculo();
      for (std::int32_t p = 1; p <= npontos; ++p) {
        const double t = temp(p);
        const int f = t >= 1000.0 ? 1 : 2;
        for (int i = 1; i <= 7; ++i) {
          SCOPED_TRACE("species " + std::to_string(i) + " at " + std::to_string(t));
          const double c = one_term(i, f);
          const double eh = i == 7 && t > 600.0 ? 0.0 : per_kg(term.h(c, t), i);
          const double es = per_kg(term.s(c, t), i);
          EXPECT_EQ(cp(i, p), per_kg(term.cp(c, t), i));
          EXPECT_EQ(h(i, p), eh);
          EXPECT_EQ(s(i, p), es);
          EXPECT_EQ(g(i, p), eh - es * t);
        }
      }
    }
  }
  EXPECT_EQ(temp(1), std::nextafter(1000.0, 0.0));
}

struct TransportTerm {
  int n;
  double (*e)(double c, double t);
};

// clang-format off
const TransportTerm kTransportTerms[] = {
    {1, [](double c, double t) { return c * std::log(t); }},
    {2, [](double c, double t) { return c / t; }},
    {3, [](double c, double t) { return c / std::pow(t, 2.0); }},
    {4, [](double c, double)   { return c; }},
};
// clang-format on

TEST_F(Calculo, EachTransportCoefficientHasItsTermAndSet) {
  // Scaled so that every exponent stays small; conductivity and viscosity differ in every value.
  const double scale[] = {0.0, 1.0, 100.0, 1.0e4, 1.0};
  for (const Grid& gr : kBoundaryGrids) {
    for (const TransportTerm& term : kTransportTerms) {
      SCOPED_TRACE("grid of " + std::to_string(gr.points) + ", coefficient " +
                   std::to_string(term.n));
      reset_varia();
      grid(gr.points, gr.first, gr.last);
      for (int i = 1; i <= 6; ++i) {
        for (int f = 1; f <= 2; ++f) {
          kcoef(i, term.n, f) = one_term(i, f) * scale[term.n];
          micoef(i, term.n, f) = -0.5 * one_term(i, f) * scale[term.n];
        }
      }
      calculo();
      for (std::int32_t p = 1; p <= npontos; ++p) {
        const double t = temp(p);
        const int f = t >= 1000.0 ? 1 : 2;
        for (int i = 1; i <= 6; ++i) {
          SCOPED_TRACE("gas " + std::to_string(i) + " at " + std::to_string(t));
          const double c = one_term(i, f) * scale[term.n];
          EXPECT_EQ(k(i, p), std::exp(term.e(c, t)) * 1.0e-4);
          EXPECT_EQ(mi(i, p), std::exp(term.e(-0.5 * c, t)) * 1.0e-7);
        }
      }
    }
  }
}

TEST_F(Calculo, ZeroTransportSetsGiveTheUnitFactors) {
  grid(10, 200.0, 2000.0);
  calculo();
  for (std::int32_t p = 1; p <= npontos; ++p) {
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(k(i, p), 1.0e-4);
      EXPECT_EQ(mi(i, p), 1.0e-7);
    }
  }
}

TEST_F(Calculo, MonatomicSpecificHeatGivesFiveThirds) {
  grid(2, 500.0, 1500.0);
  for (int i = 1; i <= 6; ++i) acoef(i, 1, 1) = acoef(i, 1, 2) = 2.5;
  calculo();
  for (std::int32_t p = 1; p <= 2; ++p) {
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE("gas " + std::to_string(i));
      const double c = 2.5 * 8314.51 / kMassa[i - 1];
      const double r = 8314.51 / kMassa[i - 1];
      EXPECT_EQ(gama(i, p), c / (c - r));
      // cp/(cp - R) with cp = 2.5 R is 5/3 up to the roundings of cp and R.
      EXPECT_LE(std::fabs(gama(i, p) - 5.0 / 3.0), 0x1p-50);
    }
  }
}

// Liquid water on the same polynomial as H2O vapour: only its enthalpy above 600 K may differ.
TEST_F(Calculo, LiquidWaterLosesItsEnthalpyAbove600K) {
  grid(4, 250.0, 700.0);  // 250, 400, 550, 700 K
  const double a[] = {0.0, 72.5, -0.66, 2.56e-3, -4.37e-6, 2.78e-9, -4.19e4, -288.0};
  for (int n = 1; n <= 7; ++n)
    for (int f = 1; f <= 2; ++f) acoef(1, n, f) = acoef(7, n, f) = a[n];
  calculo();
  for (std::int32_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(h(7, p), h(1, p));
    EXPECT_NE(h(7, p), 0.0);
    EXPECT_EQ(g(7, p), g(1, p));
  }
  EXPECT_EQ(temp(4), 700.0);
  EXPECT_EQ(h(7, 4), 0.0);
  EXPECT_NE(h(1, 4), 0.0);
  EXPECT_EQ(cp(7, 4), cp(1, 4));
  EXPECT_EQ(s(7, 4), s(1, 4));
  EXPECT_EQ(g(7, 4), 0.0 - s(7, 4) * 700.0);

  reset_varia();
  grid(1, 600.0, 600.0);
  for (int n = 1; n <= 7; ++n) acoef(7, n, 2) = a[n];
  calculo();
  EXPECT_NE(h(7, 1), 0.0);
  EXPECT_EQ(h(7, 1), per_kg(defined_h(a, 600.0), 7));
}

// H2O vapour, both sets as published (set 1 from 1000 K up), index 0 unused.
struct H2OFits {
  double thermo[3][8] = {};
  double visc[3][5] = {};
  double cond[3][5] = {};
};
H2OFits published_h2o() {
  const test_support::Published p = test_support::read_published();
  H2OFits fits;
  for (int f = 1; f <= 2; ++f) {
    const std::string set = " H2O " + std::to_string(f);
    for (int n = 1; n <= 7; ++n) fits.thermo[f][n] = p.fit.at("thermo" + set).at(n - 1);
    for (int n = 1; n <= 4; ++n) {
      fits.visc[f][n] = p.fit.at("visc" + set).at(n - 1);
      fits.cond[f][n] = p.fit.at("cond" + set).at(n - 1);
    }
  }
  return fits;
}

// Full sets on a fine grid: every value is the defined order to the last bit. The fixture is
// shown to tell that order from the ones a rewrite would bring (terms in ascending powers,
// powers as products, the gas constant formed first), which give other bits somewhere.
TEST_F(Calculo, FullSetsFollowTheDefinedOrderToTheLastBit) {
  const H2OFits h2o = published_h2o();
  grid(193, 200.0, 6000.0);
  for (int f = 1; f <= 2; ++f) {
    for (int n = 1; n <= 7; ++n)
      for (int i = 1; i <= 7; ++i) acoef(i, n, f) = h2o.thermo[f][n];
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 6; ++i) {
        micoef(i, n, f) = h2o.visc[f][n];
        kcoef(i, n, f) = h2o.cond[f][n];
      }
    }
  }
  calculo();

  bool ascending_differs = false, products_differ = false, constant_first_differs = false;
  bool transport_order_differs = false;
  for (std::int32_t p = 1; p <= npontos; ++p) {
    const double t = temp(p);
    const int f = t >= 1000.0 ? 1 : 2;
    const double* a = h2o.thermo[f];
    for (int i = 1; i <= 7; ++i) {
      SCOPED_TRACE("species " + std::to_string(i) + " at " + std::to_string(t));
      const double ecp = per_kg(defined_cp(a, t), i);
      const double eh = i == 7 && t > 600.0 ? 0.0 : per_kg(defined_h(a, t), i);
      const double es = per_kg(defined_s(a, t), i);
      EXPECT_EQ(cp(i, p), ecp);
      EXPECT_EQ(h(i, p), eh);
      EXPECT_EQ(s(i, p), es);
      EXPECT_EQ(g(i, p), eh - es * t);
      const double ascending = a[1] + a[2] * t + a[3] * std::pow(t, 2.0) + a[4] * std::pow(t, 3.0) +
                               a[5] * std::pow(t, 4.0);
      const double products =
          a[4] * (t * t * t) + a[3] * (t * t) + a[5] * (t * t * t * t) + a[2] * t + a[1];
      ascending_differs |= per_kg(ascending, i) != ecp;
      products_differ |= per_kg(products, i) != ecp;
      constant_first_differs |= defined_cp(a, t) * (8314.51 / kMassa[i - 1]) != ecp;
    }
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE("gas " + std::to_string(i) + " at " + std::to_string(t));
      const double c = per_kg(defined_cp(a, t), i);
      EXPECT_EQ(gama(i, p), c / (c - 8314.51 / kMassa[i - 1]));
      EXPECT_EQ(k(i, p), std::exp(defined_e(h2o.cond[f], t)) * 1.0e-4);
      EXPECT_EQ(mi(i, p), std::exp(defined_e(h2o.visc[f], t)) * 1.0e-7);
      const double* v = h2o.visc[f];
      const double natural = v[1] * std::log(t) + v[2] / t + v[3] / std::pow(t, 2.0) + v[4];
      transport_order_differs |= std::exp(natural) * 1.0e-7 != mi(i, p);
    }
  }
  EXPECT_TRUE(ascending_differs);
  EXPECT_TRUE(products_differ);
  EXPECT_TRUE(constant_first_differs);
  EXPECT_TRUE(transport_order_differs);
}

// clang-format off
const Grid kGrids[] = {
    {1,   300.0,  5000.0},   // one point at tinicio; tfinal has no effect
    {10,  2000.0, 200.0},    // falling: dtemp is negative
    {4,   1500.0, 1500.0},   // equal temperatures: every point the same
    {100, 300.0,  1000.1},   // a step that is not a whole number
};
// clang-format on

// Every temperature is computed afresh from its index; adding the step to the one before would
// drift, which the last grid shows.
TEST_F(Calculo, GridTemperatures) {
  bool accumulation_differs = false;
  for (const Grid& gr : kGrids) {
    SCOPED_TRACE(std::to_string(gr.points) + " points from " + std::to_string(gr.first));
    reset_varia();
    grid(gr.points, gr.first, gr.last);
    for (int i = 1; i <= 7; ++i)
      for (int f = 1; f <= 2; ++f) acoef(i, 1, f) = one_term(i, f);
    calculo();
    const double step = gr.points <= 1 ? 0.0 : (gr.last - gr.first) / (gr.points - 1.0);
    EXPECT_EQ(dtemp, step);
    double accumulated = gr.first;
    for (std::int32_t p = 1; p <= npontos; ++p) {
      EXPECT_EQ(temp(p), static_cast<double>(p - 1) * step + gr.first);
      accumulation_differs |= accumulated != temp(p);
      accumulated += step;
      const int f = temp(p) >= 1000.0 ? 1 : 2;
      EXPECT_EQ(cp(1, p), per_kg(one_term(1, f), 1));
    }
  }
  EXPECT_TRUE(accumulation_differs);
}

TEST_F(Calculo, FallingGridTakesEachSetByItsOwnTemperature) {
  grid(10, 2000.0, 200.0);
  for (int f = 1; f <= 2; ++f) acoef(3, 1, f) = one_term(3, f);
  calculo();
  EXPECT_EQ(dtemp, -200.0);
  for (std::int32_t p = 1; p <= 10; ++p) {
    EXPECT_EQ(temp(p), 2000.0 - 200.0 * (p - 1));
    EXPECT_EQ(cp(3, p), per_kg(one_term(3, p <= 6 ? 1 : 2), 3));  // the sixth point is 1000 K
  }
}

TEST_F(Calculo, EqualTemperaturesGiveEqualPoints) {
  const H2OFits h2o = published_h2o();
  grid(3, 1234.5, 1234.5);
  for (int f = 1; f <= 2; ++f)
    for (int n = 1; n <= 7; ++n)
      for (int i = 1; i <= 7; ++i) acoef(i, n, f) = h2o.thermo[f][n];
  calculo();
  for (std::int32_t p = 2; p <= 3; ++p) {
    EXPECT_EQ(temp(p), 1234.5);
    for (int i = 1; i <= 7; ++i) {
      EXPECT_EQ(cp(i, p), cp(i, 1));
      EXPECT_EQ(h(i, p), h(i, 1));
      EXPECT_EQ(s(i, p), s(i, 1));
      EXPECT_EQ(g(i, p), g(i, 1));
    }
  }
}

// No point: the step is 0.0 without forming the difference, and no temperature is formed, so
// neither a range whose difference overflows nor a first temperature of 0 K can fail.
TEST_F(Calculo, NoPointComputesNothing) {
  for (const std::int32_t points : {0, -3}) {
    for (const double first : {0.0, -1.0e308}) {
      SCOPED_TRACE(std::to_string(points) + " points from " + std::to_string(first));
      reset_varia();
      grid(points, first, 1.0e308);
      dtemp = 5.0;
      EXPECT_NO_THROW(calculo());
      EXPECT_EQ(dtemp, 0.0);
      EXPECT_EQ(temp.points(), 0);
    }
  }
}

// A start common to the failure cases: every species with a cp of 3.5 R and an enthalpy
// constant, so that a value that was computed is not zero.
void base(std::int32_t points, double first, double last) {
  grid(points, first, last);
  for (int i = 1; i <= 7; ++i) {
    for (int f = 1; f <= 2; ++f) {
      acoef(i, 1, f) = 3.5;
      acoef(i, 6, f) = 1000.0;
    }
  }
}

struct Fault {
  const char* what;
  void (*setup)();
  const char* report;
  bool (*stopped_there)();  // the last values written before the fault
};

// clang-format off
const Fault kFaults[] = {
    {"0 K at the third point",
     [] { base(3, 200.0, 0.0); },
     "M6202: MATH\n- log: SING error at point 3, T = 0 K, entropy of H2O",
     [] { return k(6, 2) != 0.0 && temp(3) == 0.0 && h(1, 3) == per_kg(1000.0, 1); }},
    {"below 0 K, after the signed power",
     [] { base(2, 100.0, -100.0); acoef(1, 3, 2) = 1.0; },
     "M6201: MATH\n- log: DOMAIN error at point 2, T = -100 K, entropy of H2O",
     [] { return h(1, 2) == per_kg(std::pow(-100.0, 3.0) / 3.0 + 3.5 * -100.0 + 1000.0, 1); }},
    {"the step overflows",
     [] { base(2, -1.0e308, 1.0e308); },
     "M6104: MATH\n- floating-point error: overflow",
     [] { return temp(1) == 0.0 && cp(1, 1) == 0.0; }},
    {"T^5 overflows in the enthalpy",
     [] { base(1, 1.0e62, 1.0e62); },
     "M6203: MATH\n- pow: OVERFLOW error at point 1, T = 1e+62 K, enthalpy of H2O",
     [] { return cp(1, 1) != 0.0; }},
    {"a4 T^4 overflows before T^5 does",
     [] { base(1, 1.0e62, 1.0e62); acoef(1, 4, 1) = 1.0e70; },
     "M6104: MATH\n- floating-point error: overflow at point 1, T = 1e+62 K, enthalpy of H2O",
     [] { return cp(1, 1) != 0.0; }},
    {"a sum overflows",
     [] { base(1, 1000.0, 1000.0); acoef(2, 1, 1) = 1.0e308; acoef(2, 2, 1) = 1.0e305; },
     "M6104: MATH\n- floating-point error: overflow at point 1, T = 1000 K, specific heat of O2",
     [] { return g(1, 1) != 0.0; }},
    {"cp equal to the gas constant",
     [] { base(1, 500.0, 500.0); acoef(2, 1, 2) = 1.0; },
     "M6103: MATH\n- floating-point error: divide by zero at point 1, T = 500 K, ratio of specific "
     "heats of O2",
     [] { return k(1, 1) != 0.0 && g(7, 1) != 0.0; }},
    {"the conductivity exponent overflows",
     [] { base(1, 500.0, 500.0); kcoef(3, 4, 2) = 710.0; },
     "M6203: MATH\n- exp: OVERFLOW error at point 1, T = 500 K, thermal conductivity of H2",
     [] { return gama(3, 1) != 0.0; }},
    {"the viscosity exponent overflows",
     [] { base(1, 1500.0, 1500.0); micoef(3, 4, 1) = 710.0; },
     "M6203: MATH\n- exp: OVERFLOW error at point 1, T = 1500 K, viscosity of H2",
     [] { return k(3, 1) != 0.0; }},
    {"T^2 underflows to zero in a transport fit",
     [] { base(1, 1.0e-170, 1.0e-170); },
     "M6101: MATH\n- floating-point error: invalid at point 1, T = 1e-170 K, thermal conductivity "
     "of H2O",
     [] { return gama(1, 1) != 0.0; }},
    {"a liquid water enthalpy, with a temperature of 17 digits",
     [] { base(2, 250.5, 250.50000000000003); acoef(7, 6, 2) = 1.0e308; },
     "M6104: MATH\n- floating-point error: overflow at point 1, T = 250.5 K, enthalpy of H2O(l)",
     [] { return g(6, 1) != 0.0; }},
};
// clang-format on

TEST_F(Calculo, EachFaultEndsThePassWhereItHappens) {
  for (const Fault& c : kFaults) {
    SCOPED_TRACE(c.what);
    reset_varia();
    c.setup();
    const std::optional<RunError> e = test_support::run_error_if_any([] { calculo(); });
    EXPECT_EQ(e ? failure_text(*e) : "no failure", c.report);
    EXPECT_TRUE(c.stopped_there());
  }
}

// A grid temperature that overflows (which every grid that a point can survive stays far from)
// names the point and no property.
TEST(FaultPlace, TheGridTemperatureNamesThePoint) {
  const RunError overflow('M', 6104, Op::math, "floating-point error: overflow");
  EXPECT_EQ(failure_text(checked::at_point(overflow, 3)),
            "M6104: MATH\n- floating-point error: overflow at point 3, temperature");
  EXPECT_EQ(failure_text(checked::at_point(overflow, 2147483647, 1.0e300, "entropy", 7)),
            "M6104: MATH\n- floating-point error: overflow at point 2147483647, T = 1e+300 K, "
            "entropy of H2O(l)");
}

// Every table of every point, and the report of the run's end ("" for none), after calculo on
// `threads` threads.
struct Outcome {
  std::vector<double> values;
  std::string report;
};
Outcome calculo_on(int threads, std::int32_t points, double first, double last) {
  reset_varia();
  sys::set_worker_threads(threads);
  grid(points, first, last);
  for (int i = 1; i <= 7; ++i) {
    for (int f = 1; f <= 2; ++f) {
      for (int n = 1; n <= 7; ++n) acoef(i, n, f) = one_term(i, f) / std::pow(1000.0, n - 1);
      for (int n = 1; n <= 4 && i <= 6; ++n) {
        kcoef(i, n, f) = 0.01 * n + 0.001 * i;
        micoef(i, n, f) = 0.02 * n - 0.001 * i;
      }
    }
  }
  Outcome out;
  if (const std::optional<RunError> e = test_support::run_error_if_any([] { calculo(); }))
    out.report = failure_text(*e);
  for (std::int32_t p = 1; p <= points; ++p) {
    out.values.push_back(temp(p));
    for (int i = 1; i <= 7; ++i)
      for (const Table* t : {&cp, &h, &s, &g}) out.values.push_back((*t)(i, p));
    for (int i = 1; i <= 6; ++i)
      for (const Table* t : {&gama, &k, &mi}) out.values.push_back((*t)(i, p));
  }
  return out;
}

TEST_F(Calculo, BlocksOnSeveralThreadsGiveWhatOneThreadGives) {
  // Several blocks of points across 1000 K; and a grid that reaches 0 K in a later block
  // (point 15001), where the first fault in point order must end the run. What the points after
  // the fault hold is never seen: no report is written after a failed calculation.
  struct Case {
    Grid grid;
    std::size_t compared;  // the points whose tables are compared
  };
  const Case cases[] = {{{20001, 200.0, 6000.0}, 20001}, {{30001, 6000.0, -6000.0}, 15000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grid.points) + " points to " + std::to_string(c.grid.last));
    const Outcome one = calculo_on(1, c.grid.points, c.grid.first, c.grid.last);
    const Outcome four = calculo_on(4, c.grid.points, c.grid.first, c.grid.last);
    EXPECT_EQ(four.report, one.report);
    ASSERT_GE(one.values.size(), 47 * c.compared);
    EXPECT_TRUE(
        std::equal(one.values.begin(), one.values.begin() + 47 * c.compared, four.values.begin()));
  }
  const Outcome faulty = calculo_on(4, 30001, 6000.0, -6000.0);
  EXPECT_EQ(faulty.report,
            "M6202: MATH\n- log: SING error at point 15001, T = 0 K, entropy of H2O");
}

}  // namespace
