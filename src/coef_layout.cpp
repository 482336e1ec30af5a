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

/// What a label met where a number is read at record `to` says against the label record that
/// stands at `at` in the block, read at record `from`: "set 1 of H2O has 6 values between records
/// 4 and 11; 7 are needed", with the record between them that was passed over as a label but
/// holds a number (`passed_number`); "" where the count is the layout's (the fault lies
/// elsewhere) or the label opens no values.
std::string counted(std::span<const Record> block, std::size_t at, int i, std::int64_t from,
                    std::int64_t to, std::int64_t passed_number) {
  std::int64_t needed = 0;
  for (std::size_t k = at + 1; k < block.size() && block[k].datum != Datum::label; ++k) ++needed;
  const std::int64_t found = to - from - 1;
  if (needed == 0 || found < 0 || found == needed) return "";
  const std::string of = std::string(" of ") + species_name(i);
  std::string group;
  switch (block[at].label) {
  case Label::mass:
    group = "the molecular mass" + of + " has ";
    break;
  case Label::set_1:
  case Label::set_2:
    group = std::string("set ") + (block[at].label == Label::set_1 ? "1" : "2") + of + " has ";
    break;
  case Label::formation:
    group = "the enthalpy of formation" + of + " has ";
    break;
  case Label::fits:
    group = "the transport fits" + of + " have ";
    break;
  default:
    return "";
  }
  const bool records = block[at + 1].datum == Datum::micoef || block[at + 1].datum == Datum::kcoef;
  const auto amount = [records](std::int64_t n) {
    return std::to_string(n) +
           (records ? (n == 1 ? " record of coefficients" : " records of coefficients")
                    : (n == 1 ? " value" : " values"));
  };
  const std::string among =
      passed_number > from && passed_number < to
          ? " (record " + std::to_string(passed_number) + ", where a label belongs, among them)"
          : "";
  return group + amount(found) + " between records " + std::to_string(from) + " and " +
         std::to_string(to) + among + "; " + std::to_string(needed) +
         (needed == 1 ? " is" : " are") + " needed";
}

/// Whether the text of a record passed over as a label holds a label, not a number.
bool holds_label(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos || !io::looks_like_number(text.substr(start));
}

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
  // A label met where a number is read is counted against the last label record read that held
  // one: a record missing or doubled between them shows in the count.
  std::size_t last_label = block.size();
  std::int64_t last_label_record = 0;
  if (told == Told::what)
    file.set_label_hint([&](std::int64_t record, std::int64_t passed_number) {
      // A number passed over as a label before that label record: the shift began further up,
      // and the reader's hint names where.
      if (last_label == block.size() || (passed_number > 0 && passed_number < last_label_record))
        return std::string();
      return counted(block, last_label, i, last_label_record, record, passed_number);
    });
  struct Forget {
    io::InputFile& file;
    ~Forget() { file.set_label_hint({}); }
  } forget{file};
  for (const Record& r : block) {
    io::Describe what;
    if (told == Told::what) what = [&r, i](int item) { return words(r, i, item); };
    std::vector<io::ValueRead> read;
    switch (r.datum) {
    case Datum::label: {
      io::ValueRead passed = file.read({}, what).front();
      if (holds_label(passed.text)) {
        last_label = static_cast<std::size_t>(&r - block.data());
        last_label_record = passed.place.record;
      }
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
