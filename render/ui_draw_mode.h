#pragma once
// The UI draw mode: whether the front end's pictures are drawn as the shell's 2D surfaces or
// through the 3D back-end. The back-ends switch it when they open and close the 3D display;
// the front end's display list reads it.

#include <cstdint>

// 1: the shell's 2D display (pictures are surfaces, the redraw runs); 2: a level's 3D display
// (pictures are memory images drawn through the back-end, the redraw does nothing).
extern int32_t gUiDrawMode;

// The UI's pictures as memory bitmaps drawn through the 3D back-end, or as DirectDraw surfaces
// blitted by the shell.
void SetUiDrawMode3D();
void SetUiDrawMode2D();
