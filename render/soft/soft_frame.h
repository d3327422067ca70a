#pragma once
// The frame of the software back-end: the level's fog colour that clears it, the 3D display's
// size, and the lists a frame draws after the main polygon list.

#include <cstdint>

struct RenderPoly;

// The palette index every frame starts from (the level's FOG_COLOR; outside 0 … 255 the fog
// tables use index 10).
int SoftFogColour();
// Fills the back buffer with the fog colour.
void FillBackBuffer(int colour);
// Draws the list into the locked back buffer with the screen buffer as depth buffer (nothing
// while the back buffer is not locked); depth false draws it without depth.
void DrawSoftList(RenderPoly* list, bool depth);

// Seconds spent since the program start in the scan converter's lists, the cache tile builders
// (with the marks) and the rest of the terrain walk; read by the frame benchmark.
struct SoftFrameTimes {
  double scan = 0.0, tiles = 0.0, walk = 0.0;
};
extern SoftFrameTimes gSoftFrameTimes;
double SoftSeconds();
