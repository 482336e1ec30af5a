#include "coef.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "codes.h"
#include "coef_layout.h"
#include "io/reader.h"
#include "run_error.h"
#include "species.h"
#include "varia.h"

namespace {

std::unique_ptr<layout::Sources> sources = nullptr;

/// Ends the run at a fault of the conversion of hform (i), with the species named and placed at
/// the value it lies in: the same codes, in the same order, as the checked product and quotient
/// would give.
[[noreturn]] void conversion_fault(const codes::Code& code, int i, const io::ValueRead& value,
                                   const std::string& why) {
  const std::string finding =
      std::string(code.text) + " in the enthalpy of formation of " + species_name(i) + why;
  const Place& p = value.place;
  if (value.text.empty()) throw codes::error(code, finding.substr(code.text.size()));
  throw RunError(code.kind, code.number, code.op, p, finding,
                 " (" + p.file + ", record " + std::to_string(p.record) + ", column " +
                     std::to_string(p.column) + ")",
                 "");
}

}  // namespace

const layout::Sources& coef_sources() {
  if (!sources) sources = std::make_unique<layout::Sources>();
  return *sources;
}

void coef_from(const std::function<io::InputFile(const char* name)>& open, const layout::Values& to,
               layout::Sources& at) {
  io::InputFile zelcor1 = open("zelcor1.dat");
  for (int i = 1; i <= 7; ++i) {
    layout::read_block(zelcor1, layout::kZelcor1, i, to, at);
    // The product is rounded first, then divided by the mass of the same species. A fault ends
    // the run here with the codes of the checked arithmetic (an overflow of the product, 0/0 an
    // invalid operation, x/0 a division by zero, an overflow of the quotient), told with the
    // species; the values read are finite, so no operand is an infinity or a NaN.
    const double product = to.hform(i) * ru;
    if (!std::isfinite(product)) conversion_fault(codes::kOverflow, i, at.hform(i), "");
    if (to.massa(i) == 0.0)
      conversion_fault(product == 0.0 ? codes::kInvalid : codes::kDivideByZero, i, at.massa(i),
                       ": a molecular mass of zero");
    const double per_kg = product / to.massa(i);
    if (!std::isfinite(per_kg))
      conversion_fault(codes::kOverflow, i, at.massa(i), ": a molecular mass too small");
    to.hform(i) = per_kg;
  }
  zelcor1.close();

  io::InputFile zelcor2 = open("zelcor2.dat");
  for (int i = 1; i <= 6; ++i) layout::read_block(zelcor2, layout::kZelcor2, i, to, at);
  zelcor2.close();
}

void coef(io::Opening opening) {
  sources = std::make_unique<layout::Sources>();
  coef_from([opening](const char* name) { return io::InputFile(name, opening); },
            {massa, hform, acoef, micoef, kcoef}, *sources);
}
