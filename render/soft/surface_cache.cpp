/*
 * Finds the composed tile of a terrain block through a pool's hash chains and recycles tiles from
 * the head of its LRU list. InitTerrainRenderer sizes the pools, cuts the texels of all tiles from
 * one block and links the lists; lookups after that allocate nothing. FindCacheTile moves a hit to
 * the list's tail, or has AllocCacheTile take over the head tile with its cells marked stale. The
 * mesh flags are worked out at that takeover, from the terrain heights and the pool's threshold.
 */
#include "render/soft/surface_cache.h"

#include <cstring>
#include <initializer_list>

#include "app/core/detail_settings.h"
#include "app/memory/memory.h"
#include "render/soft/terrain_marks.h"
#include "render/soft/tile_builders.h"
#include "render/terrain_grid.h"

CachePool gCachePools[kCachePoolCount];
int gCacheDetail = 0;
uint8_t* gCacheTexels = nullptr;

namespace {

constexpr int kBaseCounts[kCachePoolCount] = {10, 75, 125, 125};
constexpr int kSidesDetail[kCachePoolCount] = {256, 128, 64, 32};
constexpr int kSidesPlain[kCachePoolCount] = {128, 64, 32, 32};
constexpr int kThresholds[kCachePoolCount] = {0, 20, 150, 200};

int Log2(int v) {
  int s = 0;
  while ((1 << s) < v) ++s;
  return s;
}

// One vertex of the block's grid: its bits, the segment its deviation is measured from, and
// the bits that force it.
struct MeshVertex {
  uint32_t bits;
  int v, a, b;  // vertex indexes 5 r + c
  uint32_t forcedBy;
};

constexpr int V(int r, int c) { return 5 * r + c; }

// The twelve half-edge vertices (tested only), then the quadrant centres, then the edge
// midpoints, in the order they are decided.
constexpr MeshVertex kHalfEdges[12] = {
    {0x10, V(0, 1), V(0, 0), V(0, 2), 0},
    {0x20, V(0, 3), V(0, 2), V(0, 4), 0},
    {0x40, V(1, 2), V(0, 2), V(2, 2), 0},
    {0x400, V(1, 4), V(0, 4), V(2, 4), 0},
    {0x800, V(3, 4), V(2, 4), V(4, 4), 0},
    {0x1000, V(2, 3), V(2, 2), V(2, 4), 0},
    {0x10000, V(4, 3), V(4, 2), V(4, 4), 0},
    {0x20000, V(4, 1), V(4, 0), V(4, 2), 0},
    {0x40000, V(3, 2), V(2, 2), V(4, 2), 0},
    {0x400000, V(3, 0), V(2, 0), V(4, 0), 0},
    {0x800000, V(1, 0), V(0, 0), V(2, 0), 0},
    {0x1000000, V(2, 1), V(2, 0), V(2, 2), 0},
};
// Each quadrant centre is measured along the block's diagonal and forced by the four half-edge
// vertices around its quadrant.
constexpr MeshVertex kQuadrants[4] = {
    {0x4 | 0x200000, V(1, 1), V(0, 0), V(2, 2), 0x10 | 0x40 | 0x800000 | 0x1000000},
    {0x8 | 0x100, V(1, 3), V(0, 4), V(2, 2), 0x20 | 0x40 | 0x400 | 0x1000},
    {0x200 | 0x4000, V(3, 3), V(2, 2), V(4, 4), 0x800 | 0x1000 | 0x10000 | 0x40000},
    {0x8000 | 0x100000, V(3, 1), V(2, 2), V(4, 0), 0x20000 | 0x40000 | 0x400000 | 0x1000000},
};
constexpr MeshVertex kMidpoints[4] = {
    {0x2, V(0, 2), V(0, 0), V(0, 4), 0x4 | 0x8},
    {0x80, V(2, 4), V(0, 4), V(4, 4), 0x100 | 0x200},
    {0x2000, V(4, 2), V(4, 0), V(4, 4), 0x4000 | 0x8000},
    {0x80000, V(2, 0), V(0, 0), V(4, 0), 0x100000 | 0x200000},
};

// The middle height is rounded down: ends of 100 and 131 give 115, so a height of 120 deviates by
// 5, which exceeds a threshold of 0 but not one of 20.
bool Deviates(const int* h, int v, int a, int b, int threshold) {
  int d = h[v] - ((h[a] + h[b]) >> 1);
  if (d < 0) d = -d;
  return d > threshold;
}

void UnlinkLru(CachePool& p, CacheTile* t) {
  if (t->lruPrev) t->lruPrev->lruNext = t->lruNext;
  else p.head = t->lruNext;
  if (t->lruNext) t->lruNext->lruPrev = t->lruPrev;
  else p.tail = t->lruPrev;
  t->lruPrev = t->lruNext = nullptr;
}

// The tile must be unlinked first, or its old neighbours would still lead to it.
void AppendLru(CachePool& p, CacheTile* t) {
  t->lruPrev = p.tail;
  t->lruNext = nullptr;
  if (p.tail) p.tail->lruNext = t;
  else p.head = t;
  p.tail = t;
}

}  // namespace

