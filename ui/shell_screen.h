#pragma once
// The screen between the 3D display and the front end.

// Paints the window black, clears and flips every back buffer, then flips to the GDI surface.
void ClearShellScreen();
// The UI's pictures as memory bitmaps drawn through the 3D back-end, or as DirectDraw surfaces
// blitted by the shell.
void SetUiDrawMode3D();
void SetUiDrawMode2D();
