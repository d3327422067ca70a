/*
 * Reads a level's terrain section from the open start file in one forward pass: tile names, cells,
 * then the light block. Tile texels go into the three blocks of gSoftTiles, from the packs or,
 * when those fail, from single images. The largest set is then copied into the rendering core's
 * tile table with its mirroring undone. Failures in LoadSoftTerrainGrid end in FailLoad, which
 * frees whatever was built, so the caller finds either a whole level or none. Each load first
 * frees the former level.
 */
#include "render/soft/soft_terrain_load.h"

#include <cstring>
#include <string>

#include "app/core/app_globals.h"
#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/soft/atomic_file.h"
#include "render/terrain_grid.h"
#include "render/terrain_light.h"
#include "render/terrain_load.h"
#include "render/terrain_section.h"
#include "render/terrain_tiles.h"

SoftTileSets gSoftTiles;
SoftTileSource gSoftTileSource = SoftTileSource::kNone;

namespace {

// The tile a missing or unnamed tile image shows: a checker of a dark and a light grey.
constexpr uint8_t kPlaceholderDark = 0x02;
constexpr uint8_t kPlaceholderLight = 0x0C;

std::size_t SideBytes(int k) { return static_cast<std::size_t>(kTileSetSides[k]) * kTileSetSides[k]; }

// Tiles of a set lie back to back: tile 3 of the 16 x 16 set starts at byte 3 * 256 = 768.
uint8_t* TileTexels(int k, int i) { return gSoftTiles.texels[k] + static_cast<std::size_t>(i) * SideBytes(k); }

std::string PackPath(const std::string& name, int k) {
  return "grids\\packs\\" + name + "_0" + std::to_string(k + 1) + ".pak";
}

// The checker has four squares a side at any tile size: for side 32, rows 0 to 7 give 0 and rows 8
// to 15 give 1, so a square is 8 texels; for side 8 it is 2.
void Placeholder(uint8_t* texels, int side) {
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c)
      texels[r * side + c] = ((r * 4 / side + c * 4 / side) & 1) ? kPlaceholderLight : kPlaceholderDark;
}

// The three packs, one unit: every set's block holding count tiles of its side, or false with
// nothing kept.
bool ReadPacks(const std::string& name, int count) {
  // Without a name there is no pack path, so the tiles come from the single images.
  if (name.empty()) return false;
  for (int k = 0; k < kTileSetCount; ++k) {
    const std::string path = PackPath(name, k);
    FILE* f = fs::Open(path.c_str(), "rb");
    if (!f) {
      DebugPrintf("Terrain: tile pack %s is missing\n", path.c_str());
      return false;
    }
    uint8_t head[4] = {};
    const std::size_t bytes = SideBytes(k) * static_cast<std::size_t>(count);
    bool ok = std::fread(head, 1, 4, f) == 4;
    // The sizes are put together byte by byte, low byte first, so the result does not depend on
    // the machine's byte order.
    const int width = ok ? int16_t(head[0] | head[1] << 8) : 0;
    const int height = ok ? int16_t(head[2] | head[3] << 8) : 0;
    ok = ok && width == kTileSetSides[k] && height == kTileSetSides[k];
    // Texels go straight into the set's block, which AllocSets must have made for this count. If a
    // later pack fails, the sets already read are simply overwritten by the single images.
    ok = ok && std::fread(gSoftTiles.texels[k], 1, bytes, f) == bytes;
    std::fclose(f);
    if (!ok) {
      DebugPrintf("Terrain: tile pack %s is not %d tiles of %d x %d\n", path.c_str(), count, kTileSetSides[k],
                  kTileSetSides[k]);
      return false;
    }
  }
  return true;
}

// Writes what ReadPacks accepts: the side twice as a low byte and a zero high byte, which is
// enough because the sides are below 256, then the whole block. A failed write is only reported;
// the level stays loaded.
void WritePacks(const std::string& name, int count) {
  if (name.empty() || count <= 0) return;
  for (int k = 0; k < kTileSetCount; ++k) {
    const uint8_t head[4] = {uint8_t(kTileSetSides[k]), 0, uint8_t(kTileSetSides[k]), 0};
    const std::string path = PackPath(name, k);
    const bool written =
        WriteGameFileWhole(path.c_str(), {{head, 4}, {gSoftTiles.texels[k], SideBytes(k) * std::size_t(count)}});
    if (!written) DebugPrintf("Terrain: could not write the tile pack %s\n", path.c_str());
  }
}

