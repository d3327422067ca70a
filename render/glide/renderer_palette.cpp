#include "render/glide/renderer_palette.h"

#include <cstring>

#include "app/files/image_bmp.h"
#include "platform/glide/glide.h"
#include "platform/os/debug.h"
#include "render/backend.h"

uint8_t gRendererPalette[1024];
uint8_t gScratchPalette[1024];

void DownloadTexturePalette(const uint8_t* palette) {
  GuTexPalette words;
  for (int i = 0; i < 256; ++i) words.data[i] = PaletteWord(palette, i);
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &words);
}

namespace {

// The 256 colours of a bitmap into table; false (table untouched) when the file is missing or
// does not declare 256 colours.
bool ReadPalette(const char* path, uint8_t* table) {
  uint8_t read[1024];
  std::memcpy(read, table, sizeof read);
  if (!LoadBmpPalette(path, read)) {
    DebugPrintf("no 256-colour palette in %s\n", path);
    return false;
  }
  std::memcpy(table, read, sizeof read);
  return true;
}

}  // namespace

int LoadBasePalette(const char* bmpPath) { return bmpPath && ReadPalette(bmpPath, gRendererPalette) ? 1 : 0; }

int LoadPalette(const char* basePath, const char* levelPath) {
  if (!LoadBasePalette(basePath)) return 0;
  // A missing level palette leaves the base palette.
  if (!levelPath) return 1;
  std::memcpy(gScratchPalette, gRendererPalette, sizeof gScratchPalette);
  if (!ReadPalette(levelPath, gScratchPalette)) return 1;
  // The level's own rows: 4 (water), 13 (sky) and 14 (foliage).
  for (int first : {64, 208, 224})
    for (int i = first; i < first + 16; ++i) std::memcpy(gRendererPalette + i * 4, gScratchPalette + i * 4, 3);
  return 1;
}
