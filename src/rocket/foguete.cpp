#include "rocket/foguete.h"

#include <optional>
#include <string>

#include "codes.h"
#include "io/reader.h"
#include "mixture/equilibrium.h"
#include "nasa/fields.h"
#include "run_error.h"

namespace rocket {

namespace {

constexpr std::int32_t kMaxStations = 1000;  // of each list of exits
constexpr std::int32_t kMaxSweep = 100000;

/// Ends the reading at a value outside its range, placed where the value was read.
[[noreturn]] void out_of_range(const void* item, const std::string& what,
                               const std::string& range) {
  const std::optional<io::ValueRead> at = io::value_read(item);
  const std::string text = at ? ": \"" + at->text + "\"" : "";
  const std::string finding = std::string(codes::kOutOfRange.text) + text + ", where " + what +
                              " is read: " + range;
  if (!at) throw codes::error(codes::kOutOfRange, finding.substr(codes::kOutOfRange.text.size()));
  const Place& p = at->place;
  throw RunError(codes::kOutOfRange.kind, codes::kOutOfRange.number, codes::kOutOfRange.op,
                 std::string(codes::kOutOfRange.text) + text + " in " + p.file + ", record " +
                     std::to_string(p.record) + ", column " + std::to_string(p.column) +
                     ", where " + what + " is read: " + range,
                 p, finding);
}

const char* const kPropellant[] = {"the fuel", "the oxidant"};

Propellant read_propellant(io::InputFile& file, int which) {
  const std::string of = std::string(" of ") + kPropellant[which];
  Propellant p;
  std::int32_t gas = 0, state = 0;
  file.read({&gas}, "the gas" + of);
  if (gas < 1 || gas > mixture::kGases) out_of_range(&gas, "the gas" + of, "1 to 6");
  file.read({&state}, "the state" + of);
  if (state != 1 && state != 2) out_of_range(&state, "the state" + of, "1 or 2");
  double t = 0.0, h = 0.0;
  file.read({&t}, "the temperature" + of);
  if (state == 1 && !(t >= mixture::kTMin && t <= mixture::kTMax))
    out_of_range(&t, "the temperature" + of,
                 "within the fits, " + nasa::shortest(mixture::kTMin) + " to " +
                     nasa::shortest(mixture::kTMax) + " K, for a gas of the fits");
  if (state == 2 && !(t > 0.0)) out_of_range(&t, "the temperature" + of, "above 0 K");
  file.read({&h}, "the enthalpy" + of);
  p.gas = gas - 1;
  p.given_enthalpy = state == 2;
  p.t = t;
  p.h = state == 2 ? h * 1000.0 : 0.0;  // kJ/kmol as written, J/kmol as computed
  return p;
}

void read_list(io::InputFile& file, std::vector<double>& list, const std::string& what,
               const std::string& each) {
  std::int32_t count = 0;
  file.read({&count}, "the number of " + what);
  if (count < 0 || count > kMaxStations)
    out_of_range(&count, "the number of " + what, "0 to " + std::to_string(kMaxStations));
  for (std::int32_t i = 1; i <= count; ++i) {
    double v = 0.0;
    const std::string name = each + " " + std::to_string(i);
    file.read({&v}, name);
    if (!(v > 1.0)) out_of_range(&v, name, "above 1");
    list.push_back(v);
  }
}

bool flag(io::InputFile& file, const std::string& what) {
  std::int32_t v = 0;
  file.read({&v}, what);
  if (v != 0 && v != 1) out_of_range(&v, what, "0 or 1");
  return v == 1;
}

}  // namespace

Case read_case() {
  // Each value is read by its own request, so each begins at a new record and whatever follows
  // it on its record (its label) is passed over.
  io::InputFile file(kCaseFile);
  Case c;
  double pc = 0.0;
  file.read({&pc}, "the chamber pressure");
  if (!(pc > 0.0)) out_of_range(&pc, "the chamber pressure", "above 0 bar");
  c.pc = pc;
  c.propellants.fuel = read_propellant(file, 0);
  c.propellants.oxidant = read_propellant(file, 1);

  std::int32_t kind = 0;
  file.read({&kind}, "the kind of mixture ratio");
  if (kind != 1 && kind != 2) out_of_range(&kind, "the kind of mixture ratio", "1 or 2");
  c.kind = static_cast<RatioKind>(kind);
  if (c.kind == RatioKind::equivalence && stoichiometric_of(c.propellants) == 0.0)
    out_of_range(&kind, "the kind of mixture ratio",
                 "1, since an equivalence ratio needs a fuel with H to burn and an oxidant with O "
                 "to spare");
  const auto check_ratio = [&](double* v, const std::string& what) {
    if (c.kind == RatioKind::of ? !(*v >= 0.0) : !(*v > 0.0))
      out_of_range(v, what, c.kind == RatioKind::of ? "0 or more" : "above 0");
  };
  double ratio = 0.0;
  file.read({&ratio}, "the mixture ratio");
  check_ratio(&ratio, "the mixture ratio");
  c.ratio = ratio;

  c.shifting = flag(file, "the shifting flow");
  c.frozen_chamber = flag(file, "the flow frozen at the chamber");
  std::int32_t last_flag = 0;
  file.read({&last_flag}, "the flow frozen at the throat");
  if (last_flag != 0 && last_flag != 1)
    out_of_range(&last_flag, "the flow frozen at the throat", "0 or 1");
  c.frozen_throat = last_flag == 1;
  if (!c.shifting && !c.frozen_chamber && !c.frozen_throat)
    out_of_range(&last_flag, "the flow frozen at the throat", "1, since no flow is asked for");

  read_list(file, c.exits.pressure_ratios, "pressure ratios", "the pressure ratio pc/p");
  read_list(file, c.exits.supersonic, "supersonic area ratios", "the supersonic area ratio");
  read_list(file, c.exits.subsonic, "subsonic area ratios", "the subsonic area ratio");

  std::int32_t sweep = 0;
  file.read({&sweep}, "the number of mixture ratios of the sweep");
  if (sweep < 0 || sweep > kMaxSweep)
    out_of_range(&sweep, "the number of mixture ratios of the sweep",
                 "0 to " + std::to_string(kMaxSweep));
  c.sweep = sweep;
  double first = 0.0, last = 0.0;
  file.read({&first}, "the first mixture ratio of the sweep");
  if (sweep > 0) check_ratio(&first, "the first mixture ratio of the sweep");
  file.read({&last}, "the last mixture ratio of the sweep");
  if (sweep > 0) check_ratio(&last, "the last mixture ratio of the sweep");
  c.sweep_first = first;
  c.sweep_last = last;
  file.close();
  return c;
}

double of_ratio(const Case& c, double ratio) {
  if (c.kind == RatioKind::of) return ratio;
  return stoichiometric_of(c.propellants) / ratio;
}

std::vector<Flow> flows(const Case& c) {
  std::vector<Flow> f;
  if (c.shifting) f.push_back(Flow::shifting);
  if (c.frozen_chamber) f.push_back(Flow::frozen_chamber);
  if (c.frozen_throat) f.push_back(Flow::frozen_throat);
  return f;
}

}  // namespace rocket
