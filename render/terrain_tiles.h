#pragma once
// The level's terrain tiles: one texture per tile, filled by the terrain loader or by the
// back-end's tile pack loaders, and the square 8-bit tile flips they use.

#include <cstdint>

#include "render/texture_handle.h"

// One entry per tile of the level (gTileCount of them) while a level is loaded; a tile whose
// texture failed has width 0, height 0 and no record.
extern TextureHandle* gTileTable;
extern int gTileCount;
// Nonzero when the tile textures came from the true-colour pack, whose textures hold 4 x 4
// tiles each (the mesh then picks the texture by index >> 4 and a quarter of it).
extern int gTerrainAtlasMode;

// Tiles are 32 x 32 texels; texture coordinates of terrain polygons run 0 to 32 across one.
constexpr int kTileSide = 32;
constexpr int kTileBytes = kTileSide * kTileSide;

// The texture of a cell's tile word: null for a tile index beyond the table (or no table).
TextureHandle* TileTexture(uint16_t tileWord);

// A table of count empty entries (any table before it freed first); false when the
// allocation fails.
bool AllocTileTable(int count);
// Frees the table and every adopted texel block; safe to repeat.
void FreeTerrainTiles();

// Hands the terrain a MemAlloc block of texels that the tile textures point into (a tile
// pack's blob); it is freed with the grid (FreeTerrainGrid). Null is ignored.
void AdoptTerrainTileBlock(void* block);

// Mirrors every row of a square 8-bit tile of size x size texels.
void FlipTileHorizontal(uint8_t* pixels, int size);
// Turns a square 8-bit tile upside down (row i swaps with row size - 1 - i).
void FlipTileVertical(uint8_t* pixels, int size);
