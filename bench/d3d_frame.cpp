// Frames per second of the second game build's frame on the demo level, headless, at 640 x 480:
// the level and the camera path of bench/glide_frame (bench/demo_level_path.h), drawn by the
// Direct3D back-end on our software device. Each iteration is one frame (one simulation tick,
// the world render, the sky, the lists, the HUD, the swap). The second argument is the count
// of the device's drawing workers (0: the default, the Glide device's). items_per_second is the
// frame rate by the wall clock (the workers' time is not the caller's; target: at least 80 %
// of bench_glide_frame's row:2/workers:0 in the same round); process_cpu_ms is the processor
// time of all the program's threads a frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include "bench/demo_level_path.h"
#include "platform/d3d/draw_queue.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_DemoLevelFrameD3d(benchmark::State& state) {
  static const bool started = demo_level_path::StartGame("d3d_frame");
  d3d::SetDrawWorkers(int(state.range(1)));
  if (!started || !demo_level_path::EnterAt(int(state.range(0)))) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int frame = 0;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    demo_level_path::PlaceCamera(frame++);
    levelrun::RunFrame();
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  state.SetItemsProcessed(state.iterations());
  state.counters["process_cpu_ms"] = frame ? cpu * 1e3 / frame : 0.0;
}
// 640 x 480 with the default drawing workers, then with 1, 4 and 8.
BENCHMARK(BM_DemoLevelFrameD3d)
    ->ArgNames({"row", "workers"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Args({2, 8})
    ->Iterations(demo_level_path::kFramesARun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
