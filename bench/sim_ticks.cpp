// Simulation ticks per second of the demo level and of the skirmish, without rendering: the
// level started headless (as levelrun starts it) in the game folder beside the benchmark
// (build/game, or the folder in SARNHOLD_GAME_DIR), then one simulation tick per iteration.
// items_per_second is the rate.
#include <benchmark/benchmark.h>

#include <string>

#include "game/sim_tick.h"
#include "tools/levelrun/headless_level.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/player.h"

namespace {

// The level now played: the game starts once, a level after another one follows its
// tear-down.
bool PlayLevel(const char* name) {
  static bool started = false;
  static std::string current;
  if (current == name) return true;
  if (!started) {
    started = levelrun::StartLevelInGameFolder(name);
    if (started) current = name;
    return started;
  }
  if (!current.empty()) levelrun::LeaveHeadlessLevel();
  current.clear();
  if (!levelrun::EnterHeadlessLevel(name, nullptr)) return false;
  current = name;
  return true;
}

void BM_DemoLevelTicks(benchmark::State& state) {
  if (!PlayLevel("demo.lfl")) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  for (auto _ : state) RunOneTick();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemoLevelTicks)->Unit(benchmark::kMicrosecond);

// The computer units (tanks, turrets and the other AI units) in every player's lists.
int CountAIUnits() {
  int n = 0;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* o = p->OrderedList()->NextLive(); o; o = o->NextLive())
      if (o->IsKindOf(kClassAIObject) && !o->IsKindOf(kClassHumanTank)) ++n;
  }
  return n;
}

constexpr int kSkirmishUnitsAtLeast = 50;

// The skirmish's tanks, turrets, soldiers and trucks fighting; when fewer than 50 remain the
// level starts again outside the timing. The counter "units" is the number of AI units, averaged.
void BM_SkirmishTicks(benchmark::State& state) {
  if (!PlayLevel("skirmish.lfl")) {
    state.SkipWithError("the skirmish level did not start");
    return;
  }
  double units = 0.0;
  for (auto _ : state) {
    RunOneTick();
    const int now = CountAIUnits();
    units += now;
    if (now < kSkirmishUnitsAtLeast) {
      state.PauseTiming();
      levelrun::LeaveHeadlessLevel();
      const bool again = levelrun::EnterHeadlessLevel("skirmish.lfl", nullptr);
      state.ResumeTiming();
      if (!again) {
        state.SkipWithError("the skirmish level did not start again");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["units"] = benchmark::Counter(units, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SkirmishTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
