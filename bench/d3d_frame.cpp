// Frames per second of the second game build's frame on the demo level, headless, at 640 x 480:
// the level and the camera path of bench/glide_frame (bench/demo_level_path.h), drawn by the
// Direct3D back-end on our software device. Each iteration is one frame (one simulation tick,
// the world render, the sky, the lists, the HUD, the swap); items_per_second is the frame rate
// (target: at least 60 on one core).
#include <benchmark/benchmark.h>

#include "bench/demo_level_path.h"

namespace {

void BM_DemoLevelFrameD3d(benchmark::State& state) {
  static const bool started = demo_level_path::StartGame("d3d_frame");
  if (!started || !demo_level_path::EnterAt(int(state.range(0)))) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    demo_level_path::PlaceCamera(frame++);
    levelrun::RunFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemoLevelFrameD3d)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
