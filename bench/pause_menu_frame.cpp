// What the pause menu adds to the first game build's frame: the demo level headless at
// 640 x 480 as bench_glide_frame plays it (the fixed camera flying its circle, one simulation
// tick, the world render, the head-up display and the swap per frame), once as it is (menu 0)
// and once with the pause menu open over it (menu 1: its translucent backdrop, the bevel,
// the four captioned buttons and the menu pointer). The menu is opened without pausing the
// game, so that both run the same simulation and the difference between the two times is the
// menu's own drawing. items_per_second is the frame rate by the wall clock. The last argument
// is the count of the device's drawing workers: 0 the default; with 1 the caller draws every
// triangle itself, so that the times hold no waits for the workers (which a busy machine makes
// long).
// BM_Velt1FramePauseMenuAdds reads the same difference from one run, where a busy machine
// moves both sides alike: the menu stays open and its state word is cleared on every other
// frame, so that frames with and without it alternate; menu_adds_ms is the difference of
// their mean times.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/demo_level_path.h"
#include "platform/glide/glide_device.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/ingame_menus.h"
#include "ui/event_manager.h"
#include "ui/shell_fonts.h"

namespace {

using demo_level_path::EnterAt;
using demo_level_path::PlaceCamera;

// The game as the front end leaves it for a level: its fonts and its event manager, on which
// the menu's widgets live.
bool StartGame() {
  if (!demo_level_path::StartGame("pause_menu_frame")) return false;
  CreateShellFonts();
  if (!gEventManager) gEventManager = new CEventManager();
  return true;
}

bool Ready() {
  static const bool started = StartGame();
  return started && EnterAt(2);
}

void BM_Velt1FramePauseMenu(benchmark::State& state) {
  const bool menu = state.range(0) != 0;
  glide::SetDrawWorkers(int(state.range(1)));
  if (!Ready()) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  if (menu) {
    OpenPauseMenu();
    ActivatePauseMenu();
  }
  int buttons = 0;
  for (CaptionButtonGadget* b : gPauseButtons) buttons += b != nullptr;
  // Both variants fly the same circle from its start.
  int frame = 0;
  for (auto _ : state) {
    PlaceCamera(frame++);
    levelrun::RunFrame();
  }
  state.counters["menu_up"] = InGameMenuUp() ? 1.0 : 0.0;
  state.counters["buttons"] = buttons;
  if (menu) ClosePauseMenu();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Velt1FramePauseMenu)
    ->ArgNames({"menu", "workers"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Velt1FramePauseMenuAdds(benchmark::State& state) {
  glide::SetDrawWorkers(int(state.range(0)));
  if (!Ready()) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  OpenPauseMenu();
  ActivatePauseMenu();
  double seconds[2] = {0, 0};
  int64_t frames[2] = {0, 0};
  int frame = 0;
  for (auto _ : state) {
    // The same camera place for the two frames of a pair.
    const int open = frame & 1;
    gInGameMenuState = open ? kMenuPause : kMenuNone;
    PlaceCamera(frame++ / 2);
    const auto t0 = std::chrono::steady_clock::now();
    levelrun::RunFrame();
    seconds[open] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames[open];
  }
  gInGameMenuState = kMenuPause;
  ClosePauseMenu();
  const double without = frames[0] ? seconds[0] / double(frames[0]) : 0.0;
  const double with = frames[1] ? seconds[1] / double(frames[1]) : 0.0;
  state.counters["ms_without"] = without * 1000.0;
  state.counters["ms_with"] = with * 1000.0;
  state.counters["menu_adds_ms"] = (with - without) * 1000.0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Velt1FramePauseMenuAdds)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
