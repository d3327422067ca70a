/*
 * Builds a 256-entry palette in layers: the 3-3-2 cube, then a bitmap's colour table, then three
 * rows of a level bitmap if one is named. BuildBitmapPaletteEntries does the layering,
 * LoadBitmapPalette makes a palette object of the result, and LoadScreenPalette puts that object
 * in place of the current one and refreshes the shared table of its entries.
 */
#include "app/display/display_palette.h"

#include <cstring>

#include "app/display/display.h"
#include "app/display/display_bitmap.h"
#include "app/files/cln_archive.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"

namespace {

// Copies the first `count` table entries (blue, green, red, reserved) from `first` on.
void CopyTable(const BmpView& bmp, int first, int count, dd::PaletteEntry* out) {
  // Source and target use the same index: row 13 copies entries 208 to 223 onto 208 to 223.
  // Entries past the bitmap's declared count keep what the earlier layer put there.
  for (int i = first; i < first + count && i < bmp.colorCount; ++i) {
    const uint8_t* e = bmp.colorTable + 4 * i;
    out[i] = dd::PaletteEntry{e[2], e[1], e[0], 0};
  }
}

// On success the caller owns *file and must free it only after the last use of bmp, whose colour
// table points into it. On failure there is nothing to free.
bool ReadTable(const char* name, uint8_t** file, BmpView* bmp) {
  size_t size = 0;
  *file = ReadGameFile(name, &size, true);
  if (!*file) return false;
  if (ParseBmp(*file, size, bmp, false)) return true;
  MemFree(*file);
  *file = nullptr;
  return false;
}

}  // namespace

bool BuildBitmapPaletteEntries(const char* name, const char* levelName, dd::PaletteEntry* out) {
  dd::DefaultPalette332(out);
  uint8_t* file = nullptr;
  BmpView bmp;
  if (!name || !ReadTable(name, &file, &bmp)) {
    DebugPrintf("LoadBitmapPalette: no usable %s in the archives\n", name ? name : "(null)");
    return false;
  }
  CopyTable(bmp, 0, bmp.colorCount, out);
  MemFree(file);
  if (levelName && *levelName) {
    if (!ReadTable(levelName, &file, &bmp)) {
      DebugPrintf("LoadBitmapPalette: no usable level palette %s\n", levelName);
      // By now out already holds the first bitmap's colours, so a false result does not mean that
      // out is unchanged.
      return false;
    }
    for (int row : {4, 13, 14}) CopyTable(bmp, row * 16, 16, out);
    MemFree(file);
  }
  return true;
}

dd::Palette* LoadBitmapPalette(dd::DirectDraw* ddraw, const char* name, const char* levelName) {
  if (!ddraw) return nullptr;
  dd::PaletteEntry entries[256];
  if (!BuildBitmapPaletteEntries(name, levelName, entries)) return nullptr;
  dd::Palette* palette = nullptr;
  if (ddraw->CreatePalette(dd::DDPCAPS_8BIT | dd::DDPCAPS_ALLOW256, entries, &palette) != dd::DD_OK)
    return nullptr;
  return palette;
}

int LoadScreenPalette(const char* name) {
  if (!name || !FindArchiveEntry(name)) return 0;
  // The new palette is made before the old one goes, so a bad file changes nothing.
  dd::Palette* palette = LoadBitmapPalette(GetDirectDraw(), name);
  if (!palette) return 0;
  if (gScreenPaletteObject) gScreenPaletteObject->Release();
  gScreenPaletteObject = palette;
  palette->GetEntries(0, 0, 256, gScreenPalette);
  if (gPrimarySurface) gPrimarySurface->SetPalette(palette);
  return 1;
}
