// The network run-level screen (52): a single-use idle function leaves the shell, plays the
// level the session agreed on once (no restart), and brings the shell back to the debrief,
// which returns to the host-game screen on the host and to the session list on a client.

#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/display_palette.h"
#include "app/input/joystick.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/os/msgbox.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "ui/event_manager.h"
#include "ui/shell_screen.h"
#include "world/level_state.h"

int RunNetLevelFromShell(UiObject*, int, int) {
  net::Session& s = GameSession();
  const bool host = s.IsHost();
  // Taken off before the level starts, so idle processing during the long call below cannot start
  // it a second time.
  if (gEventManager) gEventManager->RemoveIdleFunction(RunNetLevelFromShell);
  // Without a profile the layout counts as 1, which gives 1; layout 0 gives 2.
  gJoystickState = 2 - (gPlayerProfile ? gPlayerProfile->stickLayout : 1);
  ClearShellScreen();
  LoadScreenPalette("data\\bg.bmp");
  s.gameState = net::kLevelStarting;
  delete gShellScreenManager;
  gShellScreenManager = nullptr;
  HideMouseCursor();
  SetCurrentLevel(s.levelName);
  // Run again for the level about to be played, which sets the type text and the race flag from
  // its file.
  UpdateLevelFileType();
  std::snprintf(gPlayedLevelName, sizeof gPlayedLevelName, "%.63s", s.levelName);
  if (char* dot = std::strchr(gPlayedLevelName, '.')) *dot = 0;
  gReturnScreenCode = host ? 40 : 46;
  if (!gShellPlayLevel()) {
    const char* why = GetLevelEndMessage()[0] ? GetLevelEndMessage() : "The level could not be started.";
    os::MessageBox(nullptr, why, "Sarnhold", os::MB_OK | os::MB_ICONERROR);
  }
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  gNetworkGame = 1;
  s.networkGame = 1;
  SetResolutionMode(1);
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  if (gQuitRequested) gShellQuit = 1;
  // A level given on the command line is the whole run: the shell is told to quit, and neither the
  // shell manager nor the debrief follows.
  if (gCommandLineLevel) {
    gShellQuit = 1;
    return 1;
  }
  if (gShellQuit) return 1;
  // The manager was deleted before the level, so it is normally rebuilt here; the test keeps one
  // that has been made in the meantime.
  if (!gShellScreenManager) {
    gShellScreenManager = new ShellScreenManager();
    gShellScreenManager->BuildShellWidgets();
  }
  ShowMouseCursor();
  gReturnScreenCode = host ? 40 : 46;
  StartDirectPlayReleaseThread();
  GoToScreen(64);
  return 1;
}

int RunNetLevelEnter(ShellScreenManager*) {
  if (gEventManager) gEventManager->AddIdleFunction(RunNetLevelFromShell, 0);
  return 1;
}

// Covers a screen left before its idle function had a turn, which would otherwise start the level
// from another screen.
int RunNetLevelLeave(ShellScreenManager*) {
  if (gEventManager) gEventManager->RemoveIdleFunction(RunNetLevelFromShell);
  return 1;
}
