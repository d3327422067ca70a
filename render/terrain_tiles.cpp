/*
 * Owns the level's table of tile textures and the texel blocks they point into. A loader allocates
 * the table, fills its entries and adopts its blocks; TileTexture then resolves cell words against
 * it until FreeTerrainTiles releases both together.
 */
#include "render/terrain_tiles.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/memory/memory.h"
#include "render/terrain_grid.h"

TextureHandle* gTileTable = nullptr;
int gTileCount = 0;
int gTerrainAtlasMode = 0;

namespace {
// Texel blocks handed over by the tile sources, freed with the tiles.
std::vector<void*> gAdoptedTileBlocks;
}  // namespace

// Freeing first also drops adopted blocks and clears atlas mode, so a loader must set those after
// this call.
bool AllocTileTable(int count) {
  FreeTerrainTiles();
  // A count of zero still gets one entry, but gTileCount stays 0 and lookups return null.
  const std::size_t entries = count > 0 ? static_cast<std::size_t>(count) : 1;
  void* block = MemAlloc(entries * sizeof(TextureHandle));
  if (!block) return false;
  gTileTable = static_cast<TextureHandle*>(block);
  for (std::size_t i = 0; i < entries; ++i) new (&gTileTable[i]) TextureHandle();
  gTileCount = count > 0 ? count : 0;
  return true;
}

void AdoptTerrainTileBlock(void* block) {
  if (block) gAdoptedTileBlocks.push_back(block);
}

void FreeTerrainTiles() {
  for (void* block : gAdoptedTileBlocks) MemFree(block);
  gAdoptedTileBlocks.clear();
  if (gTileTable) MemFree(gTileTable);
  gTileTable = nullptr;
  gTileCount = 0;
  gTerrainAtlasMode = 0;
}

TextureHandle* TileTexture(uint16_t tileWord) {
  if (!gTileTable) return nullptr;
  int index = tileWord & kTileIndexMask;
  // Sixteen tiles share a texture: tile 37 is in texture 2.
  if (gTerrainAtlasMode) index >>= 4;
  return index < gTileCount ? &gTileTable[index] : nullptr;
}

void FlipTileHorizontal(uint8_t* pixels, int size) {
  if (!pixels || size <= 0) return;
  for (int row = 0; row < size; ++row) std::reverse(pixels + row * size, pixels + (row + 1) * size);
}

void FlipTileVertical(uint8_t* pixels, int size) {
  if (!pixels || size <= 0) return;
  for (int i = 0; i < size / 2; ++i) {
    std::swap_ranges(pixels + i * size, pixels + (i + 1) * size, pixels + (size - 1 - i) * size);
  }
}
