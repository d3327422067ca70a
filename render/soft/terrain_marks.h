#pragma once
// Crater marks in the surface cache. A small mark is a crater image painted into the cache
// tiles: it is held as mark records, one per terrain block it covers, in a ring of 40 records
// reused oldest first, each record in the mark list of its block (16 lists, index (blockX & 3)
// + 4 (blockZ & 3), newest first); whenever a block's tile is composed its marks are painted
// into it again, oldest first, by the scan converter with the tile as the target. A large mark
// (a scorch) darkens the cells' light and has the cached tiles under it composed again.

#include <cstdint>

#include "render/texture_handle.h"

struct CacheTile;

struct MarkRecord {
  int32_t key = 0;  // (blockX << 16) + blockZ
  float vEnd = 0.0f, uEnd = 0.0f, vStart = 0.0f, uStart = 0.0f;
  float zMax = 0.0f, xMax = 0.0f, zMin = 0.0f, xMin = 0.0f;  // block-relative, 0 to 1
  TextureHandle image;
  MarkRecord* listNext = nullptr;
  MarkRecord* listPrev = nullptr;
  MarkRecord* ringNext = nullptr;
};

constexpr int kMarkRingSize = 40;
constexpr int kMarkListCount = 16;

extern MarkRecord* gMarkRing;    // kMarkRingSize records
extern MarkRecord* gMarkCursor;  // the record the next stamp takes
extern MarkRecord* gMarkLists;   // kMarkListCount list heads

bool AllocMarkStore();
void FreeMarkStore();
// Every block mark list empty (the records keep their contents).
void ResetMarkLists();

// Records a crater mark of sizeX x sizeZ world units centred at (x, z), one record per block.
void StampPockmark(float x, float z, float sizeX, float sizeZ, const TextureHandle& image);
// Paints one record into a tile's texels: one quad for cellMask 0xFFFF, else one quad per cell
// of the block that the mark overlaps, clipped to the cell.
void DrawDecalIntoTile(uint8_t* texels, float width, float height, const MarkRecord& record, uint32_t cellMask);
// Paints every mark of the tile's block into it, oldest first; nothing for cellMask 0.
void DrawTerrainDecal(CacheTile* tile, uint32_t cellMask);
// Paints each block's newest mark into every cached tile of the block, in all four pools.
void DrawNewMarkIntoTiles(float x0, float z0, float x1, float z1);
// The cells under the ellipse get shown light 255.
void ScorchTerrainCells(float x, float z, float sizeX, float sizeZ);
// Composes every cached tile of the blocks the rectangle covers anew, whole.
void RebuildCacheTilesInRect(float x0, float z0, float x1, float z1);
// Recomputes the mesh flags of every cached tile of the blocks the rectangle covers.
void RefreshTileMeshFlagsInRect(float x0, float z0, float x1, float z1);

// The crater image of the level's pockmark bitmap (empty before LoadPockmarks).
TextureHandle PockmarkTexture();
// The software builds' AddPockmark (render/pockmarks.h).
void AddSoftPockmark(float x, float z, int32_t size);
