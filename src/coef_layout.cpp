#include "coef_layout.h"

#include <algorithm>
#include <string>

#include "nasa/fields.h"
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
    case Datum::label: {
      io::ValueRead passed = file.read({}, what).front();
      if (r.label != Label::none) sources.label(i, static_cast<int>(r.label)) = std::move(passed);
      break;
    }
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

std::string range_text(double from, double to) {
  return nasa::shortest(from) + "-" + nasa::shortest(to) + " K";
}

std::optional<Range> stated_range(std::string_view label, std::string_view set) {
  const std::string start = std::string(set) + " (";
  const std::size_t at = label.find(start);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = label.substr(at + start.size());
  const std::size_t dash = rest.find('-', 1);  // past a sign
  const std::size_t end = rest.find(" K)");
  if (dash == std::string_view::npos || end == std::string_view::npos || dash > end)
    return std::nullopt;
  const std::optional<double> from = nasa::read_real(rest.substr(0, dash));
  const std::optional<double> to = nasa::read_real(rest.substr(dash + 1, end - dash - 1));
  if (!from || !to) return std::nullopt;
  return Range{*from, *to};
}

std::string stated_tag(std::string_view label) {
  const std::size_t source = label.find("; fonte: ");
  if (source == std::string_view::npos) return "";
  const std::size_t comma = label.rfind(", ");
  if (comma == std::string_view::npos || comma < source) return "";
  const std::string_view tag = nasa::trimmed(label.substr(comma + 2));
  const std::size_t blank = tag.find(' ');
  return blank == std::string_view::npos ? "" : std::string(nasa::trimmed(tag.substr(blank)));
}

std::string stated_comment(std::string_view label) {
  if (!label.starts_with("fonte: ")) return "";
  std::size_t from = label.find("; ");
  if (from == std::string_view::npos) return "";
  from += 2;
  std::size_t to = label.size();
  for (const char* note : {"; sem ajuste", "; mi sem ajuste", "; k sem ajuste"})
    to = std::min(to, label.find(note, from));
  // No comment, only the note of a single fit.
  if (label.substr(from - 2).starts_with("; sem ajuste") ||
      label.substr(from - 2).starts_with("; mi sem ajuste") ||
      label.substr(from - 2).starts_with("; k sem ajuste"))
    return "";
  return std::string(nasa::trimmed(label.substr(from, to - from)));
}

}  // namespace layout
