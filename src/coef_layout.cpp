#include "coef_layout.h"

#include <string>

#include "species.h"

namespace layout {

namespace {

// The words of the failure reports for what each request of the layouts reads.
constexpr const char* kOrdinal[] = {"",       "first", "second", "third",
                                    "fourth", "fifth", "sixth",  "seventh"};

}  // namespace

std::string words(const Record& r, int i, int item) {
  const std::string of = std::string(" of ") + species_name(i);
  switch (r.datum) {
  case Datum::label:
    return r.words + of;
  case Datum::massa:
    return "the molecular mass" + of;
  case Datum::hform:
    return "the enthalpy of formation" + of;
  case Datum::acoef:
    return std::string("the ") + kOrdinal[r.n] + " coefficient of set " + std::to_string(r.faixa) +
           of;
  case Datum::micoef:
  case Datum::kcoef:
    return std::string("the ") + kOrdinal[item] + " coefficient of " +
           (r.datum == Datum::micoef ? "viscosity" : "conductivity") + " set " +
           std::to_string(r.faixa) + of;
  }
  return "";
}

void read_block(io::InputFile& file, std::span<const Record> block, int i, const Values& to,
                Sources& sources, Told told) {
  for (const Record& r : block) {
    io::Describe what;
    if (told == Told::what) what = [&r, i](int item) { return words(r, i, item); };
    std::vector<io::ValueRead> read;
    switch (r.datum) {
    case Datum::label:
      file.read({}, what);
      break;
    case Datum::massa:
      read = file.read({&to.massa(i)}, what);
      sources.massa(i) = read[0];
      break;
    case Datum::hform:
      read = file.read({&to.hform(i)}, what);
      sources.hform(i) = read[0];
      break;
    case Datum::acoef:
      read = file.read({&to.acoef(i, r.n, r.faixa)}, what);
      sources.acoef(i, r.n, r.faixa) = read[0];
      break;
    case Datum::micoef:
    case Datum::kcoef: {
      Fixed<6, 4, 2>& c = r.datum == Datum::micoef ? to.micoef : to.kcoef;
      Indexed<io::ValueRead, 6, 4, 2>& at =
          r.datum == Datum::micoef ? sources.micoef : sources.kcoef;
      read = file.read({&c(i, 1, r.faixa), &c(i, 2, r.faixa), &c(i, 3, r.faixa), &c(i, 4, r.faixa)},
                       what);
      for (int n = 1; n <= 4; ++n) at(i, n, r.faixa) = read[static_cast<std::size_t>(n - 1)];
      break;
    }
    }
    for (io::Warning& w : file.take_warnings()) sources.warnings.push_back(std::move(w));
  }
}

}  // namespace layout
