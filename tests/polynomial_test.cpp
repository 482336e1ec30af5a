#include "polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "calculo.h"
#include "support/published_coefficients.h"
#include "varia.h"

namespace {

// A caller with one temperature and one species (the import, the check, the mixture) gets the
// bits of the run's tables, which compute the same fits point by point.
TEST(Polynomial, OneTemperatureGivesTheBitsOfTheTables) {
  const test_support::Published p = test_support::read_published();
  reset_varia();
  npontos = 97;
  tinicio = 200.0;
  tfinal = 5000.0;
  const char* const kNames[] = {"H2O", "O2", "H2", "H", "O", "OH", "H2O(l)"};
  for (int i = 1; i <= 7; ++i) {
    massa(i) = p.mass.at(kNames[i - 1]);
    for (int f = 1; f <= 2; ++f) {
      const std::string set = std::string(" ") + kNames[i - 1] + " " + std::to_string(f);
      for (int n = 1; n <= 7; ++n) acoef(i, n, f) = p.fit.at("thermo" + set).at(n - 1);
      for (int n = 1; i <= 6 && n <= 4; ++n) {
        micoef(i, n, f) = p.fit.at("visc" + set).at(n - 1);
        kcoef(i, n, f) = p.fit.at("cond" + set).at(n - 1);
      }
    }
  }
  create_tables();
  calculo();
  for (std::int32_t pt = 1; pt <= npontos; ++pt) {
    const double t = temp(pt);
    const int f = t >= 1000.0 ? 1 : 2;
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE(std::to_string(i) + " at " + std::to_string(t));
      const Caloric a = caloric(i, f);  // a copy, as a caller outside the run keeps it
      EXPECT_EQ(cp(i, pt), cp_r(a, t) * ru / massa(i));
      EXPECT_EQ(h(i, pt), h_r(a, t) * ru / massa(i));
      EXPECT_EQ(s(i, pt), s_r(a, t) * ru / massa(i));
      EXPECT_EQ(k(i, pt), std::exp(transport_exponent(transport(kcoef, i, f), t)) * 1.0e-4);
      EXPECT_EQ(mi(i, pt), std::exp(transport_exponent(transport(micoef, i, f), t)) * 1.0e-7);
    }
  }
  reset_varia();
}

// The checked arithmetic forms the same bits as the plain one wherever no fault ends it, on
// coefficients of every sign and magnitude the fits have, and at temperatures on both sides of
// the sets' boundary.
TEST(Polynomial, CheckedAndPlainGiveTheSameBits) {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-16, 5);
  std::uniform_real_distribution<double> kelvin(1.0, 6000.0);
  for (int n = 0; n < 2000; ++n) {
    Caloric a{};
    for (double& v : a) v = mantissa(random) * std::pow(10.0, exponent(random));
    Transport c{};
    for (double& v : c) v = mantissa(random) * std::pow(10.0, exponent(random) % 3);
    const double t = kelvin(random);
    Temperature<CheckedMath> at(t);
    SCOPED_TRACE(t);
    EXPECT_EQ(s_r(a, at).value(), s_r(a, t));  // the logarithm first, as in the run
    EXPECT_EQ(cp_r(a, at).value(), cp_r(a, t));
    EXPECT_EQ(h_r(a, at).value(), h_r(a, t));
    EXPECT_EQ(transport_exponent(c, at).value(), transport_exponent(c, t));
  }
}

}  // namespace
