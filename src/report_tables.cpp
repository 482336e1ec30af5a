#include "report_tables.h"

#include <cmath>

#include "checked.h"

namespace report_tables {

namespace {

using checked::Real;

// The molar values of the table reports, formed while the line is written and stored nowhere:
// the difference first, then the product with the molecular mass, then with the power of ten.
// Each formula in plain doubles and in the checked arithmetic, which round alike.
template <class Num>
Num entalpia_of(int i, std::int32_t j) {
  return (Num(h(i, j)) - hform(i)) * massa(i) * 1.0e-6;
}
template <class Num>
Num entropia_of(int i, std::int32_t j) {
  return Num(s(i, j)) * massa(i) * 0.001;
}
template <class Num>
Num gibbs_of(int i, std::int32_t j) {
  return Num(g(i, j)) * massa(i) * 1.0e-6;
}
template <class Num>
Num calor_of(int i, std::int32_t j) {
  return Num(cp(i, j)) * massa(i) * 0.001;
}

// In plain doubles first; a value that is not finite is formed again with the checked
// operations, which end the run at the one that faulted (a product or a difference that is not
// finite never becomes finite again, so a finite value met no fault).
template <Real (*formula)(int, std::int32_t), double (*plain)(int, std::int32_t)>
double molar_value(int i, std::int32_t j) {
  const double v = plain(i, j);
  return std::isfinite(v) ? v : formula(i, j).value();
}
constexpr auto entalpia = molar_value<entalpia_of<Real>, entalpia_of<double>>;
constexpr auto entropia = molar_value<entropia_of<Real>, entropia_of<double>>;
constexpr auto gibbs = molar_value<gibbs_of<Real>, gibbs_of<double>>;
constexpr auto calor = molar_value<calor_of<Real>, calor_of<double>>;

// clang-format off
const Property kProperties[] = {
    {h,    7, "h",     "J/kg",     "saida2.dat", "MJ/kmol",     entalpia, "enthalpy"},
    {s,    7, "s",     "J/(kg.K)", "saida3.dat", "kJ/(kmol.K)", entropia, "entropy"},
    {g,    7, "g",     "J/kg",     "saida4.dat", "MJ/kmol",     gibbs,    "Gibbs free energy"},
    {cp,   7, "cp",    "J/(kg.K)", "saida5.dat", "kJ/(kmol.K)", calor,    "specific heat"},
    {gama, 6, "gamma", "-",        "saida6.dat", "-",           nullptr,  "ratio of specific heats"},
    {mi,   6, "mu",    "Pa.s",     "saida7.dat", "Pa.s",        nullptr,  "viscosity"},
    {k,    6, "k",     "W/(m.K)",  "saida8.dat", "W/(m.K)",     nullptr,  "thermal conductivity"},
};
// clang-format on

}  // namespace

double gas_constant(int i) {
  return checked::div(ru, massa(i));
}

std::span<const Property> properties() {
  return kProperties;
}

}  // namespace report_tables
