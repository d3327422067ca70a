#pragma once
// The palette flash of the software build: the starters (a hit, or the second kind) set it,
// the back-end's StepPaletteFlash runs it down after each frame.

#include <cstdint>

struct PaletteFlash {
  int32_t stepsLeft = 0;  // 3 at the start; 0 shows the unchanged palette
  int32_t set = 0;        // 0 hit (toward red), 1 second kind (toward white)
  int32_t lastTick = 0;   // 32 ms tick since the level start of the last step
};
extern PaletteFlash gPaletteFlash;
