#include "nasa/thermo_format.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "nasa/fields.h"

namespace nasa {

namespace {

// The five element fields of record 1: a symbol (A2) and an atom count (I3) each.
constexpr std::array<int, 5> kElementColumns = {25, 30, 35, 40, 74};

const char* const kSetName[] = {"", "upper", "lower"};

void read_elements(std::string_view record, int line, ThermoSpecies& sp) {
  for (const int at : kElementColumns) {
    const std::string symbol(trimmed(columns(record, at, 2)));
    const std::string_view count_field = columns(record, at + 2, 3);
    const std::string_view count_text = trimmed(count_field);
    if (symbol.empty() || symbol == "0" || symbol == "00") continue;
    int count = 0;
    const auto [end, ec] =
        std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    if (count_text.empty() || ec != std::errc() || end != count_text.data() + count_text.size())
      throw DataError(line, at + 2,
                      "atom count of " + printable(symbol) + " in " + sp.name +
                          ": a whole number expected in columns " + std::to_string(at + 2) + "-" +
                          std::to_string(at + 4) + ", found " + quoted(count_field));
    if (count != 0) sp.elements.emplace_back(symbol, count);
  }
}

}  // namespace

std::vector<ThermoSpecies> read_thermo(std::string_view text,
                                       const std::function<bool(std::string_view)>& wanted) {
  const std::vector<std::string_view> recs = records(text);
  const int end_line = static_cast<int>(recs.size()) + 1;
  std::size_t n = 0;
  auto next_data = [&] {
    while (n < recs.size() && is_comment_or_blank(recs[n])) ++n;
  };

  // The default temperatures of the header: low, common, high.
  std::optional<std::array<double, 3>> defaults;
  next_data();
  if (n < recs.size() && starts_with_word(recs[n], "THERMO")) {
    ++n;
    next_data();
    // A header may stand without temperatures when the first species follows at once.
    if (n < recs.size() && columns(recs[n], 80, 1) != "1") {
      const int line = static_cast<int>(n) + 1;
      std::array<double, 3> t{};
      const char* const names[] = {"low", "common", "high"};
      for (int k = 0; k < 3; ++k)
        t[k] = real_field(recs[n], line, 1 + 10 * k, 10,
                          std::string("default ") + names[k] + " temperature of THERMO");
      defaults = t;
      ++n;
    }
  }

  std::vector<ThermoSpecies> out;
  for (;;) {
    next_data();
    if (n >= recs.size() || starts_with_word(recs[n], "END")) break;
    const std::string_view r1 = recs[n];
    const int line1 = static_cast<int>(n) + 1;
    ThermoSpecies sp;
    sp.line = line1;
    const std::string_view name_field = trimmed(columns(r1, 1, 18));
    sp.name = std::string(name_field.substr(0, name_field.find(' ')));
    if (sp.name.empty() || r1.front() == ' ')
      throw DataError(line1, 1, "record 1 of a species expected: its name in columns 1-18");
    const std::string_view number1 = columns(r1, 80, 1);
    if (!number1.empty() && number1 != " " && number1 != "1")
      throw DataError(
          line1, 80,
          "record 1 of a species expected, found record " + printable(number1) + " of " + sp.name);

    std::array<std::string_view, 5> rec{};
    std::array<int, 5> rec_line{};
    rec[1] = r1;
    rec_line[1] = line1;
    for (int r = 2; r <= 4; ++r) {
      ++n;
      while (n < recs.size() && trimmed(recs[n]).starts_with('!')) ++n;
      const std::string what = "record " + std::to_string(r) + " of " + sp.name + " expected";
      if (n >= recs.size()) throw DataError(end_line, 1, what + ", found the end of the file");
      const int line = static_cast<int>(n) + 1;
      if (trimmed(recs[n]).empty()) throw DataError(line, 1, what + ", found a blank line");
      const std::string_view number = columns(recs[n], 80, 1);
      if (!number.empty() && number != " " && number != std::to_string(r))
        throw DataError(line, 80, what + ", found record " + printable(number));
      rec[static_cast<std::size_t>(r)] = recs[n];
      rec_line[static_cast<std::size_t>(r)] = line;
    }
    ++n;
    if (!wanted(sp.name)) {
      out.push_back(std::move(sp));
      continue;
    }

    sp.date = printable(trimmed(columns(r1, 19, 6)));
    read_elements(r1, line1, sp);
    const std::string_view phase = columns(r1, 45, 1);
    sp.phase = phase.empty() || phase == " " ? 'G' : phase.front();
    const std::array<std::pair<int, int>, 3> tcols = {{{46, 10}, {56, 10}, {66, 8}}};
    const char* const tnames[] = {"low", "high", "common"};
    const int default_index[] = {0, 2, 1};
    std::array<double, 3> t{};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [at, width] = tcols[k];
      if (defaults && trimmed(columns(r1, at, width)).empty()) {
        t[k] = (*defaults)[static_cast<std::size_t>(default_index[k])];
        continue;
      }
      t[k] =
          real_field(r1, line1, at, width, std::string(tnames[k]) + " temperature of " + sp.name);
    }
    sp.tlow = t[0];
    sp.thigh = t[1];
    sp.tcommon = t[2];

    // Fourteen E15.8 fields, five a record: a1..a7 of the upper range, then of the lower.
    for (int c = 0; c < 14; ++c) {
      const auto r = static_cast<std::size_t>(2 + c / 5);
      const int at = 1 + 15 * (c % 5);
      const int set = c < 7 ? 1 : 2;
      const int number = c % 7 + 1;
      const std::string what = "coefficient a" + std::to_string(number) + " of the " +
                               kSetName[set] + " range of " + sp.name;
      const double v = real_field(rec[r], rec_line[r], at, 15, what, true);
      (set == 1 ? sp.upper : sp.lower)[static_cast<std::size_t>(number - 1)] = v;
    }
    out.push_back(std::move(sp));
  }
  return out;
}

std::string write_thermo(const std::vector<ThermoSpecies>& species,
                         const std::vector<std::string>& comments,
                         std::vector<InexactField>& inexact) {
  std::string out;
  for (const std::string& c : comments) out += "! " + c + "\n";
  out += "THERMO\n";
  out +=
      right(fixed(200.0, 3), 10) + right(fixed(1000.0, 3), 10) + right(fixed(6000.0, 3), 10) + "\n";
  for (const ThermoSpecies& sp : species) {
    std::string r1 = left(sp.name, 18) + left(sp.date, 6);
    for (std::size_t e = 0; e < 4; ++e)
      r1 += e < sp.elements.size()
                ? left(sp.elements[e].first, 2) + right(std::to_string(sp.elements[e].second), 3)
                : std::string(5, ' ');
    r1 += sp.phase;
    r1 += right(fixed(sp.tlow, 3), 10) + right(fixed(sp.thigh, 3), 10) +
          right(fixed(sp.tcommon, 3), 8);
    out += left(r1, 79) + "1\n";
    std::string rec;
    int number = 2;
    for (int c = 0; c < 14; ++c) {
      const int set = c < 7 ? 1 : 2;
      const double v = (set == 1 ? sp.upper : sp.lower)[static_cast<std::size_t>(c % 7)];
      bool exact = true;
      const std::string field = e15(v, exact);
      if (!exact) inexact.push_back({sp.name, set, c % 7 + 1, v, field});
      rec += field;
      if (c % 5 == 4 || c == 13) {
        out += left(rec, 79) + std::to_string(number++) + "\n";
        rec.clear();
      }
    }
  }
  out += "END\n";
  return out;
}

}  // namespace nasa
