// What one command line costs the run: starting /bin/sh and waiting for it to end. A run pays it
// nine times; the empty text, which starts nothing, shows the runner's own share.

#include <benchmark/benchmark.h>

#include "sys/command_runner.h"

namespace {

void BM_RunCommand(benchmark::State& state, const char* text) {
  for (auto _ : state) benchmark::DoNotOptimize(sys::run_command(text));
}

BENCHMARK_CAPTURE(BM_RunCommand, shell_builtin, "true")->UseRealTime();
BENCHMARK_CAPTURE(BM_RunCommand, missing_program, "zelcor-no-such-program saida2.gnu")
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RunCommand, blanks_only, "     ")->UseRealTime();

}  // namespace
