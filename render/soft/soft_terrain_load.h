#pragma once
// The software builds' terrain loader: the start file's terrain section into the grid, its
// light block into the cells' lights, and the level's tile images at the three sizes the
// surface cache composes from (32 x 32, 16 x 16 and 8 x 8 texels of palette indices).
//
// In memory (and in the packs) a tile is its bitmap's rows bottom first, each row mirrored:
// texel (i, j) is what a cell shows at z offset i and x offset j with no quarter turn.
//
// Tile sources: the level's three packs "grids\packs\<name>_01.pak", "_02.pak" and "_03.pak"
// (int16 width, int16 height, then N tiles of width x height texels; N from the section), one
// unit: when any of them is missing, short or of another tile side, every tile comes from the
// single images "tiles1\<tile>" (32 x 32; a placeholder when missing), "tiles2\<tile>" and
// "tiles3\<tile>" (each made from the next larger set when missing), and the packs are written
// for later runs. <name> is the start file's name up to its first '.'.
//
// After the heights the section holds the light block: rows x (columns + 1) bytes, each row's
// last one skipped; a byte b gives the cell's shown and base light (255 - b) >> 1.

#include <cstdint>
#include <cstdio>

#include "render/texture_handle.h"

constexpr int kTileSetCount = 3;
constexpr int kTileSetSides[kTileSetCount] = {32, 16, 8};

// The three tile sets of the loaded level (set[0] 32 x 32, set[1] 16 x 16, set[2] 8 x 8), one
// entry per tile (and entry 0, a placeholder, in a level of no tiles); each set's texels are
// one block, entry i at i x side x side, whether they came from the pack or from the images.
struct SoftTileSets {
  TextureHandle* set[kTileSetCount] = {};
  uint8_t* texels[kTileSetCount] = {};
  int count = 0;
};
extern SoftTileSets gSoftTiles;

// Where the tiles of the loaded level came from (for diagnostics and tests).
enum class SoftTileSource { kNone,
                            kPacks,
                            kSingleImages };
extern SoftTileSource gSoftTileSource;

// 1 with the grid, lights, block maxima and tile sets loaded and the file standing after the
// light block; 0 (with a diagnostic, nothing left loaded) when the section is damaged (a header
// outside 1..256 columns and rows, missing name lines, short cells or light block) or an
// allocation fails.
int LoadSoftTerrainGrid(FILE* startFile);
// Frees everything LoadSoftTerrainGrid made; safe to repeat.
void FreeSoftTerrainGrid();

// side rows of side texels from src, taking every step-th texel of a row and then skipping
// skip further texels after each row (step 2, skip = the source side halves a tile).
void DownsampleTile(uint8_t* dst, const uint8_t* src, int step, int skip, int side);

// Whether a tile name may name a file: not empty, no path separator, drive colon or "..".
bool IsPlainTileName(const char* name);
