// A whole run of 1,000,000 points on the example coefficients (everything but the editor and the
// plotter), next to writing the same number of bytes from memory into the same folder: the
// report writer should keep the run within a small factor of what the disk itself takes. The
// same for the CSV files of that run, which --csv adds to it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "calculo.h"
#include "coef.h"
#include "csv/csv.h"
#include "dados.h"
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

std::vector<std::uintmax_t> sizes_of(const std::vector<std::string>& names) {
  std::vector<std::uintmax_t> sizes;
  for (const std::string& name : names) sizes.push_back(fs::file_size(name));
  return sizes;
}

std::vector<std::string> report_names() {
  std::vector<std::string> names;
  for (int n = 1; n <= 8; ++n) names.push_back("saida" + std::to_string(n) + ".dat");
  return names;
}

std::vector<std::string> csv_names() {
  std::vector<std::string> names{std::string(csv::kSpeciesFile)};
  for (const csv::TableFile& file : csv::table_files()) names.push_back(file.name);
  return names;
}

std::uintmax_t total(const std::vector<std::uintmax_t>& sizes) {
  std::uintmax_t bytes = 0;
  for (auto size : sizes) bytes += size;
  return bytes;
}

void BM_WholeRun(benchmark::State& state) {
  RunFolder folder;
  for (auto _ : state) whole_run();
  state.SetBytesProcessed(static_cast<std::int64_t>(total(sizes_of(report_names())) *
                                                    state.iterations()));
  state.counters["points"] = kPoints;
}

// The same eight files, the same sizes, written from a buffer in memory in 1 MiB writes.
void BM_WriteSameBytes(benchmark::State& state) {
  RunFolder folder;
  whole_run();
  const std::vector<std::uintmax_t> sizes = sizes_of(report_names());
  for (auto _ : state) bench::write_same_bytes(sizes);
  state.SetBytesProcessed(static_cast<std::int64_t>(total(sizes) * state.iterations()));
}

// The tables of the run, computed and left in memory, as the CSV files find them.
void compute_tables() {
  reset_varia();
  dados();
  create_tables();
  coef();
  calculo();
}

// The CSV files of the run, from its tables computed once before: what --csv adds to a run.
void BM_CsvFiles(benchmark::State& state) {
  RunFolder folder;
  compute_tables();
  for (auto _ : state) csv::write_files();
  state.SetBytesProcessed(static_cast<std::int64_t>(total(sizes_of(csv_names())) *
                                                    state.iterations()));
  state.counters["points"] = kPoints;
  release_tables();
}

// The same CSV files, the same sizes, written from a buffer in memory.
void BM_WriteSameCsvBytes(benchmark::State& state) {
  RunFolder folder;
  compute_tables();
  csv::write_files();
  release_tables();
  const std::vector<std::uintmax_t> sizes = sizes_of(csv_names());
  for (auto _ : state) bench::write_same_bytes(sizes);
  state.SetBytesProcessed(static_cast<std::int64_t>(total(sizes) * state.iterations()));
}

}  // namespace

BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSameCsvBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
