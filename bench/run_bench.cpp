// A whole run of 1,000,000 points on the example coefficients (everything but the editor and the
// plotter), next to writing the same number of bytes from memory into the same folder: the
// report writer should keep the run within a small factor of what the disk itself takes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "varia.h"
#include "zelcor.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1000000;

// A scratch folder with the example coefficient files and a dados.dat for kPoints points.
struct RunFolder : bench::BenchFolder {
  RunFolder()
      : BenchFolder("zelcor_bench_", "dados.dat",
                    std::to_string(kPoints) + "\r\n300.0\r\n3000.0\r\n") {}
};

void whole_run() {
  reset_varia();
  work();
}

std::vector<std::uintmax_t> report_sizes() {
  std::vector<std::uintmax_t> sizes;
  for (int n = 1; n <= 8; ++n) sizes.push_back(fs::file_size("saida" + std::to_string(n) + ".dat"));
  return sizes;
}

void BM_WholeRun(benchmark::State& state) {
  RunFolder folder;
  for (auto _ : state) whole_run();
  std::uintmax_t bytes = 0;
  for (auto size : report_sizes()) bytes += size;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["points"] = kPoints;
}

// The same eight files, the same sizes, written from a buffer in memory in 1 MiB writes.
void BM_WriteSameBytes(benchmark::State& state) {
  RunFolder folder;
  whole_run();
  const std::vector<std::uintmax_t> sizes = report_sizes();
  const std::vector<char> chunk(1 << 20, 'x');
  for (auto _ : state) {
    for (int n = 1; n <= 8; ++n) {
      const std::string name = "copy" + std::to_string(n) + ".dat";
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      std::uintmax_t left = sizes[n - 1];
      while (left > 0) {
        const std::size_t len = left < chunk.size() ? left : chunk.size();
        const ssize_t put = ::write(fd, chunk.data(), len);
        if (put <= 0) break;
        left -= static_cast<std::uintmax_t>(put);
      }
      ::close(fd);
    }
  }
  std::uintmax_t bytes = 0;
  for (auto size : sizes) bytes += size;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

}  // namespace

BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
