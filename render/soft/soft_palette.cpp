/*
 * Builds the screen palette from a base bitmap and an optional level bitmap, and keeps both names
 * so that the same palette can be made again. Loading and reapplying meet in Attach, which
 * replaces the shared palette object, its 256 entries and the primary surface's palette together.
 * The names are stored only after Attach succeeds, so a failed load leaves the former palette and
 * names in force.
 */
#include "render/soft/soft_palette.h"

#include <cstdio>

#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "app/files/cln_archive.h"
#include "platform/fs/fs.h"
#include "render/backend.h"

namespace {

char gBaseName[128];
char gLevelName[128];

bool Attach(const char* base, const char* level) {
  dd::Palette* palette = LoadBitmapPalette(GetDirectDraw(), base, level);
  if (!palette) return false;
  // The old object is released only once the new one exists.
  if (gScreenPaletteObject) gScreenPaletteObject->Release();
  gScreenPaletteObject = palette;
  palette->GetEntries(0, 0, 256, gScreenPalette);
  if (gPrimarySurface) gPrimarySurface->SetPalette(palette);
  return true;
}

}  // namespace

int LoadSoftPalette(const char* base, const char* level) {
  if (!base) return 0;
  if (level && *level && !FindArchiveEntry(level) && !fs::Exists(level)) return 0;
  if (!Attach(base, level)) return 0;
  std::snprintf(gBaseName, sizeof gBaseName, "%s", base);
  std::snprintf(gLevelName, sizeof gLevelName, "%s", level ? level : "");
  return 1;
}

int ReapplySoftPalette() {
  if (!gBaseName[0]) return 0;
  return Attach(gBaseName, gLevelName[0] ? gLevelName : nullptr) ? 1 : 0;
}

int LoadBasePalette(const char* bmpPath) { return LoadSoftPalette(bmpPath, nullptr); }
int LoadPalette(const char* basePath, const char* levelPath) { return LoadSoftPalette(basePath, levelPath); }