// The image "tiles<k + 1>\<name>" of the set's side into the tile's texels, mirrored; false when
// it is missing or of another size. Its rows stay bottom first, as the file and the packs hold
// them, also while the level has loaded images turned top first for textures.
bool LoadTileImage(int k, const char* name, int i) {
  const std::string path = "tiles" + std::to_string(k + 1) + "\\" + name;
  ImageRecord image{};
  const int textureImages = gTextureImages;
  gTextureImages = 0;
  const int loaded = LoadBitmapImage(&image, path.c_str());
  gTextureImages = textureImages;
  if (!loaded) return false;
  const int side = kTileSetSides[k];
  // The row length must equal the side too, because the texels are copied as one block without
  // regard to padding.
  const bool fits = image.width == side && image.height == side && image.rowBytes == side;
  if (fits) {
    std::memcpy(TileTexels(k, i), image.pixels, SideBytes(k));
    FlipTileHorizontal(TileTexels(k, i), side);
  } else {
    DebugPrintf("Terrain: tile image %s is %d x %d, not %d x %d\n", path.c_str(), image.width, image.height, side,
                side);
  }
  MemFree(image.pixels);
  return fits;
}

// Fills tile i in all three sets, largest first, since a missing smaller image is made from the
// set before it. A tile without a usable name or any image therefore shows the placeholder at
// every size.
void LoadSingleImages(int i, const char* name) {
  const bool named = IsPlainTileName(name);
  if (!named) DebugPrintf("Terrain: tile %d has the name \"%s\", which names no file\n", i, name);
  if (!named || !LoadTileImage(0, name, i)) {
    if (named) DebugPrintf("Terrain: tile image tiles1\\%s is missing; a placeholder stands in\n", name);
    Placeholder(TileTexels(0, i), kTileSetSides[0]);
  }
  for (int k = 1; k < kTileSetCount; ++k) {
    if (!named || !LoadTileImage(k, name, i)) {
      // For 32 to 16, sixteen steps of 2 bring the source to the start of the next row, and the
      // skip of 32 passes over that row, so every second row and column is taken.
      DownsampleTile(TileTexels(k, i), TileTexels(k - 1, i), 2, kTileSetSides[k - 1], kTileSetSides[k]);
    }
  }
}

// A level of no tiles still gets one entry, while count stays 0, so that index 0 can be looked up.
// When an allocation fails, the blocks already made stay in gSoftTiles for FailLoad to free.
bool AllocSets(int count) {
  const int entries = count > 0 ? count : 1;
  for (int k = 0; k < kTileSetCount; ++k) {
    gSoftTiles.set[k] = static_cast<TextureHandle*>(MemAlloc(sizeof(TextureHandle) * std::size_t(entries)));
    gSoftTiles.texels[k] = static_cast<uint8_t*>(MemAlloc(SideBytes(k) * std::size_t(entries)));
    if (!gSoftTiles.set[k] || !gSoftTiles.texels[k]) return false;
    for (int i = 0; i < entries; ++i) {
      gSoftTiles.set[k][i].width = int16_t(kTileSetSides[k]);
      gSoftTiles.set[k][i].height = int16_t(kTileSetSides[k]);
      // The handle's record pointer is the texel address itself.
      gSoftTiles.set[k][i].record = reinterpret_cast<TexRecord*>(TileTexels(k, i));
    }
    if (count == 0) Placeholder(gSoftTiles.texels[k], kTileSetSides[k]);
  }
  gSoftTiles.count = count;
  return true;
}

// The tile names and their images from the packs or the single images; false when the names
// end early.
bool LoadTiles(FILE* file, int count) {
  const std::string name = TerrainPackName();
  bool packs = false;
  if (gUseTilePacks) {
    packs = ReadPacks(name, count);
    if (!packs) {
      // Failed packs turn on writing, so LoadSoftTerrainGrid saves the tiles made from single
      // images at its end.
      gUseTilePacks = 0;
      gWriteTilePacks = 1;
    }
  }
  gSoftTileSource = packs ? SoftTileSource::kPacks : SoftTileSource::kSingleImages;
  // The name lines are read even when the packs supplied the texels, because the cells follow them
  // in the file. A blank line gives an empty word, which names no image.
  for (int i = 0; i < count; ++i) {
    char line[kTerrainTileNameSize];
    if (!ReadTerrainLine(file, line, sizeof line)) return false;
    char word[kTerrainTileNameSize] = "";
    if (std::sscanf(line, "%255s", word) != 1) word[0] = '\0';
    if (!packs) LoadSingleImages(i, word);
  }
  return true;
}

