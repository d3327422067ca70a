#pragma once
// Terrain loading: the terrain section of a level's start file into the grid, the tile
// textures from the first tile source that works, the lights; and the release of it all.
//
// Terrain section, read from the current position of the start file:
//   header     text line "%d %d %d\n": columns, rows, tile count (1..256 columns and rows)
//   tile names one text line per tile (at most 255 characters)
//   tile words rows x columns uint16, little-endian, row by row
//   flags      rows x columns uint8, row by row (0x10 or 0x40 also gets 0x20)
//   heights    (rows + 1) x (columns + 1) int16, little-endian, row by row; each row's last
//              value and the whole last row are dropped; a cell's height is trunc(v * 0.512)
//
// Tile sources, in order (named after the start file up to its first '.', in grids\packs):
// the back-end's true-colour pack "<name>.pD3", the back-end's tile pack "<name>_01.pfx"
// (which may build itself from the tile files), the raw pack "<name>_01.pak" (int16 width,
// int16 height, then 32 x 32 bytes per tile), and finally one "tiles1\<name>" file per tile.

#include <cstdint>
#include <cstdio>

// The highest cell height of each 4 x 4 block of cells, counting one more row and column
// (64 x 64, row-major), while a level is loaded.
constexpr int kTerrainBlocksPerSide = 64;
extern int16_t* gTerrainBlockMax;

// The deformation budget every deformable cell starts a level with: about twice this many
// units of lowering in all.
constexpr uint8_t kInitialCellBudget = 48;

// Which source gave the tile textures of the loaded level.
enum class TileSource { kNone,
                        kTrueColourPack,
                        kTilePack,
                        kRawPack,
                        kTileFiles };
extern TileSource gTerrainTileSource;

// Reads the terrain section from the start file's current position; on success the file
// stands at the byte after the heights. 1 on success; 0 when an allocation fails or the
// section is damaged (header out of range, a missing name line, short data), with a
// diagnostic and nothing left loaded.
int LoadTerrainGrid(FILE* startFile);

// Frees the grid, the computed lights, the block maxima, the tile table and the texel blocks
// the tiles point into, and clears their pointers; safe when nothing is loaded.
void FreeTerrainGrid();

// Frees the terrain work buffers that renderer variants allocate for rasterising the ground
// and clears their pointers (this build rasterises none); safe to repeat.
void FreeRasterTerrainBuffers();
