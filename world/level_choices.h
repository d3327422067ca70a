#pragma once
// What the front end chooses for the next level and the level reads as it starts: the shell
// controller's state code, the saved game to load, the players' tank choices, the
// extra-unit switch of a typed code and whether the multiplayer level is a race. The front end sets them; the level's start reads them.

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

// 1 while the chosen multiplayer level is a race (the set-up sets it from the level's type).
extern int32_t gRaceLevel;