// A view distance of 20000 adds 5000 * 5000 / 262144 = 95 tiles to pool 3, making 220; a half
// field of 45 degrees then scales by 2.25, giving 22, 168, 281 and 495.
void SurfaceCachePoolCounts(int viewDistance, float halfFov, int counts[kCachePoolCount]) {
  for (int i = 0; i < kCachePoolCount; ++i) counts[i] = kBaseCounts[i];
  if (viewDistance > 15000) {
    // Squared in 64 bits, since an excess above 46340 would overflow an int.
    const long long over = viewDistance - 15000LL;
    long long more = over * over / 262144;
    if (more > 100000) more = 100000;  // far beyond any view distance the game offers
    counts[3] += int(more);
  }
  if (halfFov > 30.0f) {
    const float factor = halfFov * 0.05f;
    for (int i = 0; i < kCachePoolCount; ++i) {
      const float scaled = float(counts[i]) * factor;
      counts[i] = scaled < 1.0e6f ? int(scaled) : 1000000;
    }
  }
}

// The groups are decided from fine to coarse because each reads the bits of the one before. If
// only vertex (0, 1) deviates, 0x10 forces the quadrant bits 0x4 and 0x200000, these force the
// midpoints 0x2 and 0x80000, and the centre adds 0x1: 0x280017. Without a grid the heights stay 0
// and so does the result.
uint32_t ComputeTileMeshFlags(int cellX, int cellZ, int threshold) {
  int h[25] = {};
  if (gTerrainGrid) {
    for (int r = 0; r <= 4; ++r)
      for (int c = 0; c <= 4; ++c) h[V(r, c)] = gTerrainGrid[TerrainCellIndex(cellX + c, cellZ + r)].height;
  }
  uint32_t flags = 0;
  for (const MeshVertex& m : kHalfEdges)
    if (Deviates(h, m.v, m.a, m.b, threshold)) flags |= m.bits;
  for (const MeshVertex* group : {kQuadrants, kMidpoints}) {
    for (int i = 0; i < 4; ++i) {
      const MeshVertex& m = group[i];
      if ((flags & m.forcedBy) || Deviates(h, m.v, m.a, m.b, threshold)) flags |= m.bits;
    }
  }
  // Any vertex in use needs the centre; otherwise the centre is tested against both diagonals.
  if (flags || Deviates(h, V(2, 2), V(0, 0), V(4, 4), threshold) || Deviates(h, V(2, 2), V(0, 4), V(4, 0), threshold))
    flags |= 0x1;
  return flags;
}

