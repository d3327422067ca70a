#pragma once
// The Glide back-end's device state: the board choice, the open 3D display and the fixed
// render state it was opened with.

#include <cstdint>

#include "platform/glide/glide.h"

// The board the game takes from a hardware description (walked from the last board to the
// first: an SLI board always wins, a board with two texture units wins over one without SLI,
// any Voodoo board over an SST-96, AT3D boards never). Sets gTwoTmus and g3DResolutionLimit,
// selects the board; 0 when none is usable or it has under 2 MB of frame-buffer memory.
int SelectGlideBoard(const GrHwConfiguration& hardware);
// grSstWinOpen at the current resolution row and the fixed render state; 0 when the window
// cannot be opened.
int Create3DDevice();

// Screen size of the open window (the current resolution row's size while none is open).
int ScreenWidth3D();
int ScreenHeight3D();
// The fog colour the display was opened with (red in the low byte).
uint32_t FogColour3D();
// The fog table the display was opened with.
const GrFog_t* FogTable3D();
// 1 when the two-unit path draws: two texture units and the detail texture in TMU 1.
extern int gDetailActive;
// The Glide resolution code for a resolution row (640 x 480 for rows other than 2 to 4).
int GlideResolutionOfRow(int row);
