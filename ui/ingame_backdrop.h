#pragma once
// The in-game menus' drawing helpers shared with the HUD and the message and status lines: the
// bevel frame and the translucent backdrop.

#include <cstdint>

struct ScreenTriangle;

// The menus' translucent backdrop colour: red, green, blue 0..255 and alpha.
constexpr int kMenuRed = 23, kMenuGreen = 23, kMenuBlue = 19;
constexpr double kMenuAlpha = 125.0;
// Rectangles are four ints: left, top, right, bottom.
// Outer lines in palette colours 45 (top, left) and 39 (bottom, right), inner lines 28 and 27.
void DrawBevelFrame(const int32_t* rect);
// Fills two triangles covering the rectangle with a flat colour (nothing is drawn).
void FillTranslucentQuads(ScreenTriangle* tri[2], const int32_t* rect, int red, int green, int blue, double alpha);
void FillTranslucentQuadsDefault(ScreenTriangle* tri[2], const int32_t* rect);
// Draws the rectangle translucent at once (two of the frame's screen triangles); a box in
// palette colour 12 when no triangles are free.
void DrawTranslucentRect(const int32_t* rect);
void DrawTranslucentRectColor(const int32_t* rect, int red, int green, int blue, double alpha);
