/*
 * Keeps the level's clock as system time minus gLevelStartTime, and hides pauses by moving that
 * origin. PauseGame only sets the flag and the interface; TrackPausedTime records the clock
 * reading to return to. ResumeGame does nothing without that mark.
 */
#include "world/game_clock.h"

#include "app/input.h"
#include "game/key_actions.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "render/camera.h"
#include "shell/ingame_menus.h"
#include "ui/status_line.h"
#include "world/play_level_players.h"

uint32_t gLevelStartTime = 0;
int32_t gGamePaused = 0;
int32_t gPauseMark = 0;

namespace {
constexpr int kStopAllWeaponsCommand = 22;
constexpr int kPauseMessageSeconds = 30000;
}  // namespace

uint32_t GameClockMs() { return os::GetTimeMs() - gLevelStartTime; }

int32_t CurrentTargetTick() { return int32_t(GameClockMs() / kTickMs); }

void ResetGameClock() {
  gGamePaused = 0;
  gPauseMark = 0;
}

void TrackPausedTime() {
  // Zero means no mark, so only the first call of a pause records the reading.
  if (gPauseMark == 0) gPauseMark = int32_t(GameClockMs());
}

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
    // With a mark of 5000 and a delay of 2000 the wait ends at 7001, and the shifted origin makes
    // the clock read 5001.
    gLevelStartTime += delayMs;
  } else {
    // Puts the clock back to the marked reading, however long the pause lasted.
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

uint32_t GetPausedTime() { return gPauseMark == 0 ? 0 : GameClockMs() - uint32_t(gPauseMark); }
