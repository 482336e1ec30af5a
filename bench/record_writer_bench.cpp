// The cost of the report writer's hot path: one E13.5 field, and one table line of eight.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "io/e_field.h"
#include "io/record_writer.h"

namespace {

// Values like the tables' (temperatures, enthalpies and Gibbs energies of either sign, entropies,
// specific heats, viscosities, conductivities): 10^-6 to 10^8, both signs.
const std::vector<double>& property_values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> decade(-6.0, 8.0);
    std::vector<double> out;
    for (int i = 0; i < 4096; ++i)
      out.push_back((i % 3 == 0 ? -1 : 1) * std::pow(10.0, decade(rng)));
    return out;
  }();
  return v;
}

// Finite doubles from random bit patterns: every exponent equally likely.
const std::vector<double>& all_exponents() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(2);
    std::vector<double> out;
    while (out.size() < 4096) {
      const double x = std::bit_cast<double>(rng());
      if (std::isfinite(x)) out.push_back(x);
    }
    return out;
  }();
  return v;
}

const std::vector<double>& values_of(const benchmark::State& state) {
  return state.range(0) == 0 ? property_values() : all_exponents();
}

void BM_E13_5_Field(benchmark::State& state) {
  const std::vector<double>& v = values_of(state);
  // The renderer that the writer uses for the fields of "(7(1P,E13.5))".
  const io::ERenderer render = io::e_renderer(13, 5, 1);
  char field[13];
  std::size_t i = 0;
  for (auto _ : state) {
    render(field, v[i], 13, 5, 1);
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ToChars_Scientific16(benchmark::State& state) {
  const std::vector<double>& v = values_of(state);
  char text[32];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(text, text + sizeof text, v[i], std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// One line of a table section: "(8(1P,E13.5))", the format read once, into memory. The writer
// is renewed now and then (outside the timing) so that the text does not grow without end.
void BM_Row8_Memory(benchmark::State& state) {
  const std::vector<double>& v = property_values();
  const io::Format row("(8(1P,E13.5))");
  auto writer = std::make_unique<io::RecordWriter>();
  std::size_t i = 0, rows = 0;
  for (auto _ : state) {
    writer->write(row,
                  {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5], v[i + 6], v[i + 7]});
    i = (i + 8) & 4095;
    if (++rows % 65536 == 0) {
      state.PauseTiming();
      writer = std::make_unique<io::RecordWriter>();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(writer->text().data());
  state.SetItemsProcessed(state.iterations() * 8);
  state.SetBytesProcessed(state.iterations() * 106);
}

// The same line through a report file (the null device): the buffer and its large writes too.
void BM_Row8_File(benchmark::State& state) {
  const std::vector<double>& v = property_values();
  const io::Format row("(8(1P,E13.5))");
  io::RecordWriter writer("/dev/null");
  std::size_t i = 0;
  for (auto _ : state) {
    writer.write(row, {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5], v[i + 6], v[i + 7]});
    i = (i + 8) & 4095;
  }
  writer.close();
  state.SetItemsProcessed(state.iterations() * 8);
  state.SetBytesProcessed(state.iterations() * 106);
}

}  // namespace

BENCHMARK(BM_E13_5_Field)->ArgName("all_exponents")->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars_Scientific16)->ArgName("all_exponents")->Arg(0)->Arg(1);
BENCHMARK(BM_Row8_Memory);
BENCHMARK(BM_Row8_File);
