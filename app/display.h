#pragma once
// The 2D display: the display object, the exclusive full-screen mode, the primary flipping
// surface with its one back buffer, the screen palette and the table of resolution modes that
// every 2D and 3D screen lays itself out by.

// Creates the display object; true when it is ready for a mode to be set.
bool InitDirectDraw();
// Sets the display mode and makes the primary surface with one back buffer, both cleared.
bool SetVideoMode(int width, int height, int bits);
// Releases the palette, the surfaces and the display object (each only when present).
void ShutdownDirectDraw();
