#pragma once
// The seven species of the program and what they are made of: the names a message and the NASA
// data give them, their elements, their phase, and the atomic weights from which their molecular
// masses follow.

#include <array>
#include <cassert>
#include <cctype>
#include <cstddef>
#include <span>
#include <string_view>

/// An element of a species with its count of atoms.
struct Element {
  std::string_view symbol;
  int count;
};

/// The standard atomic weight of an element [kg/kmol].
struct AtomicWeight {
  std::string_view symbol;
  double weight;
};

/// The atomic weights of the bundled masses (H2O 18.01528, O2 31.99880, OH 17.00734).
inline constexpr std::array<AtomicWeight, 2> kAtomicWeights = {{{"H", 1.00794}, {"O", 15.9994}}};

/// One species as the program keeps it.
struct Species {
  std::string_view name;       ///< what a message calls it: "entropy of OH"
  std::string_view nasa_name;  ///< as the NASA data name it: "H2O(L)"
  std::array<Element, 2> formula;
  std::size_t element_count;
  char phase;  ///< 'G' gas, 'L' liquid, as the NASA data mark it
  std::span<const Element> elements() const { return {formula.data(), element_count}; }
};

/// Species 1 to 7 in the order of the coefficient files; the first six are the gases.
inline constexpr std::array<Species, 7> kSpecies = {{
    {"H2O", "H2O", {{{"H", 2}, {"O", 1}}}, 2, 'G'},
    {"O2", "O2", {{{"O", 2}}}, 1, 'G'},
    {"H2", "H2", {{{"H", 2}}}, 1, 'G'},
    {"H", "H", {{{"H", 1}}}, 1, 'G'},
    {"O", "O", {{{"O", 1}}}, 1, 'G'},
    {"OH", "OH", {{{"O", 1}, {"H", 1}}}, 2, 'G'},
    {"H2O(l)", "H2O(L)", {{{"H", 2}, {"O", 1}}}, 2, 'L'},
}};

/// Species i, 1 to 7.
inline const Species& species(int i) {
  return kSpecies.at(static_cast<std::size_t>(i - 1));
}

/// The name of species i, 1 to 7: H2O, O2, H2, H, O, OH, H2O(l).
inline const char* species_name(int i) {
  return species(i).name.data();  // every name is a literal, so it ends in a null
}

/// Whether an element symbol is one the program has a weight for, in any case ("h", "H").
inline const AtomicWeight* find_weight(std::string_view symbol) {
  for (const AtomicWeight& w : kAtomicWeights) {
    bool same = w.symbol.size() == symbol.size();
    for (std::size_t n = 0; same && n < symbol.size(); ++n)
      same = std::toupper(static_cast<unsigned char>(symbol[n])) == w.symbol[n];
    if (same) return &w;
  }
  return nullptr;
}

/// The molecular mass of a list of elements with their counts [kg/kmol]: the weights times the
/// counts added in the order of the list, from zero. Every symbol must have a weight.
template <class Elements>
double molecular_mass(const Elements& elements) {
  double mass = 0.0;
  for (const auto& [symbol, count] : elements) {
    const AtomicWeight* w = find_weight(symbol);
    assert(w != nullptr && "an element without an atomic weight");
    mass = mass + static_cast<double>(count) * w->weight;
  }
  return mass;
}

/// The molecular mass of species i, 1 to 7, from its elements [kg/kmol].
inline double molecular_mass(int i) {
  return molecular_mass(species(i).elements());
}

/// The molecular mass of species i as the coefficient files give it, to five decimals: the
/// standard mass the check compares with and the import writes [kg/kmol].
double standard_mass(int i);
