// Simulation ticks per second of the demo level, without rendering: the level started headless
// (as levelrun starts it) in the game folder beside the benchmark (build/game, or the folder in
// SARNHOLD_GAME_DIR), then one simulation tick per iteration. items_per_second is the rate.
#include <benchmark/benchmark.h>

#include "tools/levelrun/headless_level.h"
#include "world/sim_tick.h"

namespace {

void BM_DemoLevelTicks(benchmark::State& state) {
  static const bool ready = levelrun::StartLevelInGameFolder("demo.lfl");
  if (!ready) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  for (auto _ : state) RunOneTick();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemoLevelTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
