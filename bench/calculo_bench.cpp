// The calculation pass alone, over a large grid with the published H2O fits (tests/data) in every
// species.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/published_coefficients.h"
#include "calculo.h"
#include "varia.h"

namespace {

void calculo_pass(benchmark::State& state) {
  const test_support::Published published = test_support::read_published();
  reset_varia();
  npontos = static_cast<std::int32_t>(state.range(0));
  tinicio = 200.0;
  tfinal = 6000.0;
  for (int i = 1; i <= 7; ++i) massa(i) = published.mass.at("H2O");
  for (int f = 1; f <= 2; ++f) {
    const std::string set = " H2O " + std::to_string(f);
    const std::vector<double>& a = published.fit.at("thermo" + set);
    const std::vector<double>& visc = published.fit.at("visc" + set);
    const std::vector<double>& cond = published.fit.at("cond" + set);
    for (int n = 1; n <= 7; ++n)
      for (int i = 1; i <= 7; ++i) acoef(i, n, f) = a.at(static_cast<std::size_t>(n - 1));
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 6; ++i) {
        micoef(i, n, f) = visc.at(static_cast<std::size_t>(n - 1));
        kcoef(i, n, f) = cond.at(static_cast<std::size_t>(n - 1));
      }
    }
  }
  create_tables();
  for (auto _ : state) {
    calculo();
    benchmark::DoNotOptimize(k(6, npontos));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  reset_varia();
}

BENCHMARK(calculo_pass)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
