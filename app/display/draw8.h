#pragma once
// 8-bit drawing into the locked back buffer (app/display/display.h): runs, filled rectangles,
// outlines, clipped lines, a scaled bitmap and the mouse cursor, against one global clip
// rectangle. Nothing is drawn while the back buffer is not locked, and no write ever leaves
// the locked surface, whatever the coordinates.

#include <cstdint>

#include "app/files/image_bmp.h"

// Right and bottom are exclusive.
struct ClipRect {
  int left, top, right, bottom;
};
extern ClipRect gClipRect;

// Each edge clamped to the current mode's screen (0 … width, 0 … height).
void SetClipRect(const int& left, const int& top, const int& right, const int& bottom);
// Saves the clip rectangle (one level only: a second push forgets the first) and sets it to
// the whole screen of the current mode; PopClipRect restores the saved one.
void PushFullScreenClip();
void PopClipRect();

// Clips the line to the clip rectangle in place; false when no part of it is inside.
bool ClipLine(int& x0, int& y0, int& x1, int& y1);

// Pixels x0 … x1 (inclusive) of row y.
void DrawHLine(const int& x0, const int& x1, const int& y, const uint8_t& colour);
// Rows y0 … y1 − 1 of column x.
void DrawVLine(const int& x, const int& y0, const int& y1, const uint8_t& colour);
// Rows y0 … y1 and columns x0 … x1, all inclusive; nothing when y1 < y0 or x1 < x0.
void FillScreenRect(int x0, int y0, int x1, int y1, uint8_t colour);

struct RectOutline {
  int x0, y0, x1, y1;
  uint8_t colour;
};
// The four edges, each clipped to the clip rectangle.
void DrawRectOutline(RectOutline rect);

// Scales a whole image (rows stored bottom row first, row bytes apart) into the target
// rectangle (inclusive corners), squeezed into the part inside the clip rectangle.
void DrawScaledBitmap(int x0, int y0, int x1, int y1, const ImageRecord* image);

// The game screens' mouse cursor: 16 × 16 shades drawn in palette indices 161 … 168 through
// the point drawer (the renderer back-end's 2D point; by default a clipped write into the
// locked back buffer). The depth is not used.
constexpr int kCursorSize = 16;
extern const uint8_t kCursorShape[kCursorSize][kCursorSize];
using PointDrawer = void (*)(int x, int y, uint8_t colour);
void SetPointDrawer(PointDrawer drawer);  // null restores the default
void DrawMouseCursor(int x, int y, float depth);