int InitTerrainRenderer() {
  FreeSurfaceCache();
  FreeMarkStore();
  FreeTileBuilderTables();
  if (!BuildTileBuilderTables()) return 0;

  int counts[kCachePoolCount];
  SurfaceCachePoolCounts(*GetViewDistance(), GetHalfFieldOfView(), counts);
  gCacheDetail = GetDetailOption(2) != 0;
  std::size_t texels = 0;
  for (int i = 0; i < kCachePoolCount; ++i) {
    CachePool& p = gCachePools[i];
    p.count = counts[i];
    p.side = gCacheDetail ? kSidesDetail[i] : kSidesPlain[i];
    p.cellShift = Log2(p.side / 4);
    p.threshold = kThresholds[i];
    p.extent = float(p.side) - 0.5f;
    texels += std::size_t(p.count) * std::size_t(p.side) * std::size_t(p.side);
  }
  gCacheTexels = static_cast<uint8_t*>(MemAlloc(texels));
  if (!gCacheTexels) return 0;
  std::memset(gCacheTexels, 0, texels);
  uint8_t* slice = gCacheTexels;
  for (int i = kCachePoolCount - 1; i >= 0; --i) {
    CachePool& p = gCachePools[i];
    p.tiles = static_cast<CacheTile*>(MemAlloc(sizeof(CacheTile) * std::size_t(p.count)));
    if (!p.tiles) return 0;
    for (int t = 0; t < p.count; ++t) {
      CacheTile& tile = p.tiles[t];
      tile = CacheTile{};
      // The record pointer is the tile's slice of raw texels. gCacheTexels owns that memory, so a
      // tile's texture must not be freed by itself.
      tile.texture = TextureHandle{int16_t(p.side), int16_t(p.side), reinterpret_cast<TexRecord*>(slice)};
      slice += std::size_t(p.side) * std::size_t(p.side);
      tile.lruPrev = t > 0 ? &p.tiles[t - 1] : nullptr;
      tile.lruNext = t + 1 < p.count ? &p.tiles[t + 1] : nullptr;
    }
    p.head = p.count ? &p.tiles[0] : nullptr;
    p.tail = p.count ? &p.tiles[p.count - 1] : nullptr;
    p.chains = static_cast<CacheTile*>(MemAlloc(sizeof(CacheTile) * kCacheChainCount));
    if (!p.chains) return 0;
    for (int c = 0; c < kCacheChainCount; ++c) p.chains[c] = CacheTile{};
  }
  if (!AllocMarkStore()) return 0;
  ResetSurfaceCacheLists();
  return 1;
}

void ResetSurfaceCacheLists() {
  for (CachePool& p : gCachePools)
    if (p.chains)
      for (int c = 0; c < kCacheChainCount; ++c) p.chains[c].hashNext = nullptr;
  ResetMarkLists();
}

// The low three bits of each block coordinate pick the chain: block (13, 6) goes to 5 + 8 * 6 =
// 53.
CacheTile* CacheChain(int pool, int blockX, int blockZ) {
  CachePool& p = gCachePools[pool & 3];
  return p.chains ? &p.chains[(blockX & 7) + 8 * (blockZ & 7)] : nullptr;
}

// Cells wrap around the grid of 64 blocks: cell -1 lies in block 63 and cell 259 in block 0. A
// miss passes on the wrapped block's first cell.
CacheTile* FindCacheTile(int cellX, int cellZ, int pool) {
  pool &= 3;
  const int bx = (cellX >> 2) & 63, bz = (cellZ >> 2) & 63;
  const int32_t key = CacheKey(bx, bz);
  CachePool& p = gCachePools[pool];
  CacheTile* chain = CacheChain(pool, bx, bz);
  if (!chain || !p.head) return nullptr;
  for (CacheTile* t = chain->hashNext; t; t = t->hashNext) {
    if (t->key != key) continue;
    UnlinkLru(p, t);
    AppendLru(p, t);
    return t;
  }
  return AllocCacheTile(chain, key, bx << 2, bz << 2, pool);
}

// The chain must be the one its key hashes to, or later lookups miss the tile. An empty pool or a
// null chain gives null.
CacheTile* AllocCacheTile(CacheTile* chain, int32_t key, int cellX, int cellZ, int pool) {
  CachePool& p = gCachePools[pool & 3];
  CacheTile* t = p.head;
  if (!t || !chain) return nullptr;
  t->staleCells = 0xFFFFFFFFu;
  t->meshFlags = ComputeTileMeshFlags(cellX, cellZ, p.threshold);
  UnlinkLru(p, t);
  AppendLru(p, t);
  t->key = key;
  // The first tile of a chain points back at the chain head, so it unlinks like the others; null
  // means never used. This must come before the new links, which overwrite the old ones.
  if (t->hashPrev) {
    t->hashPrev->hashNext = t->hashNext;
    if (t->hashNext) t->hashNext->hashPrev = t->hashPrev;
  }
  t->hashPrev = chain;
  t->hashNext = chain->hashNext;
  if (chain->hashNext) chain->hashNext->hashPrev = t;
  chain->hashNext = t;
  return t;
}

void FreeSurfaceCache() {
  for (CachePool& p : gCachePools) {
    if (p.tiles) MemFree(p.tiles);
    if (p.chains) MemFree(p.chains);
    // Clearing the pool keeps a second call from freeing its memory again.
    p = CachePool{};
  }
  if (gCacheTexels) MemFree(gCacheTexels);
  gCacheTexels = nullptr;
}
