#include "species.h"

#include <charconv>
#include <string>

#include "nasa/fields.h"

double standard_mass(int i) {
  const std::string text = nasa::fixed(molecular_mass(i), 5);
  double mass = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), mass);
  return mass;
}
