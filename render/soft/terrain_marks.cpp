/*
 * Adds crater marks to the terrain held in the surface cache. AddSoftPockmark is the way in: sizes
 * under 512 go through StampPockmark, which cuts the image into one record per block, and
 * DrawNewMarkIntoTiles, which paints those records at once; larger sizes change cell light and
 * have the cached tiles composed again. DrawTerrainDecal paints the stored records back into a
 * tile. The ring, its cursor and the list heads are shared state, so AllocMarkStore has to succeed
 * before a stamp has any effect.
 */
#include "render/soft/terrain_marks.h"

#include <cmath>

#include "app/memory/memory.h"
#include "render/pockmarks.h"
#include "render/render_poly.h"
#include "render/soft/scan_convert.h"
#include "render/soft/surface_cache.h"
#include "render/soft/tile_builders.h"
#include "render/terrain_grid.h"

MarkRecord* gMarkRing = nullptr;
MarkRecord* gMarkCursor = nullptr;
MarkRecord* gMarkLists = nullptr;

namespace {

// World coordinates to whole units for block and cell arithmetic, held to the int range.
int Whole(float v) { return TruncToCellUnits(v); }

// The blocks [first, end) of a world span, wrapping modulo 64.
struct BlockSpan {
  int first, end;
};
// The end is the block after the one holding b: for b = 4096 the cell is 8 and (8 + 4) >> 2 gives
// 3, one past block 2. Equal first and end read as an empty span, so a rectangle must cover fewer
// than 64 blocks each way.
BlockSpan Blocks(float a, float b) { return {(Whole(a) >> 11) & 63, (((Whole(b) >> 9) + 4) >> 2) & 63}; }

template <typename F>
void ForEachBlock(float x0, float z0, float x1, float z1, F f) {
  const BlockSpan bx = Blocks(x0, x1), bz = Blocks(z0, z1);
  for (int x = bx.first; x != bx.end; x = (x + 1) & 63)
    for (int z = bz.first; z != bz.end; z = (z + 1) & 63) f(x, z);
}

// The walk starts behind the chain's head, which is never passed to f, and compares keys because a
// chain can hold tiles of other blocks. hashNext is read after f returns, so f must leave the tile
// in its chain.
template <typename F>
void ForEachCachedTile(int bx, int bz, F f) {
  const int32_t key = CacheKey(bx, bz);
  for (int pool = 0; pool < kCachePoolCount; ++pool) {
    CacheTile* chain = CacheChain(pool, bx, bz);
    if (!chain) continue;
    for (CacheTile* t = chain->hashNext; t; t = t->hashNext)
      if (t->key == key) f(t, pool);
  }
}

// Blocks four apart share a list: (5, 6) and (1, 2) both give 1 + 4 * 2 = 9. Whoever walks a list
// therefore has to compare each record's key.
MarkRecord* ListOf(int bx, int bz) { return gMarkLists ? &gMarkLists[(bx & 3) + 4 * (bz & 3)] : nullptr; }

// A null listNext means the record is in no list. The lists are circular through their heads, so a
// linked record has a neighbour on both sides and needs no end checks.
void Unlink(MarkRecord* r) {
  if (!r->listNext) return;
  r->listNext->listPrev = r->listPrev;
  r->listPrev->listNext = r->listNext;
  r->listNext = r->listPrev = nullptr;
}

void PushFront(MarkRecord* head, MarkRecord* r) {
  r->listNext = head->listNext;
  r->listPrev = head;
  head->listNext->listPrev = r;
  head->listNext = r;
}

struct QuadCorner {
  float x, y, u, v;
};

// One textured, colour-keyed quad drawn into the texels without depths (corners top left,
// bottom left, bottom right, top right, as the scan converter winds them).
void DrawQuad(uint8_t* texels, int width, int height, const TextureHandle& image, const QuadCorner c[4]) {
  RenderVertex vertices[4];
  RenderVertex* pointers[4];
  float uv[8];
  for (int i = 0; i < 4; ++i) {
    vertices[i] = RenderVertex{c[i].x, c[i].y, 1.0f, 1.0f};
    pointers[i] = &vertices[i];
    uv[2 * i] = c[i].u;
    uv[2 * i + 1] = c[i].v;
  }
  TextureHandle handle = image;
  RenderPoly quad;
  quad.vertexCount = 4;
  quad.vertices = pointers;
  quad.flags = kPolyTextured | kSoftColourKey;
  quad.vertexData = uv;
  quad.texture = &handle;
  // The target size is state shared with the rest of the scan converter, so it is put back after
  // the tile has been drawn.
  const int savedWidth = ScanTargetWidth(), savedHeight = ScanTargetHeight();
  SetScanTargetSize(width, height);
  DrawPolyList(texels, width, nullptr, 0, &quad);
  SetScanTargetSize(savedWidth, savedHeight);
}

}  // namespace

