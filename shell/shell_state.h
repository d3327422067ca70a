#pragma once
// What the front end keeps between levels and hands to the level: its controller's state code,
// the saved game to load, the players' tank choices and the extra-unit switch of a typed code.

#include <cstdint>

// The shell controller's state code (52 keeps the multiplayer settings block).
extern int gShellControllerState;

// The saved game that the load menu or the campaign asks the next level to load ("" none); the
// level clears it when it starts.
constexpr int kPendingSaveNameSize = 260;
extern char gPendingSaveName[kPendingSaveNameSize];

// The tank each player drives (0 to 4), by player index.
extern int32_t gTankChoice[8];

// 1 while a typed code keeps the extra unit in every level.
extern int32_t gExtraUnitFlag;

// Level end: the eight per-player choice words and three related words cleared.
void ResetPlayerChoices();

// The folder the level lists read ("grids" or "custom").
constexpr int kLevelFolderSize = 8;
extern char gLevelFolder[kLevelFolderSize];

// 1 while a video screen shows its still picture (or moved on) because its video is missing.
extern int32_t gVideoFallbackActive;
