// The free-form reader on a large input file, one value per request through the fixed buffer,
// and the whole of coef on the example coefficient files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "coef.h"
#include "io/reader.h"
#include "varia.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 200000;

class ReaderFolder {
 public:
  ReaderFolder() {
    dir_ = fs::temp_directory_path() / ("zelcor_reader_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
      fs::copy_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name, dir_ / name,
                    fs::copy_options::overwrite_existing);
    std::ofstream big(dir_ / "big.dat", std::ios::binary);
    for (int n = 0; n < kRecords; ++n) big << "-2.988589380E+04   " << n << "\r\n";
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~ReaderFolder() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_, old_;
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
