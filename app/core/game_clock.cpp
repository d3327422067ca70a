/*
 * Measures game time from the level's start and holds the reading at which a pause began.
 */
#include "app/core/game_clock.h"

#include "platform/os/clock.h"

uint32_t gLevelStartTime = 0;
int32_t gGamePaused = 0;
int32_t gPauseMark = 0;

uint32_t GameClockMs() { return os::GetTimeMs() - gLevelStartTime; }

// Rounds down: 100 ms gives tick 3.
int32_t CurrentTargetTick() { return int32_t(GameClockMs() / kTickMs); }

void ResetGameClock() {
  gGamePaused = 0;
  gPauseMark = 0;
}

void TrackPausedTime() {
  if (gPauseMark == 0) gPauseMark = int32_t(GameClockMs());
}

uint32_t GetPausedTime() { return gPauseMark == 0 ? 0 : GameClockMs() - uint32_t(gPauseMark); }
