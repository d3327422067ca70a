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


// The first name of `format` (a path with one %d) from *next on that names no file yet, into
// out; *next moves past it, so earlier shots (of this run or of earlier ones) are never
// overwritten. False when none of the next 10000 numbers is free.
bool NextFreeScreenshotName(const char* format, int* next, char* out, int outSize);

// Whether a screenshot reached its file. The first one that did not (a read-only or missing
// folder) is told on stderr; later ones only in the diagnostics.
bool CheckScreenshotWritten(const char* path);
// Forgets that a failure was told (tests).
void ResetScreenshotReport();
