// The local tank's control step on the demo level (driving with the contacts of its
// prediction, terrain fitting, body sway, turret and the guns' aim ray), without the rest of
// the tick: the level started headless in the game folder beside the benchmark, the tank held
// at full throttle and half turn from the same placement in every iteration. The step should
// take well under 100 microseconds.
#include <benchmark/benchmark.h>

#include "game/local_tank.h"
#include "game/sim_tick.h"
#include "tank/hmntank.h"
#include "tools/levelrun/headless_level.h"
#include "world/sim_ticks.h"

namespace {

void BM_LocalTankControlStep(benchmark::State& state) {
  static const bool ready = levelrun::StartLevelInGameFolder("demo.lfl");
  HumanTankObject* tank = ready ? LocalTank() : nullptr;
  if (!tank) {
    state.SkipWithError("the demo level did not start with a local tank");
    return;
  }
  for (int i = 0; i < 10; ++i) RunOneTick();
  tank->SetThrottle(1.0f);
  tank->SetTurn(0.5f);
  const Placement start = tank->m_hull;
  for (auto _ : state) {
    tank->m_hull = start;
    tank->ControlStep(gGameTick);
    benchmark::DoNotOptimize(tank->m_hull);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalTankControlStep)->Unit(benchmark::kMicrosecond);

}  // namespace
