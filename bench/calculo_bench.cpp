// The calculation pass alone, over a large grid with the published H2O fits in every species.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "calculo.h"
#include "varia.h"

namespace {

// clang-format off
const double kCaloric[3][8] = {
    {},
    {0.0, 2.677037870E+00, 2.973183290E-03, -7.737696900E-07, 9.443366890E-11, -4.269009590E-15,
     -2.988589380E+04, 6.882555710E+00},
    {0.0, 4.198640560E+00, -2.036434100E-03, 6.520402110E-06, -5.487970620E-09, 1.771978170E-12,
     -3.029372670E+04, -8.490322080E-01}};
const double kVisc[3][5] = {{},
    {0.0, 0.58988538E+00, -0.53769814E+03, 0.54263513E+05, 0.23386375E+01},
    {0.0, 0.50019557E+00, -0.69712796E+03, 0.88163892E+05, 0.30836508E+01}};
const double kCond[3][5] = {{},
    {0.0, 0.39367933E+00, -0.22524226E+04, 0.61217458E+06, 0.58011317E+01},
    {0.0, 0.10966389E+01, -0.55513429E+03, 0.10623408E+06, -0.24664550E+00}};
// clang-format on

void calculo_pass(benchmark::State& state) {
  reset_varia();
  npontos = static_cast<std::int32_t>(state.range(0));
  tinicio = 200.0;
  tfinal = 6000.0;
  for (int i = 1; i <= 7; ++i) massa(i) = 18.01528;
  for (int f = 1; f <= 2; ++f) {
    for (int n = 1; n <= 7; ++n)
      for (int i = 1; i <= 7; ++i) acoef(i, n, f) = kCaloric[f][n];
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 6; ++i) {
        micoef(i, n, f) = kVisc[f][n];
        kcoef(i, n, f) = kCond[f][n];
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
