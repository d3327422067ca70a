#pragma once
// The palette flashes: two sets of four palettes (set 0 tinted toward red, set 1 toward white,
// step 0 the unchanged palette) and the stepper that shows a started flash's steps, at most one
// every second 32 ms tick, down to the unchanged palette.

#include "app/display/screen_state.h"  // FreeFlashPalettes
#include "platform/display/types.h"

// Set s, step b (0 … 3): 256 entries; null before BuildFlashPalettes.
const dd::PaletteEntry* FlashPalette(int set, int step);

// The palettes from the given entries (the screen palette's with the other form); the flash
// state is cleared. 0 when a palette cannot be allocated.
int BuildFlashPalettesFrom(const dd::PaletteEntry* palette);
int BuildFlashPalettes();
// Frees the eight palettes (safe when there are none); FreeFlashPalettes of app/screen_state.h.

// Called after each frame is shown: moves a flash under way on by the ticks gone since its last
// step (at most every second tick) and puts that step's palette on the screen.
void StepPaletteFlash();