// On failure the cursor stays null, which turns StampPockmark into a no-op; a block that was
// allocated stays until the next FreeMarkStore.
bool AllocMarkStore() {
  FreeMarkStore();
  gMarkRing = static_cast<MarkRecord*>(MemAlloc(sizeof(MarkRecord) * kMarkRingSize));
  gMarkLists = static_cast<MarkRecord*>(MemAlloc(sizeof(MarkRecord) * kMarkListCount));
  if (!gMarkRing || !gMarkLists) return false;
  for (int i = 0; i < kMarkRingSize; ++i) {
    gMarkRing[i] = MarkRecord{};
    gMarkRing[i].ringNext = &gMarkRing[(i + 1) % kMarkRingSize];
  }
  gMarkCursor = gMarkRing;
  for (int i = 0; i < kMarkListCount; ++i) gMarkLists[i] = MarkRecord{};
  ResetMarkLists();
  return true;
}

void FreeMarkStore() {
  if (gMarkRing) MemFree(gMarkRing);
  if (gMarkLists) MemFree(gMarkLists);
  gMarkRing = gMarkCursor = gMarkLists = nullptr;
}

// An empty list is a head linked to itself. The ring records lose their links too; otherwise a
// later Unlink would write through old neighbours and corrupt the emptied lists.
void ResetMarkLists() {
  if (!gMarkLists) return;
  for (int i = 0; i < kMarkListCount; ++i) gMarkLists[i].listNext = gMarkLists[i].listPrev = &gMarkLists[i];
  if (gMarkRing)
    for (int i = 0; i < kMarkRingSize; ++i) gMarkRing[i].listNext = gMarkRing[i].listPrev = nullptr;
}

void StampPockmark(float x, float z, float sizeX, float sizeZ, const TextureHandle& image) {
  if (!gMarkCursor || !gMarkLists || !(sizeX > 0.0f) || !(sizeZ > 0.0f)) return;
  // Image texels per block: a 64-texel image on a 256-unit mark gives 64 * 2048 / 256 = 512.
  const float uScale = float(image.width) * 2048.0f / sizeX;
  const float vScale = float(image.height) * 2048.0f / sizeZ;
  const float x0 = x - sizeX / 2.0f, x1 = x + sizeX / 2.0f, z0 = z - sizeZ / 2.0f, z1 = z + sizeZ / 2.0f;
  const float X0 = x0 / 2048.0f, X1 = x1 / 2048.0f, Z0 = z0 / 2048.0f, Z1 = z1 / 2048.0f;
  const BlockSpan bxs = Blocks(x0, x1), bzs = Blocks(z0, z1);
  // L and T count blocks without wrapping, beside the wrapped bx and bz, so that they can be
  // compared with the mark's unwrapped edges.
  float L = std::floor(X0), u = 0.0f;
  for (int bx = bxs.first; bx != bxs.end; bx = (bx + 1) & 63) {
    float T = std::floor(Z0), v = 0.0f, columnUEnd = u;
    for (int bz = bzs.first; bz != bzs.end; bz = (bz + 1) & 63) {
      MarkRecord* r = gMarkCursor;
      gMarkCursor = r->ringNext;
      // The record taken may still hold an older mark in another block's list, so it has to leave
      // that list before it joins the new one.
      Unlink(r);
      PushFront(ListOf(bx, bz), r);
      r->key = CacheKey(bx, bz);
      r->image = image;
      // Clips the mark to the block. With x = 2048 and sizeX = 256 the edges are 0.9375 and
      // 1.0625: block 0 gets 0.9375 to 1, block 1 gets 0 to 0.0625. At 512 texels per block, u
      // runs 0 to 32 in the first and 32 to 64 in the second.
      r->xMin = L <= X0 ? X0 - L : 0.0f;
      r->zMin = T <= Z0 ? Z0 - T : 0.0f;
      r->xMax = X1 < L + 1.0f ? X1 - L : 1.0f;
      r->zMax = Z1 < T + 1.0f ? Z1 - T : 1.0f;
      r->uStart = u;
      r->uEnd = u + (r->xMax - r->xMin) * uScale;
      r->vStart = v;
      r->vEnd = v + (r->zMax - r->zMin) * vScale;
      // All rows of a column share one u range, so u moves on only after the column is done, while
      // v starts again at 0 in each column.
      columnUEnd = r->uEnd;
      v = r->vEnd;
      T += 1.0f;
    }
    u = columnUEnd;
    L += 1.0f;
  }
}

