/*
 * Stops and restarts play around the shared flags gGamePaused and gPauseMark. PauseGame raises the
 * flag and quiets the local tank before it shows a message or menu. ResumeGame acts only on a
 * nonzero gPauseMark, and clears both once the start time has been moved.
 */
#include "game/game_pause.h"

#include "app/input/input.h"
#include "game/key_actions.h"
#include "app/core/game_clock.h"
#include "game/local_tank.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "render/camera.h"
#include "shell/ingame_menus.h"
#include "ui/status_line.h"

namespace {
constexpr int kStopAllWeaponsCommand = 22;
constexpr int kPauseMessageSeconds = 30000;
}  // namespace

void PauseGame() {
  gGamePaused = 1;
  if (IsCinematicCameraCurrent()) SelectCamera(kCameraCockpit);
  PostLocalTankCommand(kStopAllWeaponsCommand);
  ReleaseTankControls();
  if (gNetworkGame) {
    ShowStatusMessage(kPauseMessageSeconds, "Game Paused.");
  } else {
    OpenPauseMenu();
    ActivatePauseMenu();
  }
}

void ResumeGame(uint32_t delayMs) {
  if (gPauseMark == 0) return;
  const uint32_t mark = uint32_t(gPauseMark);
  if (delayMs) {
    // The network resume restarts every machine at the same clock reading.
    while (GameClockMs() <= mark + delayMs) os::SleepMs(1);
    gLevelStartTime += delayMs;
  } else {
    // With the mark at 5000 and the system clock at 90000, the start becomes 85000.
    gLevelStartTime = os::GetTimeMs() - mark;
  }
  gGamePaused = 0;
  gPauseMark = 0;
  if (gNetworkGame) {
    if (gNetManager) gNetManager->ResetTickState();
    HideStatusMessage();
  } else {
    CloseAllInGameMenus();
  }
}
