#pragma once
// The names of the species, in the order of the property tables, for the messages.

#include <array>
#include <cstddef>

/// The name of species i, 1..7: H2O, O2, H2, H, O, OH, H2O(l).
inline const char* species_name(int i) {
  static constexpr std::array<const char*, 7> kNames = {"H2O", "O2", "H2",    "H",
                                                        "O",   "OH", "H2O(l)"};
  return kNames.at(static_cast<std::size_t>(i - 1));
}
