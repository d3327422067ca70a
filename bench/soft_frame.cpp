// Frames per second of velt3's frame on the demo level, headless at 640 x 480 on one core: the
// level started as levelrun starts it in the game folder beside the benchmark (build/game, or
// SARNHOLD_GAME_DIR), seen through the fixed camera flying a fixed circle over the valley. Each
// iteration is one frame (one simulation tick, the world render with the terrain walk, the sky,
// the scan conversion into the 8-bit back buffer, the head-up display, the flip).
// items_per_second is the frame rate; scan_share, tiles_share and walk_share are the parts of
// the frames spent in the scan converter, in the cache tile builders and in the rest of the
// terrain walk.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/demo_level_path.h"
#include "render/soft/soft_frame.h"

namespace {

void BM_SoftDemoLevelFrame(benchmark::State& state) {
  static const bool started = demo_level_path::StartGame("soft_frame");
  if (!started || !demo_level_path::EnterAt(int(state.range(0)))) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int frame = 0;
  double total = 0;
  const SoftFrameTimes before = gSoftFrameTimes;
  for (auto _ : state) {
    demo_level_path::PlaceCamera(frame++);
    const auto t0 = std::chrono::steady_clock::now();
    levelrun::RunFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetItemsProcessed(state.iterations());
  if (total > 0) {
    state.counters["scan_share"] = (gSoftFrameTimes.scan - before.scan) / total;
    state.counters["tiles_share"] = (gSoftFrameTimes.tiles - before.tiles) / total;
    state.counters["walk_share"] = (gSoftFrameTimes.walk - before.walk) / total;
  }
}
// Row 2: 640 x 480.
BENCHMARK(BM_SoftDemoLevelFrame)->ArgNames({"row"})->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
