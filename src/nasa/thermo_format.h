#pragma once
// NASA seven-coefficient polynomials in the 80-column thermodynamic-data format: four records
// per species, an optional THERMO header with its default temperatures, "!" comments, an END.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nasa {

/// One species of the data. Set 1 is the upper range (records 2 and 3), set 2 the lower.
struct ThermoSpecies {
  std::string name;                                   ///< columns 1-18, up to the first blank
  std::string date;                                   ///< columns 19-24, trimmed
  std::vector<std::pair<std::string, int>> elements;  ///< symbol and atom count, in order
  char phase = 'G';                                   ///< column 45
  double tlow = 0.0, thigh = 0.0, tcommon = 0.0;      ///< [K]
  std::array<double, 7> upper{}, lower{};             ///< a1..a7 of each range
  int line = 0;                                       ///< the line of record 1
};

/// The species of a data file, in file order. Only the species that `wanted` accepts (by name)
/// have their numbers read; the others are only followed record by record. Throws DataError
/// for a record out of order or cut short and for a field that is not what it should be.
std::vector<ThermoSpecies> read_thermo(std::string_view text,
                                       const std::function<bool(std::string_view)>& wanted);

/// A coefficient that could not be written so that it reads back to the same double.
struct InexactField {
  std::string species;
  int set = 0;     ///< 1 upper, 2 lower
  int number = 0;  ///< 1..7
  double value = 0.0;
  std::string written;  ///< the 15 columns written in its place
};

/// The data in the 80-column form, LF line ends: the comment lines ("! " put before each),
/// THERMO and the default temperatures 200, 1000 and 6000 K, the species, END. Every value that
/// cannot be written exactly is written rounded to the most digits that fit and added to
/// `inexact`.
std::string write_thermo(const std::vector<ThermoSpecies>& species,
                         const std::vector<std::string>& comments,
                         std::vector<InexactField>& inexact);

}  // namespace nasa
