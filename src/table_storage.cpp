#include "table_storage.h"

#include <cstdlib>

// Nothing else may be defined here: a test that links its own pair would then link this file too.

double* take_table_storage(std::size_t count) {
  // calloc: zero pages come lazily from the system, and the size product is checked for overflow.
  return static_cast<double*>(std::calloc(count, sizeof(double)));
}

void give_back_table_storage(double* data) {
  std::free(data);
}
