// One run of the demo mission's script (every top-level statement and the default victory,
// as the simulation runs it each 32nd tick) on the demo level started headless in the game
// folder beside the benchmark. The first iteration's run also does the mission's first-run
// work; every later one evaluates the stage conditions. Aimed at well under 50 us a run.
#include <benchmark/benchmark.h>

#include "script/script_runtime.h"
#include "tools/levelrun/headless_level.h"

namespace {

void BM_DemoScriptRun(benchmark::State& state) {
  static const bool ready = levelrun::StartLevelInGameFolder("demo.lfl");
  if (!ready) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  for (auto _ : state) RunScriptActions();
  state.SetItemsProcessed(state.iterations() * ScriptActionCount());
}
BENCHMARK(BM_DemoScriptRun)->Unit(benchmark::kMicrosecond);

}  // namespace
