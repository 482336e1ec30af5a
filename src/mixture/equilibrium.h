#pragma once
// The gas of the six species H2O, O2, H2, H, O and OH as one ideal-gas mixture: frozen at a
// given composition, or at chemical equilibrium for given amounts of the elements H and O, at an
// assigned temperature, enthalpy or entropy and a pressure. The physics and its formulas are in
// docs/mixture.md. The species properties are those of the run (polynomial.h, the coefficients
// that coef() read into varia), so coef() must have read them before any call here.
//
// Indices of the arrays here are 0-based in the order of the coefficient files: 0 H2O, 1 O2,
// 2 H2, 3 H, 4 O, 5 OH (the gases 1..6 of the run, one lower).

#include <array>
#include <cstdint>

namespace mixture {

inline constexpr int kGases = 6;
/// An amount, a fraction or a property of each gas, H2O O2 H2 H O OH.
using PerGas = std::array<double, kGases>;

/// The range of temperatures the caloric fits hold for, and so the mixture [K].
inline constexpr double kTMin = 200.0;
inline constexpr double kTMax = 6000.0;

/// The six gases at one temperature, as the run computes them: the same functions of the same
/// coefficients in the same order, so the same bits as its tables at a grid point.
struct Gases {
  double t = 0.0;     ///< temperature [K]
  double ln_t = 0.0;  ///< ln T, as the species' entropies took it
  PerGas cp_r{};   ///< cp/R [-]
  PerGas h_r{};    ///< H/R [K], formation included
  PerGas s_r{};    ///< S°/R at 1 bar [-]
  PerGas mi{};     ///< viscosity [Pa.s]
  PerGas k{};      ///< thermal conductivity [W/(m.K)]
};
/// The gases at temperature t from the coefficients in varia (set 1 from 1000 K up).
Gases gases_at(double t);

/// The mass factors of Wilke's rule for the six gases, [i][j] and [6 + i][j].
using WilkeFactors = std::array<std::array<double, kGases>, 2 * kGases>;

/// Amounts of the elements [kmol of atoms, any scale].
struct Elements {
  double h = 0.0;
  double o = 0.0;
};
/// The elements of amounts of the gases: b_H = 2 n_H2O + 2 n_H2 + n_H + n_OH,
/// b_O = n_H2O + 2 n_O2 + n_O + n_OH, added in that order.
Elements elements_of(const PerGas& amounts);

/// One state of the mixture and its properties, per kilogram of gas.
struct State {
  double t = 0.0;             ///< temperature [K]
  double p = 0.0;             ///< pressure [bar]
  PerGas x{};                 ///< mole fractions [-]
  double molar_mass = 0.0;    ///< [kg/kmol]
  double h = 0.0;             ///< enthalpy [J/kg]
  double s = 0.0;             ///< entropy [J/(kg.K)]
  double g = 0.0;             ///< Gibbs function h - T s [J/kg]
  double cp_frozen = 0.0;     ///< [J/(kg.K)]
  double cp_eq = 0.0;         ///< with the shift of the equilibrium; the frozen value when frozen
  double gamma_frozen = 0.0;  ///< cp/cv of the frozen gas [-]
  double gamma_s = 0.0;       ///< (d ln p / d ln rho)s at equilibrium; frozen: gamma_frozen
  double sound_frozen = 0.0;  ///< [m/s]
  double sound_eq = 0.0;      ///< [m/s]; frozen: sound_frozen
  double dlnv_dlnt = 0.0;     ///< (d ln v / d ln T)p [-]; frozen: 1
  double dlnv_dlnp = 0.0;     ///< (d ln v / d ln p)T [-]; frozen: -1
  double mi = 0.0;            ///< viscosity, Wilke [Pa.s]
  double k = 0.0;             ///< frozen thermal conductivity, Wilke with Mason-Saxena [W/(m.K)]
  double prandtl = 0.0;       ///< mi cp_frozen / k [-]
};

/// The frozen mixture of the given amounts (any scale, none negative, not all zero) at t [K] and
/// p [bar]. Throws RunError (M6302) for t outside kTMin..kTMax.
State frozen(const PerGas& amounts, double t, double p);
/// The frozen properties of the mole fractions x at t [K] and p [bar]; cp_eq and the other
/// equilibrium members hold their frozen values.
State frozen_fractions(const PerGas& x, double t, double p);

/// Chemical equilibrium of given element amounts. Each solve starts from the element potentials
/// of the one before, so a sequence of nearby states (a grid, a nozzle) converges in a few steps.
class Equilibrium {
 public:
  /// b_H and b_O not negative, not both zero (an absent element: its species are exactly zero).
  /// The masses are those in varia now: coef() has read them.
  explicit Equilibrium(Elements b);
  /// At t [K] and p [bar]. Throws RunError M6302 for t outside kTMin..kTMax, M6301 when the
  /// solve does not converge (the message names t and p).
  State tp(double t, double p);
  /// At the enthalpy h [J/kg] and p [bar], the state's h that value; t_guess starts the search.
  /// Throws RunError M6302 when no temperature in kTMin..kTMax has that enthalpy, M6301 when it
  /// does not converge.
  State hp(double h, double p, double t_guess = 3000.0);
  /// At the entropy s [J/(kg.K)] and p [bar], the state's s that value; the same throws as hp.
  State sp(double s, double p, double t_guess = 3000.0);
  /// Newton steps of the last solve of the composition (the sum over the temperature steps of
  /// hp and sp), for the benchmarks.
  int iterations() const { return iterations_; }

 private:
  Elements b_;
  // The last solution: its element potentials pi_H, pi_O, their derivatives in ln T and ln p,
  // and where it was, to start the next solve from.
  std::array<double, 2> pi_{}, dpi_t_{}, dpi_p_{};
  double last_ln_t_ = 0.0, last_ln_p_ = 0.0;
  WilkeFactors wilke_{};  // of the masses in varia when the object was made
  bool warm_ = false;
  int iterations_ = 0;
  template <class Energy>
  State at_energy(double target, double p, double t_guess, const char* what, const char* unit,
                  Energy energy);
};

/// The adiabatic flame: the equilibrium of the reactants' elements at p [bar] with the enthalpy
/// of the reactants (the frozen amounts at t0 [K]). Throws RunError as Equilibrium::hp, and M6302
/// for t0 outside kTMin..kTMax.
State flame(const PerGas& reactants, double t0, double p);

}  // namespace mixture