// cellMask only chooses between one quad and the split by cells; its single bits are not tested.
// The image coordinates are drawn in by 0.2 texel at each end, which keeps them within the
// record's own share of the image.
void DrawDecalIntoTile(uint8_t* texels, float width, float height, const MarkRecord& record, uint32_t cellMask) {
  if (!texels || !record.image.record || !(width >= 1.0f) || !(height >= 1.0f)) return;
  const float fw = width - 0.5f, fh = height - 0.5f;
  const float xa = fw * record.xMin - 0.1f, xb = fw * record.xMax;
  const float ya = fh * record.zMin - 0.1f, yb = fh * record.zMax;
  const float u0 = record.uStart + 0.2f, u1 = record.uEnd - 0.2f;
  const float v0 = record.vStart + 0.2f, v1 = record.vEnd - 0.2f;
  const int w = int(width), h = int(height);
  if (cellMask == kAllCells) {
    const QuadCorner c[4] = {{xa, ya, u0, v0}, {xa, yb, u0, v1}, {xb, yb, u1, v1}, {xb, ya, u1, v0}};
    DrawQuad(texels, w, h, record.image, c);
    return;
  }
  // uAt and vAt divide by these extents, so an empty or reversed mark stops here.
  if (!(xb > xa) || !(yb > ya)) return;
  auto uAt = [&](float px) { return u0 + (px - xa) * (u1 - u0) / (xb - xa); };
  auto vAt = [&](float py) { return v0 + (py - ya) * (v1 - v0) / (yb - ya); };
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Cells start 0.1 texel early, as the whole mark does, so neighbouring pieces overlap
      // slightly. For width 64, cell 1 spans 15.775 to 31.75.
      const float left = float(c) * fw / 4.0f - 0.1f, right = float(c + 1) * fw / 4.0f;
      const float top = float(r) * fh / 4.0f - 0.1f, bottom = float(r + 1) * fh / 4.0f;
      if (xb < left || xa > right || yb < top || ya > bottom) continue;
      const float qx0 = xa > left ? xa : left, qx1 = xb < right ? xb : right;
      const float qy0 = ya > top ? ya : top, qy1 = yb < bottom ? yb : bottom;
      // Coordinates are interpolated over the whole mark, so the image runs on from piece to piece
      // as it would in a single quad.
      const QuadCorner q[4] = {{qx0, qy0, uAt(qx0), vAt(qy0)},
                               {qx0, qy1, uAt(qx0), vAt(qy1)},
                               {qx1, qy1, uAt(qx1), vAt(qy1)},
                               {qx1, qy0, uAt(qx1), vAt(qy0)}};
      DrawQuad(texels, w, h, record.image, q);
    }
  }
}

void DrawTerrainDecal(CacheTile* tile, uint32_t cellMask) {
  if (!cellMask || !tile || tile->key < 0) return;
  const int bx = (tile->key >> 16) & 63, bz = tile->key & 0xFFFF & 63;
  MarkRecord* head = ListOf(bx, bz);
  if (!head) return;
  auto* texels = reinterpret_cast<uint8_t*>(tile->texture.record);
  // Going backwards from the head meets the oldest record first, so newer marks end up on top.
  for (MarkRecord* r = head->listPrev; r != head; r = r->listPrev)
    if (r->key == tile->key)
      DrawDecalIntoTile(texels, float(tile->texture.width), float(tile->texture.height), *r, cellMask);
}

void DrawNewMarkIntoTiles(float x0, float z0, float x1, float z1) {
  ForEachBlock(x0, z0, x1, z1, [](int bx, int bz) {
    MarkRecord* head = ListOf(bx, bz);
    if (!head) return;
    const int32_t key = CacheKey(bx, bz);
    MarkRecord* newest = nullptr;
    // New records go to the front, so the first one with this key is the piece stamped last for
    // the block.
    for (MarkRecord* r = head->listNext; r != head; r = r->listNext)
      if (r->key == key) {
        newest = r;
        break;
      }
    if (!newest) return;
    ForEachCachedTile(bx, bz, [newest](CacheTile* t, int pool) {
      const float side = float(gCachePools[pool].side);
      DrawDecalIntoTile(reinterpret_cast<uint8_t*>(t->texture.record), side, side, *newest, kAllCells);
    });
  });
}

