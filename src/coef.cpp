#include "coef.h"

#include <cmath>
#include <string>

#include "codes.h"
#include "io/reader.h"
#include "run_error.h"
#include "species.h"
#include "varia.h"

namespace {

// The words of the failure reports for what each request of the layouts reads.
constexpr const char* kOrdinal[] = {"",       "first", "second", "third",
                                    "fourth", "fifth", "sixth",  "seventh"};

std::string of(int i) {
  return std::string(" of ") + species_name(i);
}

/// Ends the run at a fault of the conversion of hform (i), with the species named: the same
/// codes, in the same order, as the checked product and quotient would give.
[[noreturn]] void conversion_fault(const codes::Code& code, int i, const void* value,
                                   const std::string& why) {
  const std::string finding =
      std::string(code.text) + " in the enthalpy of formation" + of(i) + why;
  const std::optional<io::ValueRead> at = io::value_read(value);
  if (!at) throw codes::error(code, finding.substr(code.text.size()));
  const Place& p = at->place;
  throw RunError(code.kind, code.number, code.op,
                 finding + " (" + p.file + ", record " + std::to_string(p.record) + ", column " +
                     std::to_string(p.column) + ")",
                 p, finding);
}

}  // namespace

void coef() {
  // Fixed layouts: an empty request passes over one label record, a one-value request reads a
  // value at the start of a record and passes over the rest of it.
  io::InputFile zelcor1("zelcor1.dat");
  for (int i = 1; i <= 7; ++i) {
    zelcor1.read({}, "the heading" + of(i));
    zelcor1.read({}, "the label of the molecular mass" + of(i));
    zelcor1.read({&massa(i)}, "the molecular mass" + of(i));
    zelcor1.read({}, "the label of set 1" + of(i));
    for (int f = 1; f <= 2; ++f) {
      for (int n = 1; n <= 7; ++n)
        zelcor1.read({&acoef(i, n, f)}, std::string("the ") + kOrdinal[n] + " coefficient of set " +
                                            std::to_string(f) + of(i));
      zelcor1.read({}, f == 1 ? "the label of set 2" + of(i)
                              : "the label of the enthalpy of formation" + of(i));
    }
    zelcor1.read({&hform(i)}, "the enthalpy of formation" + of(i));
    zelcor1.read({}, "the closing record" + of(i));
    // The product is rounded first, then divided by the mass of the same species. A fault ends
    // the run here with the codes of the checked arithmetic (an overflow of the product, 0/0 an
    // invalid operation, x/0 a division by zero, an overflow of the quotient), told with the
    // species; the values read are finite, so no operand is an infinity or a NaN.
    const double product = hform(i) * ru;
    if (!std::isfinite(product)) conversion_fault(codes::kOverflow, i, &hform(i), "");
    if (massa(i) == 0.0)
      conversion_fault(product == 0.0 ? codes::kInvalid : codes::kDivideByZero, i, &massa(i),
                       ": a molecular mass of zero");
    const double per_kg = product / massa(i);
    if (!std::isfinite(per_kg))
      conversion_fault(codes::kOverflow, i, &massa(i), ": a molecular mass too small");
    hform(i) = per_kg;
  }
  zelcor1.close();

  io::InputFile zelcor2("zelcor2.dat");
  for (int i = 1; i <= 6; ++i) {
    zelcor2.read({}, "the heading" + of(i));
    zelcor2.read({}, "the label of the transport fits" + of(i));
    for (const char* fit : {"viscosity", "conductivity"}) {
      Fixed<6, 4, 2>& c = fit[0] == 'v' ? micoef : kcoef;
      for (int f = 1; f <= 2; ++f)
        zelcor2.read({&c(i, 1, f), &c(i, 2, f), &c(i, 3, f), &c(i, 4, f)}, [&](int n) {
          return std::string("the ") + kOrdinal[n] + " coefficient of " + fit + " set " +
                 std::to_string(f) + of(i);
        });
    }
    zelcor2.read({}, "the closing record" + of(i));
  }
  zelcor2.close();
}
