// One pass of the front end's loop on the main menu at 640 x 480: the idle handlers (the
// controller's step of the timed elements and the screen queue), the full redraw of the
// display list and the present, on the headless display with the demo data's main menu.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/files/cln_archive.h"
#include "app/files/string_table.h"
#include "platform/os/clock.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "tools/levelrun/headless_level.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/shell_fonts.h"

namespace {

bool StartMainMenu() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string folder = levelrun::GameFolder();
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "shell_pass: no game folder at %s\n", folder.c_str());
    return false;
  }
  os::UseVirtualClock(true);
  if (!CreateMainWindow() || !InitDirectDraw() || !SetVideoMode(640, 480, 8)) return false;
  OpenClnArchives();
  gStringTable = new StringTable();
  CreateShellFonts();
  gEventManager = new CEventManager();
  new ShellController(kShellControllerId);
  CreateGadgetFocusRing();
  gEventManager->SetFallbackKeyFunction(ShellFallbackKeyFunction, -1);
  gEventManager->SendEvent(kShellControllerId, kMsgGotoScreen, 7);
  for (int i = 0; i < 5; ++i) {
    RunShellIdlePass();
    os::AdvanceVirtualClock(32);
  }
  return gShellController->currentScreen == 7;
}

void BM_MainMenuPass(benchmark::State& state) {
  static const bool ready = StartMainMenu();
  if (!ready) {
    state.SkipWithError("the main menu could not be started");
    return;
  }
  for (auto _ : state) {
    RunShellIdlePass();
    os::AdvanceVirtualClock(16);
  }
}
BENCHMARK(BM_MainMenuPass)->Unit(benchmark::kMicrosecond);

}  // namespace
