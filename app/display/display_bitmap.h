#pragma once
// Offscreen surfaces made from 8-bit Windows bitmaps, their reload after a lost surface, and
// the matching of colours to a surface's pixel values for colour keys.

#include <cstddef>
#include <cstdint>

#include "platform/display/directdraw.h"
#include "platform/display/surface.h"

// The parts of a BMP file the display reads. Offsets and sizes are checked against the
// file: the colour table (at most 256 entries) and every pixel row lie inside it.
struct BitmapInfo {
  uint32_t headerSize;    // of the info header; 40 for the palette readers
  int32_t width, height;  // height < 0: rows stored top row first
  uint16_t bitsPerPixel;
  uint32_t colorsUsed;  // as declared
};
struct BmpView {
  BitmapInfo info;
  const uint8_t* colorTable;  // entries of blue, green, red, reserved at offset 54
  int colorCount;             // declared colours (0 unless a ≤ 8-bit, 40-byte header)
  const uint8_t* pixels;      // rows of (width × bits + 31) / 32 × 4 bytes
  size_t pixelBytes;
};
// False (with a diagnostic) when the bytes are not a whole bitmap; with needPixels false only
// the headers and the colour table must be there.
bool ParseBmp(const uint8_t* data, size_t size, BmpView* out, bool needPixels = true);

// The whole file from the resource archives, else the loose file; a MemAlloc block or null.
uint8_t* ReadGameFile(const char* name, size_t* size, bool archivesOnly);

// Copies an 8-bit bitmap placed at (x, y) into the locked surface, rows turned top row first;
// clipped to the bitmap and to the surface. 1 when something was copied, 0 when the bitmap is
// not 8-bit or lies wholly outside.
int CopyBitmapToSurface(const dd::SurfaceDesc& locked, int x, int y, const BmpView& bitmap);

// A new offscreen surface holding the bitmap (video memory first, then system memory), with
// the colour key (a pixel value, −1 for none) as its source key; null when the file is missing
// or unreadable or no surface can be made. The two integers are not used.
dd::Surface* LoadBitmapSurface(dd::DirectDraw* ddraw, const char* name, int, int, int32_t colorKey);
// Restores the surface and copies the bitmap into it again; 0 or an error result.
dd::Result ReloadBitmapSurface(dd::Surface* surface, const char* name);

// The surface's pixel value for an RGB colour (0x00BBGGRR); with −1, the value of the pixel at
// (0, 0). The surface is left as it was.
uint32_t MatchSurfaceColor(dd::Surface* surface, uint32_t rgb);
void SetSurfaceColorKey(dd::Surface* surface, uint32_t rgb);
