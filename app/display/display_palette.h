#pragma once
// The screen palette, made from the colour table of a bitmap in the resource archives.

#include "platform/display/directdraw.h"
#include "platform/display/palette.h"

// Makes the palette of the bitmap and attaches it to the primary surface; 0 (with the current
// palette left attached) when the bitmap is not in the archives or is unusable.
int LoadScreenPalette(const char* name);

// The 3-3-2 colour cube with the bitmap's declared colours over its first entries; with a
// level palette, its 16-colour rows 4, 13 and 14 go over those rows. Null when the file is
// missing from the archives, is cut short, or no palette can be made.
dd::Palette* LoadBitmapPalette(dd::DirectDraw* ddraw, const char* name, const char* levelName = nullptr);

// The entries LoadBitmapPalette would make, for callers that want the table itself.
bool BuildBitmapPaletteEntries(const char* name, const char* levelName, dd::PaletteEntry* out256);
