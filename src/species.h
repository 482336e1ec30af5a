#pragma once
// What a failure message calls each species: "entropy of OH".

#include <array>
#include <cstddef>

/// The name of species i, 1 to 7 in the order the program keeps them: H2O, O2, H2, H, O, OH,
/// H2O(l).
inline const char* species_name(int i) {
  static constexpr std::array<const char*, 7> kNames = {"H2O", "O2", "H2",    "H",
                                                        "O",   "OH", "H2O(l)"};
  return kNames.at(static_cast<std::size_t>(i - 1));
}