// The light block: rows x (columns + 1) bytes into the cells' lights and the computed lights.
bool ReadLightBlock(FILE* file, int columns, int rows, uint8_t* buffer) {
  // For 64 columns and 64 rows this is 64 * 65 = 4160 bytes; the buffer must hold at least that
  // many.
  const std::size_t bytes = static_cast<std::size_t>(rows) * (columns + 1);
  if (std::fread(buffer, 1, bytes, file) != bytes) return false;
  double sum = 0.0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const uint8_t b = buffer[r * (columns + 1) + c];
      TerrainCell& cell = gTerrainGrid[r * kTerrainSize + c];
      // The file stores darkness: b = 55 gives 200 in gTerrainLight and 100 in the cell, whose
      // light never exceeds 127.
      cell.shownLight = cell.baseLight = uint8_t((255 - b) >> 1);
      gTerrainLight[r * kTerrainSize + c] = uint8_t(255 - b);
      sum += 255 - b;
    }
  }
  // The divisor is the fixed kTerrainCellCount, not rows x columns, so a smaller section gives a
  // lower average.
  gTerrainAverageLight = static_cast<float>(sum / kTerrainCellCount);
  return true;
}

// The rendering core's tile table, as the other builds hold it (rows bottom first, not
// mirrored), for the terrain mesh of the rendering core.
bool FillTileTable(int count) {
  if (!AllocTileTable(count)) return false;
  if (count == 0) return true;
  auto* block = static_cast<uint8_t*>(MemAlloc(SideBytes(0) * std::size_t(count)));
  if (!block) return false;
  // The table gets a block of its own because the flip below works in place and the surface
  // cache's set must stay mirrored. Flipping a mirrored row again restores the bitmap's order.
  std::memcpy(block, gSoftTiles.texels[0], SideBytes(0) * std::size_t(count));
  AdoptTerrainTileBlock(block);
  for (int i = 0; i < count; ++i) {
    uint8_t* texels = block + std::size_t(i) * SideBytes(0);
    FlipTileHorizontal(texels, kTileSide);
    gTileTable[i] = TextureHandle{int16_t(kTileSide), int16_t(kTileSide), reinterpret_cast<TexRecord*>(texels)};
  }
  return true;
}

int FailLoad(const char* why) {
  DebugPrintf("LoadTerrainGrid: %s\n", why);
  FreeSoftTerrainGrid();
  return 0;
}

}  // namespace

// The test for ".." looks anywhere in the name, so "a..bmp" is refused as well.
bool IsPlainTileName(const char* name) {
  if (!name || !name[0]) return false;
  if (std::strpbrk(name, "\\/:")) return false;
  return std::strstr(name, "..") == nullptr;
}

// Texels are picked, not averaged, so the result holds only palette indices present in the source.
void DownsampleTile(uint8_t* dst, const uint8_t* src, int step, int skip, int side) {
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      *dst++ = *src;
      src += step;
    }
    src += skip;
  }
}

int LoadSoftTerrainGrid(FILE* startFile) {
  FreeSoftTerrainGrid();
  TerrainSectionSize size;
  if (const char* why = BeginTerrainSection(startFile, &size)) return FailLoad(why);
  const int columns = size.columns, rows = size.rows, tiles = size.tiles;
  if (!AllocSets(tiles)) return FailLoad("out of memory for the tile sets");
  if (!LoadTiles(startFile, tiles)) return FailLoad("the tile names end early");

  uint8_t* buffer = AllocTerrainCellBuffer(size);
  if (!buffer) return FailLoad("out of memory");
  const bool cells = ReadTerrainCells(startFile, columns, rows, buffer);
  const bool lights = cells && ReadLightBlock(startFile, columns, rows, buffer);
  // The buffer is freed before either result is tested, so both failure returns below are covered.
  MemFree(buffer);
  if (!cells) return FailLoad("the terrain section ends early");
  if (!lights) return FailLoad("the terrain section's light block ends early");
  // Cells without a tile show tile 0, an entry that AllocSets provides even in a level of no
  // tiles.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (gTerrainGrid[r * kTerrainSize + c].tile == kNoTile) gTerrainGrid[r * kTerrainSize + c].tile = 0;
  BuildTerrainBlockMaxima(columns, rows);
  if (!FillTileTable(tiles)) return FailLoad("out of memory for the tile table");
  // Packs are written last, so a section that fails to load leaves none behind.
  if (gWriteTilePacks) WritePacks(TerrainPackName(), tiles);
  return 1;
}

void FreeSoftTerrainGrid() {
  FreeTerrainSectionGlobals();
  for (int k = 0; k < kTileSetCount; ++k) {
    if (gSoftTiles.set[k]) MemFree(gSoftTiles.set[k]);
    if (gSoftTiles.texels[k]) MemFree(gSoftTiles.texels[k]);
  }
  // Clearing the pointers is what lets a second call find nothing to free, and lets AllocSets fail
  // halfway without leaving stale ones.
  gSoftTiles = SoftTileSets{};
  gSoftTileSource = SoftTileSource::kNone;
  FreeTerrainTiles();
}
