#pragma once
// The screen between the 3D display and the front end. (The UI draw mode's switches are kept
// with the back-ends that switch it.)

#include "render/ui_draw_mode.h"

// Paints the window black, clears and flips every back buffer, then flips to the GDI surface.
void ClearShellScreen();
