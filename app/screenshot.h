#pragma once
// Screenshots of the 2D display: a copy of a screen rectangle from the locked back buffer,
// and the whole screen written as an 8-bit colour-mapped TGA with the screen palette.

#include <cstdint>

// Rows bottom row first.
struct ScreenCopy {
  uint16_t width, height;
  uint8_t* pixels;  // MemAlloc block
};

// Copies (x0, y0)–(x1, y1) (right and bottom exclusive) of the locked back buffer; 0 when the
// back buffer is not locked or the rectangle is empty or leaves the surface.
int CopyScreenRect(ScreenCopy* copy, int x0, int y0, int x1, int y1);

// The whole screen of the current resolution mode into the file; the caller locks the back
// buffer around it. 1 when written; 0 (and no file) without a screen palette.
int SaveScreenshot(const char* path);

