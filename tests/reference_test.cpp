// The bundled example inputs and the formulas together against published tables: the one place
// where the computed values meet the outside world, so the one place with tolerances.
//
// Sources (standard pressure 0.1 MPa):
// - JANAF: NIST-JANAF Thermochemical Tables, 4th ed., M. W. Chase, J. Phys. Chem. Ref. Data
//   Monograph 9 (1998); tables H-064 H2O(g), O-029 O2, H-050 H2, H-001 H, O-001 O, H-038 OH,
//   H-063 H2O(l).
// - IAPWS: dilute-gas terms of the IAPWS 2008 viscosity and IAPWS 2011 thermal-conductivity
//   formulations for water (Huber et al., J. Phys. Chem. Ref. Data 38, 101 (2009); 41, 033102
//   (2012)).
// - Lemmon & Jacobsen: dilute-gas terms for O2, Int. J. Thermophys. 25, 21 (2004).
// - Muzny et al. / Assael et al.: H2 viscosity, J. Chem. Eng. Data 58, 969 (2013); H2
//   conductivity, J. Phys. Chem. Ref. Data 40, 033101 (2011).
//
// The fits' own accuracy against these compilations, which sets each tolerance: cp within 1 % up
// to 3000 K (H2O at 3000 K within 2 %, where the fit's source data differ from JANAF), S within
// 0.5 %, H - H(298.15 K) within 1 % (at 300 K, where it is near zero, within 0.01 kJ/mol),
// viscosity within 2 %, conductivity within 4 % from 500 K up.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "calculo.h"
#include "coef.h"
#include "support/example_coefficients.h"
#include "varia.h"

namespace {

enum Species { kH2O = 1, kO2, kH2, kH, kO, kOH, kH2OLiquid };

struct Thermo {
  int i;
  double t;       // K
  double cp;      // J/(mol K)
  double s;       // J/(mol K)
  double h_h298;  // kJ/mol
  double cp_tol;  // relative
  const char* source;
};

// clang-format off
const Thermo kThermo[] = {
    {kH2O,       300.0,  33.596, 189.042,   0.062, 0.01, "JANAF H-064"},
    {kH2O,      1000.0,  41.268, 232.738,  26.000, 0.01, "JANAF H-064"},
    {kH2O,      3000.0,  55.748, 286.504, 126.549, 0.02, "JANAF H-064"},
    {kO2,        300.0,  29.385, 205.329,   0.054, 0.01, "JANAF O-029"},
    {kO2,       1000.0,  34.870, 243.578,  22.703, 0.01, "JANAF O-029"},
    {kO2,       3000.0,  39.864, 284.466,  98.013, 0.01, "JANAF O-029"},
    {kH2,        300.0,  28.849, 130.858,   0.053, 0.01, "JANAF H-050"},
    {kH2,       1000.0,  30.205, 166.216,  20.680, 0.01, "JANAF H-050"},
    {kH2,       3000.0,  37.087, 202.891,  88.740, 0.01, "JANAF H-050"},
    {kH,         300.0,  20.786, 114.845,   0.038, 0.01, "JANAF H-001"},
    {kH,        1000.0,  20.786, 139.871,  14.589, 0.01, "JANAF H-001"},
    {kH,        3000.0,  20.786, 162.706,  56.161, 0.01, "JANAF H-001"},
    {kO,         300.0,  21.901, 161.194,   0.041, 0.01, "JANAF O-001"},
    {kO,        1000.0,  20.915, 186.790,  14.860, 0.01, "JANAF O-001"},
    {kO,        3000.0,  20.937, 209.704,  56.574, 0.01, "JANAF O-001"},
    {kOH,        300.0,  29.977, 183.894,   0.055, 0.01, "JANAF H-038"},
    {kOH,       1000.0,  30.676, 219.736,  20.935, 0.01, "JANAF H-038"},
    {kOH,       3000.0,  36.736, 256.824,  89.584, 0.01, "JANAF H-038"},
    {kH2OLiquid, 300.0,  75.349,  70.416,   0.139, 0.01, "JANAF H-063"},
};
// clang-format on

struct Transport {
  int i;
  double t;   // K
  double mu;  // micro-Pa s
  double k;   // mW/(m K)
  const char* source;
};

// clang-format off
const Transport kTransport[] = {
    {kH2O,  500.0, 17.326,  35.780, "IAPWS 2008 / IAPWS 2011 dilute gas"},
    {kH2O, 1000.0, 37.611,  95.805, "IAPWS 2008 / IAPWS 2011 dilute gas"},
    {kO2,   500.0, 30.470,  41.019, "Lemmon & Jacobsen 2004 dilute gas"},
    {kO2,  1000.0, 49.107,  71.532, "Lemmon & Jacobsen 2004 dilute gas"},
    {kH2,   500.0, 12.738, 270.936, "Muzny et al. 2013 / Assael et al. 2011 dilute gas"},
    {kH2,  1000.0, 20.726, 460.315, "Muzny et al. 2013 / Assael et al. 2011 dilute gas"},
};
// clang-format on

// The example coefficient files read as a run reads them, from a fresh working directory.
class Reference : public ::testing::Test {
 protected:
  void SetUp() override { test_support::read_example_coefficients(); }
  void TearDown() override { reset_varia(); }

  // The tables for a fresh grid, over the coefficients already read.
  static void compute(std::int32_t points, double first, double last) {
    release_tables();
    npontos = points;
    tinicio = first;
    tfinal = last;
    create_tables();
    calculo();
  }
};

// 300 K to 3000 K in steps of exactly 100 K, so every reference temperature is a grid point.
std::int32_t point_at(double t) {
  return static_cast<std::int32_t>((t - 300.0) / 100.0) + 1;
}

TEST_F(Reference, CaloricPropertiesMatchJanaf) {
  compute(1, 298.15, 298.15);
  double h298[8] = {};
  for (int i = 1; i <= 7; ++i) h298[i] = h(i, 1);
  compute(28, 300.0, 3000.0);
  for (const Thermo& r : kThermo) {
    const std::int32_t p = point_at(r.t);
    ASSERT_EQ(temp(p), r.t);
    SCOPED_TRACE(std::string(r.source) + " at " + std::to_string(r.t) + " K");
    // Per kilogram to per mole: times the molecular mass, and 1e-3 (J) or 1e-6 (kJ).
    const double m = massa(r.i);
    EXPECT_NEAR(cp(r.i, p) * m / 1000.0, r.cp, r.cp_tol * r.cp);
    EXPECT_NEAR(s(r.i, p) * m / 1000.0, r.s, 0.005 * r.s);
    const double dh = (h(r.i, p) - h298[r.i]) * m * 1.0e-6;
    EXPECT_NEAR(dh, r.h_h298, r.t == 300.0 ? 0.01 : 0.01 * r.h_h298);
  }
}

TEST_F(Reference, TransportPropertiesMatchDiluteGasFormulations) {
  compute(28, 300.0, 3000.0);
  for (const Transport& r : kTransport) {
    const std::int32_t p = point_at(r.t);
    ASSERT_EQ(temp(p), r.t);
    SCOPED_TRACE(std::string(r.source) + " at " + std::to_string(r.t) + " K");
    EXPECT_NEAR(mi(r.i, p) * 1.0e6, r.mu, 0.02 * r.mu);
    EXPECT_NEAR(k(r.i, p) * 1.0e3, r.k, 0.04 * r.k);
  }
}

}  // namespace
