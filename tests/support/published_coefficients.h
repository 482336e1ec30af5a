#pragma once
// The published coefficients of the seven species as tests/data/coefficients.csv gives them, for
// the tests and benchmarks that want the real fits rather than made-up ones:
//
//   const test_support::Published p = test_support::read_published();
//   p.mass.at("H2O")           // molecular mass [kg/kmol]
//   p.hform.at("H2O")          // formation enthalpy over ru [K]
//   p.fit.at("thermo H2O 1")   // a1..a7 of set 1 (from 1000 K up)
//   p.fit.at("visc H2O 2")     // the viscosity fit of set 2; "cond H2O 2" the conductivity's
//
// Header only: the benchmarks use it without the rest of the test support.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

struct Published {
  std::map<std::string, double> mass, hform;       // by species
  std::map<std::string, std::vector<double>> fit;  // "kind species set" -> v1..
};

/// One value of the file, every character of it a number. Throws std::runtime_error.
inline double published_number(const std::string& text) {
  double x = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw std::runtime_error("not a number in the coefficient data: '" + text + "'");
  return x;
}

/// The rows of the file by kind. Throws std::runtime_error when it cannot be read.
inline Published read_published(
    const std::filesystem::path& csv = std::filesystem::path(ZELCOR_SOURCE_DIR) / "tests" / "data" /
                                       "coefficients.csv") {
  std::ifstream in(csv);
  if (!in) throw std::runtime_error("cannot read " + csv.string());
  Published p;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string s; std::getline(fields, s, ',');) f.push_back(s);
    if (f.size() < 6) continue;
    if (f[0] == "mass") p.mass[f[1]] = published_number(f[5]);
    if (f[0] == "hform") p.hform[f[1]] = published_number(f[5]);
    if (f[0] == "thermo" || f[0] == "visc" || f[0] == "cond") {
      std::vector<double>& v = p.fit[f[0] + " " + f[1] + " " + f[2]];
      for (std::size_t j = 5; j < f.size() && !f[j].empty(); ++j)
        v.push_back(published_number(f[j]));
    }
  }
  return p;
}

}  // namespace test_support
