// The free-form reader on a large input file, one value per request through the fixed buffer,
// and the whole of coef on the example coefficient files.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench_folder.h"
#include "coef.h"
#include "io/reader.h"
#include "varia.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 200000;

// kRecords records of one real and one integer each.
std::string records() {
  std::ostringstream text;
  for (int n = 0; n < kRecords; ++n) text << "-2.988589380E+04   " << n << "\r\n";
  return text.str();
}

// A scratch folder with the example coefficient files and big.dat of kRecords records.
struct ReaderFolder : bench::BenchFolder {
  ReaderFolder() : BenchFolder("zelcor_reader_bench_", "big.dat", records()) {}
};

void BM_ReadRealPerRecord(benchmark::State& state) {
  ReaderFolder folder;
  for (auto _ : state) {
    io::InputFile file("big.dat");
    double x = 0.0;
    for (int n = 0; n < kRecords; ++n) file.read({&x});
    file.close();
    benchmark::DoNotOptimize(x);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size("big.dat")) * state.iterations());
  state.SetItemsProcessed(std::int64_t{kRecords} * state.iterations());
}
BENCHMARK(BM_ReadRealPerRecord)->Unit(benchmark::kMillisecond);

void BM_CoefExampleFiles(benchmark::State& state) {
  ReaderFolder folder;
  for (auto _ : state) {
    reset_varia();
    coef();
  }
  benchmark::DoNotOptimize(hform(1));
}
BENCHMARK(BM_CoefExampleFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
