#pragma once
// Whether an in-game menu lies over the running level: the menus set these, the HUD, the
// frame and the input read them.

#include <cstdint>

// 0 while no in-game menu is open.
extern int32_t gInGameMenuState;
inline bool InGameMenuUp() { return gInGameMenuState != 0; }

// 1 while the yes/no box is open; the HUD then leaves out the sight's reticle.
extern int32_t gInGameMenuUp;
int IsInGameMenuUp();
