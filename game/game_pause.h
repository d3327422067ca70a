#pragma once
// The pause of a level and its end, on the game clock: a pause notes the clock reading, and
// resuming moves the clock's start time forward so that the target tick goes on where it
// stopped.

#include <cstdint>

// Pauses: the cinematic camera gives way to the cockpit camera, the local tank stops firing
// and its controls are released; a network game shows "Game Paused.", otherwise the pause menu
// opens.
void PauseGame();
// Only when a pause mark is noted: with a delay, waits until the clock reading passes the mark
// plus the delay and moves the start time by the delay; without one, the reading resumes from
// the mark at once. Then running again; a network game resets its tick state and hides the
// pause message, otherwise the in-game menus close.
void ResumeGame(uint32_t delayMs);
