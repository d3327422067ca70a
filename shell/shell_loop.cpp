// RunShell, the front end's loop; the router that turns window messages into event-manager
// calls; the flush that drops input while screens change.

#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/input/input.h"
#include "app/sound/sound_stream.h"
#include "platform/os/clock.h"
#include "platform/os/cursor.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "ui/shell_globals.h"
#include "shell/shell_input.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/display_list.h"
#include "ui/event_manager.h"
#include "ui/shell_fonts.h"
#include "ui/shell_screen.h"
#include "world/level_state.h"
#include "world/play_services.h"

int32_t gShellQuit = 0;
int32_t gCommandLineLevel = 0;
int32_t gShellExitStatus = 0;

namespace {
constexpr int kKeyAssignmentScreen = 16;
constexpr intptr_t kExtendedKeyBit = intptr_t(1) << 24;
}  // namespace

void RouteShellInput(void*, uint32_t message, uintptr_t wParam, intptr_t lParam, uint32_t, int x, int y) {
  CEventManager* manager = gEventManager;
  if (!manager) return;
  const int keys = static_cast<int>(wParam);
  switch (message) {
    case os::WM_KEYDOWN:
      if (lParam & kExtendedKeyBit) manager->DispatchKeyEvent(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case os::WM_CHAR:
      manager->DispatchKeyEvent(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case os::WM_LBUTTONDOWN:
      gShellMouseDown = 1;
      manager->DispatchMouseEvent(static_cast<int>(message), x, y, keys);
      break;
    case os::WM_LBUTTONUP:
      gShellMouseDown = 0;
      gPressedGadget = nullptr;
      manager->DispatchMouseEvent(static_cast<int>(message), x, y, keys);
      break;
    case os::WM_MOUSEMOVE:
    case os::WM_LBUTTONDBLCLK:
    case os::WM_RBUTTONDOWN:
    case os::WM_RBUTTONUP:
      manager->DispatchMouseEvent(static_cast<int>(message), x, y, keys);
      break;
    default:
      break;
  }
}

int FlushShellMessages() {
  os::Msg msg;
  int any = 0;
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_NOREMOVE)) {
    any = 1;
    if (!os::GetMessage(&msg, nullptr, 0, 0)) {
      gShellQuit = 1;
      continue;
    }
    if (msg.message == os::WM_LBUTTONDOWN) gShellMouseDown = 1;
    if (msg.message == os::WM_LBUTTONUP) gShellMouseDown = 0;
    os::TranslateMessage(&msg);
    os::DispatchMessage(&msg);
  }
  return any;
}

int ChooseFirstScreen(const char* levelArgument) {
  const char* arg = levelArgument ? levelArgument : "";
  const bool named = std::strstr(arg, ".lfl") != nullptr;
  if (!gShowIntro && !named) return 7;
  if (!*arg) return 85;
  gCommandLineLevel = 1;
  std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Hacker");
  // A bounded copy of the argument: the buffer may be the argument itself.
  char copy[kLevelFileNameSize];
  std::snprintf(copy, sizeof copy, "%s", arg);
  std::snprintf(gLevelFileName, sizeof gLevelFileName, named ? "%s" : "%s.lfl", copy);
  if (std::strstr(arg, "gotocampaign")) {
    ShowMouseCursor();
    os::ShowCursor(true);
    return 61;
  }
  return 55;
}

void ProcessShellMessages() {
  os::Msg msg;
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_NOREMOVE)) {
    if (!os::GetMessage(&msg, nullptr, 0, 0)) {
      gShellQuit = 1;
      continue;
    }
    if (gAppActive) RouteShellInput(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time, msg.pt.x, msg.pt.y);
    os::TranslateMessage(&msg);
    os::DispatchMessage(&msg);
  }
}

void RunShellIdlePass() {
  if (gShellController && gShellController->currentScreen == kKeyAssignmentScreen) Play().PollInput(GetMainWindow());
  if (AnySoundStreamPlaying()) UpdateSoundStreams();
  if (gEventManager) gEventManager->RunIdleHandlers();
  // Each pass presents once: the fixed frame clock of a deterministic run moves with it. A
  // level named on the command line starts with nothing on the screen: nothing is presented
  // before it, so that its run keeps the frame times it has without the front end.
  if (gCommandLineLevel && !FirstDisplayElement()) return;
  if (RedrawDisplayList()) os::AdvanceFrameClock();
}

int RunShell(void*, int, int, const char* levelFileName) {
  gShellQuit = 0;
  gShellExitStatus = 0;
  CreateShellFonts();
  gEventManager = new CEventManager();
  new ShellController(kShellControllerId);
  CreateGadgetFocusRing();
  gEventManager->SetFallbackKeyFunction(ShellFallbackKeyFunction, -1);
  gEventManager->SendEvent(kShellControllerId, kMsgGotoScreen, ChooseFirstScreen(levelFileName));
  // Levels the player starts from the screens report damaged data and come back to the shell;
  // a level named on the command line keeps its fatal end.
  gLevelStartReportsDamage = gCommandLineLevel ? 0 : 1;

  while (!gShellQuit) {
    gShellFrameTime = os::GetTimeMs();
    // While the program is not active nothing is drawn: the loop waits for its messages.
    if (!gAppActive) os::WaitMessage();
    ProcessShellMessages();
    if (gAppActive) RunShellIdlePass();
  }

  delete gShellController;
  gShellController = nullptr;
  delete gEventManager;
  gEventManager = nullptr;
  FreeGadgetFocusRing();
  FreeShellFonts();
  ClearShellScreen();
  return gShellExitStatus;
}
