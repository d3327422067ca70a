#pragma once
// The terrain surface cache of the software builds: each terrain block (4 x 4 cells, 2048 x
// 2048 world units, 64 x 64 blocks over the grid) is drawn with one texture of its own, the
// cache tile, composed from its cells' tiles, shaded by their light and carrying the block's
// crater marks. Four pools of tiles, one per level of detail (0 the nearest, largest tiles),
// keep the composed tiles, reusing the least recently used one of a pool for a block not in
// it. With each tile the cache keeps the block's mesh flags: which of its 25 grid vertices the
// block's polygons use at the pool's level of detail.
//
// A block's key is (blockX << 16) + blockZ. Created per level by InitTerrainRenderer (after the
// palette and the colour tables), released by FreeRasterTerrainBuffers.

#include <cstdint>

#include "render/texture_handle.h"

struct CacheTile {
  int32_t key = -1;               // the block held; -1 while the tile never held one
  uint32_t meshFlags = 0;         // ComputeTileMeshFlags at the pool's threshold
  uint32_t staleCells = 0;        // bit 4r + c: cell (row r, column c) of the block still to compose
  TextureHandle texture;          // pool side x pool side texels, rows along z
  CacheTile* hashPrev = nullptr;  // the previous tile of the chain, or the chain's head
  CacheTile* hashNext = nullptr;
  CacheTile* lruPrev = nullptr;
  CacheTile* lruNext = nullptr;
};

constexpr int kCachePoolCount = 4;
constexpr int kCacheChainCount = 64;
constexpr uint32_t kAllCells = 0xFFFF;

struct CachePool {
  CacheTile* tiles = nullptr;
  int count = 0;
  int side = 0;                 // texels per tile side
  int cellShift = 0;            // log2 of the texels per cell side
  int threshold = 0;            // mesh flags threshold
  float extent = 0.0f;          // side - 0.5: the largest texture coordinate of a tile
  CacheTile* head = nullptr;    // least recently used
  CacheTile* tail = nullptr;    // most recently used
  CacheTile* chains = nullptr;  // kCacheChainCount heads (only hashNext is used)
};
extern CachePool gCachePools[kCachePoolCount];
// Detail option 2 as the level started (large tiles and the builders that go with them).
extern int gCacheDetail;
// The texel block of all four pools (pool 3's tiles first).
extern uint8_t* gCacheTexels;

// The tile counts InitTerrainRenderer gives the pools for a view distance and half field of
// view (degrees).
void SurfaceCachePoolCounts(int viewDistance, float halfFov, int counts[kCachePoolCount]);

// Creates the cache and the rest of the terrain renderer's per-level storage (the builders'
// tables, the mark store), the old one freed first; 1, or 0 when an allocation failed (what was
// made stays for FreeRasterTerrainBuffers).
int InitTerrainRenderer();
// Empties every pool's hash chains (the tiles keep their contents) and the block mark lists.
void ResetSurfaceCacheLists();
// The pool's tile of the block whose first cell is (cellX, cellZ), made most recently used; a
// block not in the pool takes the least recently used tile, all its cells stale. Never null
// once the cache exists.
CacheTile* FindCacheTile(int cellX, int cellZ, int pool);
CacheTile* AllocCacheTile(CacheTile* chain, int32_t key, int cellX, int cellZ, int pool);
// Which vertices of the block's 5 x 5 grid its polygons need: bit layout of the terrain block
// mesh (render/soft/terrain_mesh_flags in the walk); 0 for flat ground.
uint32_t ComputeTileMeshFlags(int cellX, int cellZ, int threshold);
// The chain head of a block (for the mark painters).
CacheTile* CacheChain(int pool, int blockX, int blockZ);
// Frees the pools and their texels; safe to repeat.
void FreeSurfaceCache();

inline int32_t CacheKey(int blockX, int blockZ) { return (blockX << 16) + blockZ; }
