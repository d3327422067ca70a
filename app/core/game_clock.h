#pragma once
// The game clock: the program's millisecond clock measured from the level's start time. The
// tick that should have been simulated by now is (now - gLevelStartTime) / 32. A pause does
// not stop a counter: the first paused frame notes the clock reading, and resuming moves the
// start time forward so that the reading, and with it the target tick, goes on exactly where
// it stopped.

#include <cstdint>

constexpr uint32_t kTickMs = 32;

// Clock reading (os::GetTimeMs) at which tick 0 began; pauses move it forward.
extern uint32_t gLevelStartTime;
// 1 while the game is paused: frames then run no ticks.
extern int32_t gGamePaused;
// Clock reading (ms since gLevelStartTime) when the pause began; 0 while none is noted.
extern int32_t gPauseMark;

// Milliseconds since gLevelStartTime (unsigned, so the 32-bit clock may wrap).
uint32_t GameClockMs();
// GameClockMs() / 32: the tick the simulation should have reached.
int32_t CurrentTargetTick();

// Level start: running, no pause noted.
void ResetGameClock();
// Every paused frame: notes the clock reading the first time.
void TrackPausedTime();
// Milliseconds paused so far; 0 when no pause is noted.
uint32_t GetPausedTime();
