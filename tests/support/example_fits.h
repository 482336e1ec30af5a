#pragma once
// The rocket's tests compute with the example coefficients, read as a run reads them.

#include <filesystem>

#include "coef.h"
#include "varia.h"

namespace test_support {

/// Copies examples/zelcor1.dat and zelcor2.dat into `dir` (the working directory) and reads them
/// into varia, from a clean start.
inline void read_example_fits(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  reset_varia();
  for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
    fs::copy_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name, dir / name,
                  fs::copy_options::overwrite_existing);
  coef();
}

}  // namespace test_support