void ScorchTerrainCells(float x, float z, float sizeX, float sizeZ) {
  if (!gTerrainGrid) return;
  const float halfX = sizeX * 0.5f, halfZ = sizeZ * 0.5f;
  // The test is a circle around the centre, wider than the half size. For size 1024 the limit is
  // 524288 * 0.8 = 419430: with offsets of -512, 0 and 512, the four corners (524288) fall out and
  // five of the nine cells remain.
  const float limit = (halfX * halfX + halfZ * halfZ) * 0.8f;
  const int firstColumn = (Whole(x - halfX) >> 9) & 255, endColumn = ((Whole(x + halfX) >> 9) + 1) & 255;
  const int firstRow = (Whole(z - halfZ) >> 9) & 255, endRow = ((Whole(z + halfZ) >> 9) + 1) & 255;
  int k = 0;
  for (int column = firstColumn; column != endColumn; column = (column + 1) & 255, ++k) {
    // Distances count in cell steps from the rectangle's edge, not from the wrapped column number,
    // so they stay right where the grid wraps.
    const float dx = -halfX + 512.0f * float(k);
    int l = 0;
    for (int row = firstRow; row != endRow; row = (row + 1) & 255, ++l) {
      const float dz = -halfZ + 512.0f * float(l);
      if (dx * dx + dz * dz < limit) gTerrainGrid[TerrainCellIndex(column, row)].shownLight = 255;
    }
  }
}

void RebuildCacheTilesInRect(float x0, float z0, float x1, float z1) {
  ForEachBlock(x0, z0, x1, z1, [](int bx, int bz) {
    ForEachCachedTile(bx, bz, [](CacheTile* t, int) {
      // BuildCacheTile skips cells that are not stale, so all are marked first.
      t->staleCells = 0xFFFFFFFFu;
      BuildCacheTile(t, kAllCells);
    });
  });
}

void RefreshTileMeshFlagsInRect(float x0, float z0, float x1, float z1) {
  ForEachBlock(x0, z0, x1, z1, [](int bx, int bz) {
    ForEachCachedTile(bx, bz, [bx, bz](CacheTile* t, int pool) {
      // Each pool has its own threshold, so tiles of the same block can get different flags.
      t->meshFlags = ComputeTileMeshFlags((bx * 4) & 255, (bz * 4) & 255, gCachePools[pool].threshold);
    });
  });
}

TextureHandle PockmarkTexture() {
  TextureHandle h;
  if (!gPockmarkImage || !gPockmarkImage->pixels) return h;
  // The width is rounded up to a multiple of 4, so 61 becomes 64. The handle only borrows the
  // bitmap's pixels.
  h.width = int16_t((gPockmarkImage->width + 3) & ~3);
  h.height = gPockmarkImage->height;
  h.record = reinterpret_cast<TexRecord*>(gPockmarkImage->pixels);
  return h;
}

// A single kCellNoDeform cell in the tested square refuses the whole mark, before anything is
// changed. Size 1024 gives n = 2, so 3 by 3 cells are tested.
void AddSoftPockmark(float x, float z, int32_t size) {
  if (size == 0 || !gTerrainGrid) return;
  const int32_t half = size >> 1;
  int n = size >> 9;
  if (n < 0 || n >= kTerrainSize) n = kTerrainSize - 1;  // every cell of the grid tested once
  const int firstColumn = Whole(x - float(half)) >> 9, firstRow = Whole(z - float(half)) >> 9;
  for (int row = firstRow; row <= firstRow + n; ++row)
    for (int column = firstColumn; column <= firstColumn + n; ++column)
      if (gTerrainGrid[TerrainCellIndex(column, row)].flags & kCellNoDeform) return;
  const float h = float(half), s = float(size);
  if (size < 512) {
    StampPockmark(x, z, s, s, PockmarkTexture());
    DrawNewMarkIntoTiles(x - h, z - h, x + h, z + h);
  } else {
    ScorchTerrainCells(x, z, s, s);
    // The margin of one cell is needed because a cell's light also shades the cells before it in
    // column and row, and those can belong to a neighbouring block's tile.
    RebuildCacheTilesInRect(x - h - 512.0f, z - h - 512.0f, x + h + 512.0f, z + h + 512.0f);
  }
}
