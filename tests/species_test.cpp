#include "species.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/published_coefficients.h"

namespace {

// The masses follow from the atomic weights: to the five decimals of the coefficient files they
// are the published ones, bit for bit once read, and the sum itself is within half a unit of
// the fifth decimal of them.
TEST(Species, MassesFollowFromTheAtomicWeights) {
  const test_support::Published p = test_support::read_published();
  for (int i = 1; i <= 7; ++i) {
    const std::string name(species(i).name);
    SCOPED_TRACE(name);
    EXPECT_EQ(standard_mass(i), p.mass.at(name));
    EXPECT_LE(std::fabs(molecular_mass(i) - p.mass.at(name)), 0.5e-5);
  }
}

TEST(Species, ElementsAreFoundInAnyCaseAndOnlyThose) {
  ASSERT_NE(find_weight("H"), nullptr);
  EXPECT_EQ(find_weight("h"), find_weight("H"));
  EXPECT_EQ(find_weight("o")->weight, 15.9994);
  for (const char* other : {"", "N", "HO", "OH", "He"})
    EXPECT_EQ(find_weight(other), nullptr) << other;
  // A formula of the data forms, spelt and ordered as a file may have it.
  const std::vector<std::pair<std::string, int>> h2o = {{"o", 1}, {"h", 2}};
  EXPECT_EQ(molecular_mass(h2o), molecular_mass(1));
}

TEST(Species, NamesInTheOrderOfTheFiles) {
  const char* const kNames[] = {"H2O", "O2", "H2", "H", "O", "OH", "H2O(l)"};
  for (int i = 1; i <= 7; ++i) EXPECT_STREQ(species_name(i), kNames[i - 1]);
  EXPECT_EQ(species(7).nasa_name, "H2O(L)");
  EXPECT_EQ(species(7).phase, 'L');
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(species(i).phase, 'G') << species_name(i);
}

}  // namespace
