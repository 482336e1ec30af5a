// The Python module zelcor: the program's own data, properties, tables, checks, imports and
// exports for NumPy. A binding and nothing more: every value comes from the functions the run
// calls, on the doubles the run would hold.
//
// The core keeps a run's data in the globals of varia, and its worker threads are one pool: what
// uses either (the tables of a grid, the check, large arrays) holds `core` with the GIL released.
// The species properties of a small array use neither and run on the calling thread alone, so
// that Python threads compute side by side.

#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calculo.h"
#include "cli/check.h"
#include "cli/example_files.h"
#include "cli/import_export.h"
#include "cli/options.h"
#include "coef.h"
#include "csv/csv.h"
#include "mixture/equilibrium.h"
#include "mixture/table.h"
#include "rocket/nozzle.h"
#include "nasa/fields.h"
#include "run_error.h"
#include "species.h"
#include "species_properties.h"
#include "sys/blocks.h"
#include "sys/files.h"
#include "varia.h"

namespace py = pybind11;

namespace {

std::mutex core;

// Arrays of at least this many temperatures are cut into blocks for the worker threads.
constexpr std::int64_t kBlockPoints = 16384;

/// The coefficient files as coef() reads them: the data of one Data object.
struct Coefficients {
  Fixed<7> massa, hform;
  Fixed<7, 7, 2> acoef;
  Fixed<6, 4, 2> micoef, kcoef;
  /// Puts them where the run's units read them; with `core` held.
  void install() const {
    reset_varia();
    ::massa = massa;
    ::hform = hform;
    ::acoef = acoef;
    ::micoef = micoef;
    ::kcoef = kcoef;
  }
};

// ---------------------------------------------------------------- errors

py::object error_type;
py::object place_type;
py::object finding_type;

py::object place_of(const Place& p) {
  if (p.file.empty()) return py::none();
  return place_type(p.file, p.record, p.column);
}

void raise(const RunError& e) {
  py::object err = error_type(std::string(e.what()), std::string(1, e.kind()), e.code(),
                              op_name(e.op()), place_of(e.place()), failure_text(e));
  PyErr_SetObject(error_type.ptr(), err.ptr());
}

/// A fault of a NASA-form data file as the import and export options tell it, in their lines
/// ("FILE:LINE:COLUMN: error: ..."): no failure report of the run, so an Error with no code.
struct DataFault {
  Place place;
  std::string message;
  const char* op;
  std::string lines;
};

/// The lines of the warnings an option writes to standard error, as Python warnings.
void warn_lines(const std::string& text) {
  std::istringstream lines(text);
  const py::object warn = py::module_::import("warnings").attr("warn");
  const py::object category = py::module_::import("builtins").attr("UserWarning");
  for (std::string line; std::getline(lines, line);) warn(line, category, 3);
}

// ---------------------------------------------------------------- reading

std::string path_text(const py::object& path) {
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

Coefficients read_coefficients(const std::function<io::InputFile(const char*)>& open) {
  Coefficients c;
  layout::Sources at;
  coef_from(open, {c.massa, c.hform, c.acoef, c.micoef, c.kcoef}, at);
  return c;
}

Coefficients read_from(const std::string& zelcor1, const std::string& zelcor2) {
  py::gil_scoped_release free;
  return read_coefficients([&](const char* name) {
    return io::InputFile(std::string(name) == "zelcor1.dat" ? zelcor1 : zelcor2,
                         io::Opening::read_only);
  });
}

Coefficients read_texts(std::string zelcor1, std::string zelcor2) {
  return read_coefficients([&](const char* name) {
    const bool first = std::string(name) == "zelcor1.dat";
    return io::InputFile::from_text(first ? zelcor1 : zelcor2, name);
  });
}

std::string example(std::string_view name) {
  for (const cli::ExampleFile& f : cli::example_files())
    if (f.name == name) return std::string(f.bytes);
  throw std::logic_error("no example file " + std::string(name));
}

py::array_t<double> per_species(const Fixed<7>& values) {
  py::array_t<double> a(7);
  for (int i = 1; i <= 7; ++i) a.mutable_at(i - 1) = values(i);
  return a;
}

py::array_t<double> transport_fits(const Fixed<6, 4, 2>& fits) {
  py::array_t<double> a({6, 2, 4});
  for (int i = 1; i <= 6; ++i)
    for (int f = 1; f <= 2; ++f)
      for (int n = 1; n <= 4; ++n) a.mutable_at(i - 1, f - 1, n - 1) = fits(i, n, f);
  return a;
}

// ---------------------------------------------------------------- species properties

enum class Property { cp, h, s, g, gama, k, mi };

const char* property_words(Property p) {
  switch (p) {
  case Property::cp:
    return "specific heat";
  case Property::h:
    return "enthalpy";
  case Property::s:
    return "entropy";
  case Property::g:
    return "Gibbs free energy";
  case Property::gama:
    return "ratio of specific heats";
  case Property::k:
    return "thermal conductivity";
  case Property::mi:
    return "viscosity";
  }
  return "";
}

bool caloric_property(Property p) {
  return p == Property::cp || p == Property::h || p == Property::s || p == Property::g;
}

/// Property p of species i at t, by the functions that fill the run's tables.
template <class M>
double value_of(const Coefficients& c, Property p, int i, Temperature<M>& t) {
  using namespace species_properties;
  const int faixa = faixa_of(M::value(t.t()));
  const double massa = c.massa(i);
  switch (p) {
  case Property::cp:
    return cp_of(caloric(c.acoef, i, faixa), massa, t);
  case Property::h:
    return h_of(i, caloric(c.acoef, i, faixa), massa, t);
  case Property::s:
    return s_of(caloric(c.acoef, i, faixa), massa, t);
  case Property::g: {
    const auto a = caloric(c.acoef, i, faixa);
    const double enthalpy = h_of(i, a, massa, t);
    const double entropy = s_of(a, massa, t);
    return g_of(enthalpy, entropy, t);
  }
  case Property::gama:
    return gama_of<M>(cp_of(caloric(c.acoef, i, faixa), massa, t), massa);
  case Property::k:
    return k_of(transport(c.kcoef, i, faixa), t);
  case Property::mi:
    return mi_of(transport(c.micoef, i, faixa), t);
  }
  return 0.0;
}

/// The temperatures of an array of any strides, read in C order without a copy.
class Strided {
 public:
  explicit Strided(const py::array_t<double>& a)
      : data_(reinterpret_cast<const char*>(a.data())),
        contiguous_(a.flags() & py::array::c_style) {
    for (py::ssize_t d = 0; d < a.ndim(); ++d) {
      shape_.push_back(a.shape(d));
      strides_.push_back(a.strides(d));
    }
  }
  double operator[](std::int64_t n) const {
    if (contiguous_) return reinterpret_cast<const double*>(data_)[n];
    std::int64_t offset = 0;
    for (std::size_t d = shape_.size(); d-- > 0;) {
      offset += (n % shape_[d]) * strides_[d];
      n /= shape_[d];
    }
    return *reinterpret_cast<const double*>(data_ + offset);
  }

 private:
  const char* data_;
  bool contiguous_;
  std::vector<std::int64_t> shape_, strides_;
};

/// The place of a fault in the array: the temperature and what was being formed.
RunError at_temperature(const RunError& e, std::int64_t n, double t, Property p, int i) {
  return RunError(e.kind(), e.code(), e.op(),
                  std::string(e.what()) + " at index " + std::to_string(n) + ", T = " +
                      nasa::shortest(t) + " K, " + property_words(p) + " of " + species_name(i));
}

/// Species `first`..`last` of property p at the temperatures n = begin..end-1, into out (species
/// fastest). As in the run: plain doubles first; a block that raised a flag or left a value that
/// is not finite is formed again with the checked arithmetic, which throws at the first fault.
void fill(const Coefficients& c, Property p, int first, int last, const Strided& t,
          std::int64_t begin, std::int64_t end, double per[], double* out) {
  const int count = last - first + 1;
  std::feclearexcept(FE_ALL_EXCEPT);
  bool finite = true;
  for (std::int64_t n = begin; n < end; ++n) {
    Temperature<PlainMath> at(t[n]);
    for (int i = first; i <= last; ++i) {
      const double v = value_of(c, p, i, at) * per[i - 1];
      out[n * count + (i - first)] = v;
      finite = finite && std::isfinite(v);
    }
  }
  if (finite && std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) == 0) return;
  for (std::int64_t n = begin; n < end; ++n) {
    Temperature<CheckedMath> at(t[n]);
    for (int i = first; i <= last; ++i) {
      try {
        value_of(c, p, i, at);
      } catch (const RunError& e) {
        throw at_temperature(e, n, t[n], p, i);
      }
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

int species_index(const std::string& name, int count) {
  for (int i = 1; i <= count; ++i)
    if (name == species_name(i)) return i;
  std::string known;
  for (int i = 1; i <= count; ++i) known += std::string(i > 1 ? ", " : "") + species_name(i);
  throw py::value_error("no species '" + name + "' here; the species are " + known);
}

py::array_t<double> property(const Coefficients& c, Property p, const py::object& temperature,
                             const std::optional<std::string>& species, const std::string& basis) {
  const int count = caloric_property(p) ? 7 : 6;
  if (basis != "kg" && basis != "kmol")
    throw py::value_error("basis must be 'kg' or 'kmol', not '" + basis + "'");
  if (basis == "kmol" && !caloric_property(p))
    throw py::value_error(std::string(property_words(p)) + " has no basis per kmol");
  int first = 1, last = count;
  if (species) first = last = species_index(*species, count);
  // Per kilogram, as the tables hold them; per kmol, that value times the molecular mass.
  double per[7] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  if (basis == "kmol")
    for (int i = 1; i <= 7; ++i) per[i - 1] = c.massa(i);

  const auto t = py::array_t<double>::ensure(temperature);
  if (!t) throw py::type_error("the temperatures must be numbers");
  std::vector<py::ssize_t> shape(t.shape(), t.shape() + t.ndim());
  if (!species) shape.push_back(count);
  py::array_t<double> result(shape);
  double* out = result.mutable_data();
  const Strided at(t);
  const std::int64_t points = t.size();
  {
    py::gil_scoped_release free;
    if (points < kBlockPoints) {
      fill(c, p, first, last, at, 0, points, per, out);
    } else {
      const std::lock_guard<std::mutex> hold(core);
      const std::int64_t blocks = (points + kBlockPoints - 1) / kBlockPoints;
      sys::in_blocks(
          blocks, 2 * sys::worker_threads(),
          [&](std::int64_t b, int) {
            fill(c, p, first, last, at, b * kBlockPoints, std::min(points, (b + 1) * kBlockPoints),
                 per, out);
          },
          [](std::int64_t, int) {});
    }
  }
  return result;
}

// ---------------------------------------------------------------- tables of a grid

py::dict tables(const Coefficients& c, std::int32_t points, double first, double last) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<double>>>>>
      files;
  {
    py::gil_scoped_release free;
    const std::lock_guard<std::mutex> hold(core);
    c.install();
    npontos = points;
    tinicio = first;
    tfinal = last;
    try {
      create_tables();
      calculo();
      for (const csv::TableFile& f : csv::table_files()) {
        auto& columns = files.emplace_back(f.name, decltype(files)::value_type::second_type{});
        for (const csv::Column& col : f.columns) {
          std::vector<double> values(static_cast<std::size_t>(std::max(points, 0)));
          for (std::int32_t j = 1; j <= points; ++j)
            values[static_cast<std::size_t>(j - 1)] = col.value(j);
          columns.second.emplace_back(col.name, std::move(values));
        }
      }
    } catch (...) {
      reset_varia();
      throw;
    }
    reset_varia();
  }
  py::dict out;
  for (auto& [name, columns] : files) {
    py::dict table;
    for (auto& [column, values] : columns)
      table[py::str(column)] =
          py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
    out[py::str(name)] = table;
  }
  return out;
}

// ---------------------------------------------------------------- the mixture

mixture::PerGas amounts_of(const py::object& given) {
  mixture::PerGas n{};
  if (py::isinstance<py::dict>(given)) {
    for (const auto& [key, value] : given.cast<py::dict>()) {
      const std::string name = py::str(key);
      n[static_cast<std::size_t>(species_index(name, mixture::kGases) - 1)] = value.cast<double>();
    }
  } else {
    const auto list = given.cast<std::vector<double>>();
    if (list.size() != mixture::kGases)
      throw py::value_error("the amounts are six, of H2O, O2, H2, H, O and OH, not " +
                            std::to_string(list.size()));
    std::copy(list.begin(), list.end(), n.begin());
  }
  double total = 0.0;
  for (std::size_t j = 0; j < n.size(); ++j) {
    if (!(n[j] >= 0.0) || !std::isfinite(n[j]))
      throw py::value_error("the amount of " + std::string(species_name(static_cast<int>(j) + 1)) +
                            " is " + nasa::shortest(n[j]) +
                            ": amounts are finite and not negative");
    total = total + n[j];
  }
  if (total == 0.0) throw py::value_error("the amounts are all zero");
  const mixture::Elements b = mixture::elements_of(n);
  if (b.h == 0.0 && b.o == 0.0) throw py::value_error("the amounts hold neither H nor O");
  return n;
}

/// The members of State, by the names the module gives them.
struct Member {
  const char* name;
  double mixture::State::*value;
};
constexpr Member kMembers[] = {
    {"T", &mixture::State::t},
    {"p", &mixture::State::p},
    {"molar_mass", &mixture::State::molar_mass},
    {"h", &mixture::State::h},
    {"s", &mixture::State::s},
    {"g", &mixture::State::g},
    {"cp_frozen", &mixture::State::cp_frozen},
    {"cp_eq", &mixture::State::cp_eq},
    {"gamma_frozen", &mixture::State::gamma_frozen},
    {"gamma_s", &mixture::State::gamma_s},
    {"sound_frozen", &mixture::State::sound_frozen},
    {"sound_eq", &mixture::State::sound_eq},
    {"dlnv_dlnT", &mixture::State::dlnv_dlnt},
    {"dlnv_dlnp", &mixture::State::dlnv_dlnp},
    {"mu", &mixture::State::mi},
    {"k", &mixture::State::k},
    {"Pr", &mixture::State::prandtl},
};

py::dict states_dict(const std::vector<mixture::State>& states, std::vector<py::ssize_t> shape) {
  py::dict out;
  std::vector<py::ssize_t> x_shape = shape;
  x_shape.push_back(mixture::kGases);
  py::array_t<double> x(x_shape);
  double* xs = x.mutable_data();
  for (std::size_t n = 0; n < states.size(); ++n)
    std::copy(states[n].x.begin(), states[n].x.end(), xs + n * mixture::kGases);
  out["x"] = x;
  for (const Member& m : kMembers) {
    py::array_t<double> a(shape);
    double* v = a.mutable_data();
    for (std::size_t n = 0; n < states.size(); ++n) v[n] = states[n].*m.value;
    out[m.name] = a;
  }
  return out;
}

/// The mixture of `given` at the temperatures and pressures, broadcast together: frozen, or at
/// equilibrium of its elements.
py::dict mixture_states(const Coefficients& c, const py::object& given,
                        const py::object& temperature, const py::object& pressure,
                        bool equilibrium) {
  const mixture::PerGas n = amounts_of(given);
  const py::tuple both = py::module_::import("numpy").attr("broadcast_arrays")(
      py::array_t<double>::ensure(temperature), py::array_t<double>::ensure(pressure));
  const auto t = both[0].cast<py::array_t<double>>();
  const auto p = both[1].cast<py::array_t<double>>();
  std::vector<py::ssize_t> shape(t.shape(), t.shape() + t.ndim());
  const Strided ts(t), ps(p);
  const std::int64_t points = t.size();
  for (std::int64_t j = 0; j < points; ++j)
    if (!(ps[j] > 0.0) || !std::isfinite(ps[j]))
      throw py::value_error("a pressure of " + nasa::shortest(ps[j]) + " bar at index " +
                            std::to_string(j) + ": a pressure is finite and above zero");
  std::vector<mixture::State> states(static_cast<std::size_t>(points));
  {
    py::gil_scoped_release free;
    const std::lock_guard<std::mutex> hold(core);
    c.install();
    try {
      mixture::Equilibrium eq(mixture::elements_of(n));
      for (std::int64_t j = 0; j < points; ++j) {
        // Each state from the one before, and from cold where --mixture's grid starts a block:
        // the same states give the same bits as the option's.
        if (equilibrium && !mixture::warm_start(j + 1))
          eq = mixture::Equilibrium(mixture::elements_of(n));
        try {
          states[static_cast<std::size_t>(j)] =
              equilibrium ? eq.tp(ts[j], ps[j]) : mixture::frozen(n, ts[j], ps[j]);
        } catch (const RunError& e) {
          throw RunError(e.kind(), e.code(), e.op(),
                         std::string(e.what()) + " (index " + std::to_string(j) + ")");
        }
      }
    } catch (...) {
      reset_varia();
      throw;
    }
    reset_varia();
  }
  return states_dict(states, shape);
}

py::dict flame(const Coefficients& c, const py::object& given, double t0, double p) {
  const mixture::PerGas n = amounts_of(given);
  if (!(p > 0.0) || !std::isfinite(p))
    throw py::value_error("a pressure of " + nasa::shortest(p) +
                          " bar: a pressure is finite and above zero");
  std::vector<mixture::State> state(1);
  {
    py::gil_scoped_release free;
    const std::lock_guard<std::mutex> hold(core);
    c.install();
    try {
      state[0] = mixture::flame(n, t0, p);
    } catch (...) {
      reset_varia();
      throw;
    }
    reset_varia();
  }
  py::dict out = states_dict(state, {});
  for (const Member& m : kMembers) out[m.name] = out[m.name].attr("item")();
  return out;
}

// ---------------------------------------------------------------- the rocket

/// A propellant as Python gives it: (gas, T) for a gas of the fits at T [K], or (gas, T, h) for
/// one of given enthalpy h [kJ/kmol] (a liquid), its T then only told.
rocket::Propellant propellant_of(const py::object& given, const char* role) {
  const auto t = given.cast<py::tuple>();
  if (t.size() != 2 && t.size() != 3)
    throw py::value_error(std::string("the ") + role +
                          " is (gas, T) for a gas of the fits or (gas, T, h kJ/kmol)");
  rocket::Propellant p;
  p.gas = species_index(t[0].cast<std::string>(), mixture::kGases) - 1;
  p.t = t[1].cast<double>();
  p.given_enthalpy = t.size() == 3;
  if (p.given_enthalpy) p.h = t[2].cast<double>() * 1000.0;  // J/kmol as computed
  return p;
}

std::vector<double> ratios_of(const py::object& given, const char* what) {
  std::vector<double> v;
  for (const py::handle h : given) {
    const double r = h.cast<double>();
    if (!(r > 1.0) || !std::isfinite(r))
      throw py::value_error(std::string("a ") + what + " of " + nasa::shortest(r) +
                            ": each is finite and above 1");
    v.push_back(r);
  }
  return v;
}

/// One case of the rocket at O/F `of`: what zelcor --rocket computes for a flow, one mixture
/// ratio per call.
py::dict rocket_case(const Coefficients& c, const py::object& fuel, const py::object& oxidant,
                     double of, double pc, const std::string& flow, const py::object& ratios,
                     const py::object& supersonic, const py::object& subsonic) {
  static const std::pair<const char*, rocket::Flow> kFlows[] = {
      {"shifting", rocket::Flow::shifting},
      {"frozen_chamber", rocket::Flow::frozen_chamber},
      {"frozen_throat", rocket::Flow::frozen_throat}};
  const auto f = std::find_if(std::begin(kFlows), std::end(kFlows),
                              [&](const auto& k) { return flow == k.first; });
  if (f == std::end(kFlows))
    throw py::value_error("flow is 'shifting', 'frozen_chamber' or 'frozen_throat', not '" +
                          flow + "'");
  if (!(pc > 0.0) || !std::isfinite(pc))
    throw py::value_error("a chamber pressure of " + nasa::shortest(pc) +
                          " bar: a pressure is finite and above zero");
  if (!(of >= 0.0) || !std::isfinite(of))
    throw py::value_error("an O/F of " + nasa::shortest(of) + ": it is finite and 0 or more");
  const rocket::Propellants props{propellant_of(fuel, "fuel"), propellant_of(oxidant, "oxidant")};
  rocket::Exits exits;
  exits.pressure_ratios = ratios_of(ratios, "pressure ratio pc/p");
  exits.supersonic = ratios_of(supersonic, "supersonic area ratio");
  exits.subsonic = ratios_of(subsonic, "subsonic area ratio");
  rocket::Performance perf;
  {
    py::gil_scoped_release free;
    const std::lock_guard<std::mutex> hold(core);
    c.install();
    try {
      perf = rocket::performance(props, of, pc, f->second, exits);
    } catch (...) {
      reset_varia();
      throw;
    }
    reset_varia();
  }
  std::vector<mixture::State> gas;
  for (const rocket::Station& st : perf.stations) gas.push_back(st.gas);
  const auto n = static_cast<py::ssize_t>(perf.stations.size());
  py::dict stations = states_dict(gas, {n});
  static const std::pair<const char*, double rocket::Station::*> kStationMembers[] = {
      {"given", &rocket::Station::given}, {"rho", &rocket::Station::rho},
      {"u", &rocket::Station::u},         {"mach", &rocket::Station::mach},
      {"area_ratio", &rocket::Station::area_ratio}, {"cf", &rocket::Station::cf},
      {"isp", &rocket::Station::isp},     {"ivac", &rocket::Station::ivac}};
  for (const auto& [name, member] : kStationMembers) {
    py::array_t<double> a(n);
    double* v = a.mutable_data();
    for (py::ssize_t i = 0; i < n; ++i) v[i] = perf.stations[static_cast<std::size_t>(i)].*member;
    stations[name] = a;
  }
  static const char* const kKinds[] = {"chamber", "throat", "pc/p", "Ae/At", "Ae/At subsonic"};
  py::list kinds;
  for (const rocket::Station& st : perf.stations) kinds.append(kKinds[static_cast<int>(st.kind)]);
  stations["station"] = kinds;
  py::dict out;
  out["cstar"] = perf.cstar;
  out["of"] = perf.reactants.of;
  out["h0"] = perf.reactants.h0;
  out["stations"] = stations;
  return out;
}

// ---------------------------------------------------------------- check, import, export

py::list check() {
  std::vector<cli::Finding> findings;
  {
    py::gil_scoped_release free;
    const std::lock_guard<std::mutex> hold(core);
    bool fails = false;
    findings = cli::check_findings(fails);
  }
  py::list out;
  for (const cli::Finding& f : findings)
    out.append(finding_type(f.place.file, f.place.record, f.place.column, f.severity,
                            f.code.empty() ? py::object(py::none()) : py::str(f.code), f.text,
                            cli::line(f)));
  return out;
}

std::string imported(const py::object& source, const py::object& output, bool thermo) {
  const std::string name = path_text(source);
  cli::Imported made;
  {
    py::gil_scoped_release free;
    const std::string data = sys::read_data_file(name, cli::kDataFileLimit);
    const std::string base = std::filesystem::path(name).filename().string();
    try {
      made =
          thermo ? cli::zelcor1_from_thermo(data, base) : cli::zelcor2_from_transport(data, base);
    } catch (const nasa::DataError& e) {
      const std::string message = sys::escaped(e.what());
      throw DataFault{{name, e.line(), e.column()}, message, "read",
                      name + ":" + std::to_string(e.line()) + ":" + std::to_string(e.column()) +
                          ": error: " + message};
    }
    if (!output.is_none()) {
      py::gil_scoped_acquire held;
      const std::string to = path_text(output);
      py::gil_scoped_release free_again;
      const sys::NewFile files[] = {{to, made.text}};
      const sys::NewFiles written = sys::write_new_files(files);
      if (written.error == EEXIST)
        throw RunError('F', codes::kReportOpenFailed.number, Op::open,
                       to + " exists already and is left as it is; nothing was written");
      if (written.error != 0)
        throw RunError('F', codes::kWriteFailed.number, Op::write,
                       to + ": " + written.reason + "; nothing was written");
    }
  }
  std::string warnings;
  for (const nasa::DataWarning& w : made.warnings)
    warnings += name + ":" + std::to_string(w.line) + ":" + std::to_string(w.column) +
                ": warning: " + sys::escaped(w.message) + "\n";
  if (!made.note.empty()) warnings += sys::escaped(made.note) + "\n";
  warn_lines(warnings);
  return made.text;
}

std::string exported(const py::object& source, bool thermo) {
  const std::string name = path_text(source);
  std::optional<std::string> text;
  std::ostringstream warnings;
  {
    py::gil_scoped_release free;
    std::error_code ec;
    if (!std::filesystem::exists(name, ec))
      throw RunError('F', codes::kInputOpenFailed.number, Op::open, name + ": no such file");
    io::InputFile file(name, io::Opening::read_only);
    text = thermo ? cli::thermo_from_zelcor1(file, warnings)
                  : cli::transport_from_zelcor2(file, warnings);
  }
  // Without a text, what the export wrote are its errors: values its columns cannot hold.
  if (!text) throw DataFault{{}, warnings.str(), "write", warnings.str()};
  warn_lines(warnings.str());
  return *text;
}

// The Python side of the errors and records: plain classes a user can catch and unpack.
constexpr const char* kPythonTypes = R"(
import collections

Place = collections.namedtuple("Place", "file record column")
Place.__doc__ = "Where in an input file: its name, the record (line) from 1, the column from 1."

Finding = collections.namedtuple("Finding", "file record column severity code message line")
Finding.__doc__ = ("One finding of check(): its place, 'error' or 'warning', the code of the "
                   "failure report an error would be (None for a warning), its message and the "
                   "line zelcor --check prints for it.")

class Error(Exception):
    """A failure of the program: where it would write a failure report and end with status 1.

    kind is 'F' (files, reading, formats, storage) or 'M' (math), code its four-digit number
    (None for a fault in a NASA data file being imported, which has no failure report),
    op the operation ('open', 'read', 'write', 'close', 'math', 'storage'), message what went
    wrong, place a Place in an input file or None, report the failure report's text."""

    def __init__(self, message, kind, code, op, place, report):
        super().__init__(message)
        self.message, self.kind, self.code, self.op = message, kind, code, op
        self.place, self.report = place, report
)";

}  // namespace

PYBIND11_MODULE(zelcor, m) {
  m.doc() =
      "The exact property tables of hydrogen-oxygen combustion species, the doubles of the zelcor\n"
      "program: species properties on NumPy arrays, the tables of a grid as --csv writes them,\n"
      "the findings of --check, and the imports and exports of the coefficient files.";
  m.attr("__version__") = std::string(cli::version());

  py::exec(kPythonTypes, m.attr("__dict__"));
  error_type = m.attr("Error");
  place_type = m.attr("Place");
  finding_type = m.attr("Finding");
  error_type.attr("__module__") = "zelcor";
  place_type.attr("__module__") = "zelcor";
  finding_type.attr("__module__") = "zelcor";
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const RunError& e) {
      raise(e);
    } catch (const DataFault& e) {
      const py::object err =
          error_type(e.message, "F", py::none(), e.op, place_of(e.place), e.lines);
      PyErr_SetObject(error_type.ptr(), err.ptr());
    }
  });

  py::list names, gases;
  for (int i = 1; i <= 7; ++i) {
    names.append(species_name(i));
    if (species(i).phase == 'G') gases.append(species_name(i));
  }
  m.attr("SPECIES") = py::tuple(names);
  m.attr("GASES") = py::tuple(gases);

  py::class_<Coefficients> data(
      m, "Data", R"(The coefficients of zelcor1.dat and zelcor2.dat, as a run reads them.

Make one with Data.read(directory), Data.from_files(zelcor1, zelcor2),
Data.from_text(zelcor1_text, zelcor2_text) or Data.bundled() (the example data
of the program). Reading faults raise zelcor.Error with the place of the value.)");
  data.def_static(
          "read",
          [](const py::object& directory) {
            const std::filesystem::path dir(path_text(directory));
            return read_from((dir / "zelcor1.dat").string(), (dir / "zelcor2.dat").string());
          },
          py::arg("directory") = ".",
          "Reads zelcor1.dat and zelcor2.dat of a directory (the working one by default).")
      .def_static(
          "from_files",
          [](const py::object& z1, const py::object& z2) {
            return read_from(path_text(z1), path_text(z2));
          },
          py::arg("zelcor1"), py::arg("zelcor2"),
          "Reads the two coefficient files from these paths; a missing one is an Error.")
      .def_static("from_text", &read_texts, py::arg("zelcor1"), py::arg("zelcor2"),
                  "Reads the texts of the two coefficient files.")
      .def_static(
          "bundled", [] { return read_texts(example("zelcor1.dat"), example("zelcor2.dat")); },
          "The program's own example data, the files zelcor --init writes.")
      .def_property_readonly(
          "molar_mass", [](const Coefficients& c) { return per_species(c.massa); },
          "The molecular masses of SPECIES as the file gives them [kg/kmol].")
      .def_property_readonly(
          "hform", [](const Coefficients& c) { return per_species(c.hform); },
          "The enthalpies of formation of SPECIES as the run holds them [J/kg].")
      .def_property_readonly(
          "caloric",
          [](const Coefficients& c) {
            py::array_t<double> a({7, 2, 7});
            for (int i = 1; i <= 7; ++i)
              for (int f = 1; f <= 2; ++f)
                for (int n = 1; n <= 7; ++n) a.mutable_at(i - 1, f - 1, n - 1) = c.acoef(i, n, f);
            return a;
          },
          "The caloric fits a1..a7, [species, set, coefficient]: set 0 from 1000 K up, set 1 "
          "below (the files' sets 1 and 2).")
      .def_property_readonly(
          "mu_fit", [](const Coefficients& c) { return transport_fits(c.micoef); },
          "The viscosity fits A B C D of GASES, [gas, set, coefficient], sets as caloric's.")
      .def_property_readonly(
          "k_fit", [](const Coefficients& c) { return transport_fits(c.kcoef); },
          "The conductivity fits A B C D of GASES, [gas, set, coefficient], sets as caloric's.");

  struct Doc {
    const char* name;
    Property p;
    const char* doc;
  };
  const Doc kinds[] = {
      {"cp", Property::cp,
       "Specific heat at constant pressure [J/(kg.K)], or [J/(kmol.K)] per kmol."},
      {"h", Property::h,
       "Enthalpy, formation included [J/kg], or [J/kmol] per kmol; H2O(l) is 0 above 600 K."},
      {"s", Property::s, "Entropy at 1 bar [J/(kg.K)], or [J/(kmol.K)] per kmol."},
      {"g", Property::g, "Gibbs free energy h - T s [J/kg], or [J/kmol] per kmol."},
      {"gamma", Property::gama, "Ratio of specific heats cp/cv of the gases [-]."},
      {"mu", Property::mi, "Absolute viscosity of the gases [Pa.s]."},
      {"k", Property::k, "Thermal conductivity of the gases [W/(m.K)]."},
  };
  for (const Doc& d : kinds) {
    const Property p = d.p;
    const bool caloric = caloric_property(p);
    const std::string doc =
        std::string(d.doc) + "\n\nT: temperatures [K], any shape. species: one name of " +
        (caloric ? "SPECIES, or None for all seven along a last axis. basis: 'kg' (the run's "
                   "tables) or 'kmol' (times the molecular mass)."
                 : "GASES, or None for all six along a last axis.") +
        " The doubles of the run's tables at the same temperatures; a fault (T <= 0, an "
        "overflow) raises zelcor.Error at its index.";
    if (caloric)
      data.def(
          d.name,
          [p](const Coefficients& c, const py::object& t, const std::optional<std::string>& species,
              const std::string& basis) { return property(c, p, t, species, basis); },
          py::arg("T"), py::arg("species") = py::none(), py::arg("basis") = "kg", doc.c_str());
    else
      data.def(
          d.name,
          [p](const Coefficients& c, const py::object& t,
              const std::optional<std::string>& species) {
            return property(c, p, t, species, "kg");
          },
          py::arg("T"), py::arg("species") = py::none(), doc.c_str());
  }
  const char* mixture_doc =
      "amounts: the kmol (any scale) of H2O, O2, H2, H, O, OH, a sequence of six or a dict by "
      "name ({'H2': 2, 'O2': 1}). T [K] and p [bar] broadcast together. A dict of float64 arrays "
      "of that shape: 'x' the mole fractions (a last axis of six), 'T', 'p', 'molar_mass' "
      "[kg/kmol], 'h', 'g' [J/kg], 's', 'cp_frozen', 'cp_eq' [J/(kg.K)], 'gamma_frozen', "
      "'gamma_s', 'sound_frozen', 'sound_eq' [m/s], 'dlnv_dlnT', 'dlnv_dlnp', 'mu' [Pa.s], 'k' "
      "[W/(m.K)], 'Pr': the doubles of zelcor --mixture. A temperature outside 200..6000 K or a "
      "solve that does not converge raises zelcor.Error at its index.";
  data.def(
      "frozen",
      [](const Coefficients& c, const py::object& n, const py::object& t, const py::object& p) {
        return mixture_states(c, n, t, p, false);
      },
      py::arg("amounts"), py::arg("T"), py::arg("p") = 1.0,
      (std::string("The mixture of the six gases at the given composition.\n\n") + mixture_doc)
          .c_str());
  data.def(
      "equilibrium",
      [](const Coefficients& c, const py::object& n, const py::object& t, const py::object& p) {
        return mixture_states(c, n, t, p, true);
      },
      py::arg("amounts"), py::arg("T"), py::arg("p") = 1.0,
      (std::string("The six gases at chemical equilibrium of the elements H and O of the amounts; "
                   "each state starts from the one before it in C order.\n\n") +
       mixture_doc)
          .c_str());
  data.def("flame", &flame, py::arg("amounts"), py::arg("T0"), py::arg("p") = 1.0,
           "The adiabatic flame at p [bar]: the equilibrium gas with the enthalpy of the "
           "amounts, frozen at T0 [K]. A dict of the members of equilibrium(), each a float, 'x' "
           "an array of six.");
  data.def("rocket", &rocket_case, py::arg("fuel"), py::arg("oxidant"), py::arg("of"),
           py::arg("pc"), py::arg("flow") = "shifting", py::arg("pressure_ratios") = py::tuple(),
           py::arg("supersonic") = py::tuple(), py::arg("subsonic") = py::tuple(),
           R"(One rocket case, as zelcor --rocket computes it for one flow, at O/F `of`.

fuel and oxidant: (gas, T) for one of the six gases at T [K] with the enthalpy of
the fits, or (gas, T, h) with h [kJ/kmol] given (a liquid: ('H2', 20.27, -9012)).
pc: the chamber pressure [bar]; flow: 'shifting', 'frozen_chamber' or
'frozen_throat'; the exits: pressure ratios pc/p and area ratios Ae/At, each above
1. A dict: 'cstar' [m/s], 'of', 'h0' [J/kg], and 'stations', a dict of arrays over
the chamber, the throat and the exits in that order: the members of equilibrium()
('x' with a last axis of six) and 'given', 'rho' [kg/m3], 'u', 'isp', 'ivac'
[m/s], 'mach', 'area_ratio', 'cf', with 'station' their kinds. A station that
cannot be reached raises zelcor.Error (M6310) naming it.)");
  data.def("tables", &tables, py::arg("npontos"), py::arg("tinicio"), py::arg("tfinal"),
           R"(The tables of a run over the grid of npontos points from tinicio to tfinal [K].

A dict of the CSV files zelcor --csv writes ('saida1.csv', 'saida2.csv' ...
'saida8.csv'), each a dict of its columns by their header names ('T (K)',
'H2O (MJ/kmol)' ...) as float64 arrays: the same doubles as the files.)");

  m.def(
      "set_threads", [](int count) { sys::set_worker_threads(count); }, py::arg("count"),
      "The threads that large arrays and tables are computed on; 0 (the default) for every "
      "processor this process may run on. The doubles are the same on any count.");
  m.def("check", &check,
        R"(The findings of zelcor --check on the working directory, as Finding records.

Reads dados.dat, zelcor1.dat and zelcor2.dat as a run would and changes no file;
an empty list when a run would complete without a warning.)");
  m.def(
      "import_thermo",
      [](const py::object& source, const py::object& o) { return imported(source, o, true); },
      py::arg("source"), py::arg("output") = py::none(),
      "The text of zelcor1.dat from a NASA seven-coefficient data file; with output, also written "
      "there as zelcor --import-thermo writes it (never over an existing file).");
  m.def(
      "import_transport",
      [](const py::object& source, const py::object& o) { return imported(source, o, false); },
      py::arg("source"), py::arg("output") = py::none(),
      "The text of zelcor2.dat from a NASA transport data file; with output, also written there "
      "(never over an existing file).");
  m.def(
      "export_thermo", [](const py::object& file) { return exported(file, true); },
      py::arg("zelcor1") = "zelcor1.dat",
      "zelcor1.dat in the NASA 80-column form, as zelcor --export-thermo writes it; a value an "
      "import would not give back bit for bit is a UserWarning.");
  m.def(
      "export_transport", [](const py::object& file) { return exported(file, false); },
      py::arg("zelcor2") = "zelcor2.dat",
      "zelcor2.dat in the NASA transport form, as zelcor --export-transport writes it.");
}
