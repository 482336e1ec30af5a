// Fuzz target of the free-form reader: any text, read with the request shapes of the run
// parameters file and of both coefficient files. A RunError is the reader refusing the text, an
// expected outcome; a crash, a hang or a sanitizer report is a finding.
//
// The first byte picks the shape, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/reader.h"
#include "run_error.h"

namespace {

// dados.dat: one integer, then two reals, each at a new record.
void read_dados(io::InputFile& f) {
  std::int32_t npontos = 0;
  double tinicio = 0.0;
  double tfinal = 0.0;
  f.read({&npontos});
  f.read({&tinicio});
  f.read({&tfinal});
}

// zelcor1.dat: seven blocks of pass-overs and one-value reads.
void read_zelcor1(io::InputFile& f) {
  double v = 0.0;
  for (int i = 1; i <= 7; ++i) {
    f.read({});
    f.read({});
    f.read({&v});
    f.read({});
    for (int set = 1; set <= 2; ++set) {
      for (int n = 1; n <= 7; ++n) f.read({&v});
      f.read({});
    }
    f.read({&v});
    f.read({});
  }
}

// zelcor2.dat: six blocks of pass-overs and four-value reads.
void read_zelcor2(io::InputFile& f) {
  double c[4] = {};
  for (int i = 1; i <= 6; ++i) {
    f.read({});
    f.read({});
    for (int n = 1; n <= 4; ++n) f.read({&c[0], &c[1], &c[2], &c[3]});
    f.read({});
  }
}

// Requests of mixed kinds and lengths until the text runs out: the shapes above in any order.
void read_mixed(io::InputFile& f, std::uint8_t pattern) {
  std::int32_t n[2] = {};
  double v[4] = {};
  for (int r = 0; r < 256; ++r) {
    switch ((pattern + r * 7) % 5) {
    case 0:
      f.read({});
      break;
    case 1:
      f.read({&n[0]});
      break;
    case 2:
      f.read({&v[0]});
      break;
    case 3:
      f.read({&v[0], &v[1], &v[2], &v[3]});
      break;
    default:
      f.read({&n[0], &v[0], &n[1], &v[1]});
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t shape = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    io::InputFile f = io::InputFile::from_text(std::move(text));
    switch (shape % 4) {
    case 0:
      read_dados(f);
      break;
    case 1:
      read_zelcor1(f);
      break;
    case 2:
      read_zelcor2(f);
      break;
    default:
      read_mixed(f, static_cast<std::uint8_t>(shape / 4));
      break;
    }
    f.close();
  } catch (const RunError&) {
    // refused input: the run would end with its report
  }
  return 0;
}
