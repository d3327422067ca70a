// The software builds' readers over untrusted bytes. The first byte chooses: 0 a terrain
// section with its light block (tile images from the game folder's single images, one of them
// there; then the tiles of a cache block composed), 1 a packed sprite sequence file
// "sprites\fz.sqc" for a sequence of 1 to 4 frames and 1 to 8 directions given by the second
// byte (a damaged file is built again from the frame bitmaps, which are there), 2 a ".zmw" width
// file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/app_globals.h"
#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "render/soft/glow_masks.h"
#include "render/soft/soft_terrain_load.h"
#include "render/soft/surface_cache.h"
#include "render/soft/tile_builders.h"
#include "render/sprite_sequence.h"
#include "render/terrain_load.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// An 8-bit BMP of side x side texels of one colour.
std::string Bitmap(int side, uint8_t colour) {
  std::string b(54 + 1024 + side * side, '\0');
  auto put32 = [&b](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54 + 1024);
  put32(14, 40);
  put32(18, uint32_t(side));
  put32(22, uint32_t(side));
  b[26] = 1;
  b[28] = 8;
  put32(46, 256);
  for (int i = 0; i < side * side; ++i) b[54 + 1024 + i] = char(colour);
  return b;
}

void WriteAssets() {
  static const bool written = [] {
    fs::TempFolder& g = fuzz::GameFolder();
    g.WriteFile("tiles1/a.bmp", Bitmap(32, 0x35));
    g.WriteFile("tiles2/a.bmp", Bitmap(16, 0x45));
    for (int d = 1; d <= 5; ++d)
      for (int k = 0; k < 4; ++k) {
        char path[64];
        std::snprintf(path, sizeof path, "sprites/fz%02d_%04d.bmp", d, k);
        g.WriteFile(path, Bitmap(8, uint8_t(d * 10 + k)));
      }
    return true;
  }();
  (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteAssets();
  if (size < 2) return 0;
  const uint8_t kind = data[0] % 3;
  if (kind == 0) {
    gUseTilePacks = 0;
    gWriteTilePacks = 0;
    FILE* f = std::tmpfile();
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::rewind(f);
    if (LoadTerrainGrid(f) && InitTerrainRenderer()) {
      for (int pool = 0; pool < kCachePoolCount; ++pool) BuildCacheTile(FindCacheTile(data[1], data[1] * 3, pool), kAllCells);
    }
    std::fclose(f);
    FreeRasterTerrainBuffers();
    FreeTerrainGrid();
  } else if (kind == 1) {
    fuzz::PutFile("sprites/fz.sqc", data + 2, size - 2);
    const int directions[4] = {1, 2, 4, 8};
    const int flags = (data[1] & 0x40) ? kSeqGlowMasks | kSeqGlowGrows : 0;
    try {
      Sequence s(SequenceDesc{"fz", 1 + (data[1] & 3), directions[(data[1] >> 2) & 3], 10, 64.0f, flags});
    } catch (const fuzz::Refused&) {
    }
    FreeGlowMaskCache();
  } else {
    fuzz::PutFile("sprites/fz.zmw", data + 1, size - 1);
    if (int32_t* widths = ReadZmwWidthFile("sprites\\fz.zmw", 1 + data[1] % 8)) MemFree(widths);
  }
  return 0;
}
