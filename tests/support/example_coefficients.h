#pragma once
// The example coefficient files read as a run reads them, for tests of what is computed from
// them.

#include <filesystem>

#include "coef.h"
#include "support/scratch_dir.h"
#include "varia.h"

namespace test_support {

/// Every datum back to zero, then coef() on examples/zelcor1.dat and zelcor2.dat, from a fresh
/// working directory that is gone again afterwards.
inline void read_example_coefficients() {
  namespace fs = std::filesystem;
  const ScratchDir dir;
  for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
    fs::copy_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name, dir.path() / name);
  reset_varia();
  coef();
}

}  // namespace test_support
