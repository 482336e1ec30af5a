#pragma once
// The seven property tables as the reports show them: the table, its species, its quantity and
// unit, its table report and the value that report shows of each gas at each point. escreve
// writes the reports from it, the CSV files take their columns from it.

#include <cstdint>
#include <span>
#include <string_view>

#include "varia.h"

namespace report_tables {

/// One property table, in the order of the table passes.
struct Property {
  const Table& table;           ///< h, s, g, cp, gama, mi, k: per kilogram where caloric
  int species;                  ///< 7: the caloric tables, which hold H2O(l); 6: the gases alone
  std::string_view symbol;      ///< the quantity in a column's name: "h", "s", "g", "cp", ...
  std::string_view unit;        ///< of the table as it is held, in ASCII: "J/kg", "J/(kg.K)", ...
  std::string_view report;      ///< its table report: "saida2.dat" ... "saida8.dat"
  std::string_view molar_unit;  ///< of the values of the table report: "MJ/kmol", ... in ASCII
  /// The table report's value of gas i at point j, formed in its defined order; nullptr where
  /// the report shows the table's own value. Throws RunError (M61xx) at a value that overflows.
  double (*molar)(int i, std::int32_t j);
  std::string_view property;  ///< what the report shows, in the report of a fault: "enthalpy"
};

/// The seven tables: h, s, g, cp, gama, mi, k, reported in saida2.dat ... saida8.dat.
std::span<const Property> properties();

/// The gas constant of gas i, ru / massa(i) [J/(kg.K)], formed afresh at each call and stored
/// nowhere. Throws RunError (M61xx) at a zero mass.
double gas_constant(int i);

/// The value that the table report of `p` shows of gas i at point j: the molar value, or the
/// table's own. Throws RunError as Property::molar does.
inline double report_value(const Property& p, int i, std::int32_t j) {
  return p.molar == nullptr ? p.table(i, j) : p.molar(i, j);
}

}  // namespace report_tables
