// The free-form reader on a large input file, one value per request through the fixed buffer,
// and the whole of coef on the example coefficient files.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_folder.h"
#include "coef.h"
#include "io/reader.h"
#include "varia.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 200000;

// A scratch folder with the example coefficient files and big.dat of kRecords records.
class ReaderFolder {
 public:
  ReaderFolder() {
    std::ofstream big(folder_.path() / "big.dat", std::ios::binary);
    for (int n = 0; n < kRecords; ++n) big << "-2.988589380E+04   " << n << "\r\n";
  }

 private:
  bench::BenchFolder folder_{"zelcor_reader_bench_"};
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
