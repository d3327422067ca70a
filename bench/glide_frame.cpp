// Frames per second of the first game build's frame on the demo level, headless, at 640 x 480
// and 800 x 600: the level started as levelrun starts it in the game folder beside the
// benchmark (build/game, or SARNHOLD_GAME_DIR), seen through the fixed camera flying a fixed
// circle over the valley. Each iteration is one frame (one simulation tick, the world render,
// the Glide back-end's drawing on our software device, the head-up display over it, the swap).
// items_per_second is the frame rate; hud is 1 when the HUD was drawn over the frames;
// device_share is the part of a frame that the device's drawing takes, measured as the time
// the same frames lose when the device draws nothing (no window open).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/detail_settings.h"
#include "app/input.h"
#include "app/lookup_tables.h"
#include "platform/glide/glide.h"
#include "render/camera.h"
#include "render/glide/display3d.h"
#include "render/terrain_grid.h"
#include "tools/levelrun/headless_level.h"
#include "ui/headsup.h"
#include "ui/hud_layout.h"

namespace {

std::string GameFolder() {
  if (const char* dir = std::getenv("SARNHOLD_GAME_DIR")) return dir;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "game";
  exe[n] = '\0';
  std::string path = exe;
  path = path.substr(0, path.rfind('/'));  // .../bench
  return path.substr(0, path.rfind('/')) + "/game";
}

bool StartGame() {
  const std::string folder = GameFolder();
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "glide_frame: no game folder at %s\n", folder.c_str());
    return false;
  }
  return levelrun::StartHeadlessGame();
}

// The level at a resolution row (2: 640 x 480, 3: 800 x 600), with the fixed camera current.
bool EnterAt(int row) {
  static int entered = 0;
  if (entered == row) return true;
  if (entered) levelrun::LeaveHeadlessLevel();
  entered = 0;
  SetDetailOption(15, row);
  if (!levelrun::EnterHeadlessLevel("demo.lfl", nullptr)) return false;
  SelectCamera(kCameraFixed);
  entered = row;
  return true;
}

// The camera path: a circle of 16000 units around the middle of the world, 700 units above
// the ground, looking along the circle and a little down.
void PlaceCamera(int frame) {
  Camera* camera = GetCamera(kCameraFixed);
  if (!camera) return;
  const int angle = (frame * 4) & 2047;
  const float x = 65536.0f + 16000.0f * TableSin(angle), z = 65536.0f + 16000.0f * TableCos(angle);
  camera->m_position = {x, GroundHeight(x, z) + 700.0f, z};
  camera->m_yaw = int16_t((angle + 512) & 2047);
  camera->m_pitch = 60;
}

void BM_DemoLevelFrame(benchmark::State& state) {
  static const bool started = StartGame();
  const int row = int(state.range(0));
  if (!started || !EnterAt(row)) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int frame = 0;
  double drawing = 0;
  for (auto _ : state) {
    PlaceCamera(frame++);
    const auto t0 = std::chrono::steady_clock::now();
    levelrun::RunFrame();
    drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetItemsProcessed(state.iterations());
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
BENCHMARK(BM_DemoLevelFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
