#pragma once
// The level play loop: PlayLevel plays one level from its files to its end. It reads the
// level file and its objectives (SetupLevel), seats the players on start slots
// (AssignPlayerSlots), builds the level's world (PlaylevelInit), fixes the start time of the
// game clock, runs the level's message pump (MainLoop) until the level is left, and releases
// everything the level made (CleanupLevel). A level whose start fails is not played: the
// tear-down runs at once and the end message tells why.

#include <cstdint>

#include "app/core/app_globals.h"
#include "world/level_state.h"
#include "world/play_level_setup.h"

// What MainLoop runs when idle: DoFrame during a level, null otherwise.
extern void (*gFrameCallback)();
// 0 at level start and end, 1 after the first frame was drawn.
extern int gFrameDrawn;

// Plays the current level (its name in gLevelName): EnterLevel, the message pump when the level
// is ready, LeaveLevel. 1 when the level was played; 0 when its start failed (the end message
// says why).
int PlayLevel();
// The start of PlayLevel: the saved game opened, the level file read, the players seated, the
// level built and the clock started. 1 when the level is ready to be played; 0 when its start
// failed (the end message says why). LeaveLevel follows in either case.
int EnterLevel();
// The tear-down of PlayLevel: the weather, the textures, the sky and the 3D display, then
// CleanupLevel.
void LeaveLevel();
// Builds the level; 1 when it is ready, 0 when the 3D display or the sky could not be opened
// (the end message says which). Fatal failures end the program.
int PlaylevelInit();
// The level's message pump; the wParam of the last message read.
uintptr_t MainLoop();
// Network host hand-over after the level.
void WaitForNewHost();
// Releases the level.
void CleanupLevel();
