// Frames per second of the first game build's frame on the demo level, headless, at 640 x 480
// and 800 x 600: the level started as levelrun starts it in the game folder beside the
// benchmark (build/game, or SARNHOLD_GAME_DIR), seen through the fixed camera flying a fixed
// circle over the valley. Each iteration is one frame (one simulation tick, the world render,
// the Glide back-end's drawing on our software device, the head-up display over it, the swap).
// The last argument is the count of the device's drawing workers (0: the default).
// triangles and kpixels are what a frame hands the device (triangles drawn, thousands of pixels written);
// items_per_second is the frame rate (by the wall clock: the workers' time is not the caller's); hud is 1 when the HUD was drawn over the frames;
// process_cpu_ms is the processor time of all the program's threads a frame (the caller's and
// the workers', so what the workers spend spinning and waking shows);
// device_share is the part of a frame that the device's drawing takes, measured as the time
// the same frames lose when the device draws nothing (no window open).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

#include "app/input/input.h"
#include "bench/demo_level_path.h"
#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "render/glide/display3d.h"
#include "ui/headsup.h"
#include "ui/hud_layout.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using demo_level_path::EnterAt;
using demo_level_path::PlaceCamera;

void BM_DemoLevelFrame(benchmark::State& state) {
  static const bool started = demo_level_path::StartGame("glide_frame");
  const int row = int(state.range(0));
  glide::SetDrawWorkers(int(state.range(1)));
  if (!started || !EnterAt(row)) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int frame = 0;
  double drawing = 0;
  const glide::DeviceStats stats0 = glide::Stats();
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    PlaceCamera(frame++);
    const auto t0 = std::chrono::steady_clock::now();
    levelrun::RunFrame();
    drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  const glide::DeviceStats stats = glide::Stats();
  state.SetItemsProcessed(state.iterations());
  // What a frame hands the device: the triangles drawn and the pixels written.
  state.counters["triangles"] = frame ? double(stats.triangles - stats0.triangles) / frame : 0.0;
  state.counters["kpixels"] = frame ? double(stats.pixelsWritten - stats0.pixelsWritten) / frame / 1e3 : 0.0;
  // The processor time of all threads a frame, the workers' spinning and waking included.
  state.counters["process_cpu_ms"] = frame ? cpu * 1e3 / frame : 0.0;
  // The frame renderer draws the HUD in the game input mode while a HUD is set up and shown.
  const bool hud = GetInputMode() == kInputModeGame && GetHudRow() != kHudNoRow && GetHudDisplay() != 0 &&
                   GetHudCameraMode() == 0;
  state.counters["hud"] = hud ? 1.0 : 0.0;
  // The same path again with no window: the device takes the calls and draws nothing.
  const int frames = frame < 200 ? frame : 200;
  grSstWinClose();
  double without = 0;
  for (int i = 0; i < frames; ++i) {
    PlaceCamera(i);
    const auto t0 = std::chrono::steady_clock::now();
    levelrun::RunFrame();
    without += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Create3DDevice();
  const double with = drawing / frame, bare = frames ? without / frames : with;
  state.counters["device_share"] = with > 0 ? 1.0 - bare / with : 0.0;
  state.counters["width"] = grSstScreenWidth();
}
// bench_glide_frame_amd3dnow compiles this file again with the fourth build's 3DNow! vertex
// routines linked in place of the generic ones, under its own benchmark name.
#ifndef GLIDE_FRAME_BENCHMARK_NAME
#define GLIDE_FRAME_BENCHMARK_NAME "BM_DemoLevelFrame"
#endif
// Rows 2 (640 x 480) and 3 (800 x 600) with the default drawing workers (0), then 640 x 480 with
// 1, 2, 4, 8 and 15 workers (more workers must never make the frame slower).
BENCHMARK(BM_DemoLevelFrame)
    ->Name(GLIDE_FRAME_BENCHMARK_NAME)
    ->ArgNames({"row", "workers"})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Args({2, 4})
    ->Args({2, 8})
    ->Args({2, 15})
    ->Iterations(demo_level_path::kFramesARun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
