// One table line of eight 1PE13.5 fields into memory, by the general write request with its
// items and by the line writer of the table reports; both give the same record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "io/record_writer.h"

namespace {

// Lines of values like the tables' (10^-6 to 10^8, both signs), eight to a line.
const std::vector<double>& line_values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> decade(-6.0, 8.0);
    std::vector<double> out;
    for (int i = 0; i < 8 * 512; ++i)
      out.push_back((i % 3 == 0 ? -1 : 1) * std::pow(10.0, decade(rng)));
    return out;
  }();
  return v;
}

void BM_TableLine_Write(benchmark::State& state) {
  const io::Format row8("(8(1P,E13.5))");
  const std::vector<double>& v = line_values();
  io::RecordWriter w;
  std::size_t at = 0;
  for (auto _ : state) {
    const double* x = v.data() + at;
    w.write(row8, {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]});
    at = (at + 8) % v.size();
    if (at == 0) w.clear();
  }
  benchmark::DoNotOptimize(w.records().data());
  state.SetItemsProcessed(state.iterations() * 8);
}

void BM_TableLine_WriteFields(benchmark::State& state) {
  const io::Format row8("(8(1P,E13.5))");
  const std::vector<double>& v = line_values();
  io::RecordWriter w;
  std::size_t at = 0;
  for (auto _ : state) {
    w.write_fields(row8, std::span<const double>(v.data() + at, 8));
    at = (at + 8) % v.size();
    if (at == 0) w.clear();
  }
  benchmark::DoNotOptimize(w.records().data());
  state.SetItemsProcessed(state.iterations() * 8);
}

}  // namespace

BENCHMARK(BM_TableLine_Write);
BENCHMARK(BM_TableLine_WriteFields);
