/*
 * Two hash tables of 64 circular lists serve one frame: one holds objects' polygon lists by
 * terrain block, the other the blocks that must write depth. Attaching an object feeds both;
 * taking a block's polygons consumes the first, while the second is only looked up. All nodes come
 * from fixed arrays that only a reset rewinds, so ResetBlockPolys has to run before each frame's
 * first object.
 */
#include "render/soft/block_buckets.h"

#include <cmath>

#include "platform/os/debug.h"
#include "render/terrain_load.h"
#include "render/view_matrices.h"

namespace {

// One object on one block. Each record carries the object's whole range, ends exclusive and
// wrapped modulo 64, so that taking one block can find the sibling records.
struct BlockPolyLink {
  uint32_t key = 0;
  int32_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
  RenderPoly* head = nullptr;
  RenderPoly* tail = nullptr;
  BlockPolyLink* prev = nullptr;
  BlockPolyLink* next = nullptr;
};

struct DepthWriteEntry {
  uint32_t key = 0;
  DepthWriteEntry* prev = nullptr;
  DepthWriteEntry* next = nullptr;
};

// The bucket elements are list sentinels, not records: a bucket is empty when its links point to
// itself.
BlockPolyLink gBuckets[64];
BlockPolyLink gRecords[kBlockPolyRecords];
int gRecordsUsed = 0;
DepthWriteEntry gSetBuckets[64];
DepthWriteEntry gEntries[kDepthWriteEntries];
int gEntriesUsed = 0;
bool gReset = false;

int Bucket(int column, int row) { return (row & 7) * 8 + (column & 7); }

template <typename T>
void Append(T& sentinel, T* item) {
  item->prev = sentinel.prev;
  item->next = &sentinel;
  sentinel.prev->next = item;
  sentinel.prev = item;
}

template <typename T>
void Unlink(T* item) {
  item->prev->next = item->next;
  item->next->prev = item->prev;
  item->prev = item->next = item;
}

// Static sentinels start with null links, so a use before the first reset would follow a null
// pointer.
void EnsureReset() {
  if (!gReset) ResetBlockPolys();
}

// The float truncated toward zero, clamped into the int range first (a NaN counts as 0).
int TruncToInt(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483520.0f) return 2147483520;
  if (f <= -2147483648.0f) return -2147483647 - 1;
  return int(f);
}

// The shift rounds down: -1.0 lies in block -1 and 5000.0 in block 2, but -0.5 is truncated to 0
// first and lands in block 0.
int BlockOf(float f) { return TruncToInt(f) >> 11; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }

struct Region {
  float cy, yb;
  bool byRows;
  // Tests block (a, b): with rows walked, a is the column and b the row; else exchanged.
  void Test(int a, int b) const {
    const int c = (byRows ? a : b) & 63, r = (byRows ? b : a) & 63;
    const int h = gTerrainBlockMax ? gTerrainBlockMax[r * kTerrainBlocksPerSide + c] : 0;
    // Terrain lower than both the eye and the object's underside needs no mark; rising above
    // either of them is enough.
    if (cy < float(h) || yb < float(h)) AddDepthWriteBlock(c, r);
  }
  // Tests the blocks lo … hi (inclusive, upwards) of the line `line`; at most 64 of them.
  void Run(int line, int lo, int hi) const {
    for (int i = 0; lo + i <= hi && i < 64; ++i) Test(lo + i, line);
  }
};

// The depth-write region in the walk's axes: `a` runs along a line (columns when rows are walked),
// `b` across lines. a0/a1 and b0/b1 are the object's world extent, ca/cb the camera's.
void MarkRegion(const Region& region, float a0, float a1, float b0, float b1, float ca, float cb) {
  const int ba0 = BlockOf(a0), ba1 = BlockOf(a1), bb0 = BlockOf(b0), bb1 = BlockOf(b1);
  const int cba = BlockOf(ca), cbb = BlockOf(cb);
  if (ba0 <= cba && cba <= ba1) {
    for (int i = 0; bb0 + i <= bb1 && i < 64; ++i) region.Run(bb0 + i, ba0, ba1);
    return;
  }
  const bool lowSide = ba1 < cba;
  const float an = lowSide ? a1 : a0;
  const int rb = Clamp(cbb, bb0, bb1);
  auto lineRange = [&](int line, float at) {
    if (line == rb) {
      region.Run(line, ba0, ba1);
    } else {
      const int l = BlockOf(at);
      if (lowSide) region.Run(line, ba0, l);
      else region.Run(line, l, ba1);
    }
  };
  if (bb0 < cbb) {
    // bb0 < cbb implies b0 < cb, so the divisor is not zero. The near edge slides toward the eye
    // line by line: with a1 = 3000, b from 1000 to 5000 and the eye at 9000, 7000, s is 1 and the
    // first two lines end at 4048 and 6096, in blocks 1 and 2.
    const float s = (ca - an) / (cb - b0);
    float at = an + (float(bb0 + 1) * 2048.0f - b0) * s;
    for (int line = bb0, i = 0; line <= bb1 && line < cbb && i < 64; ++line, ++i) {
      lineRange(line, at);
      at += 2048.0f * s;
    }
  }
  if (bb1 >= cbb) {
    // When bb1 equals cbb the only line walked is rb, which ignores the slope, so 0 replaces a
    // division that could be by zero.
    const float s = bb1 > cbb ? (ca - an) / (cb - b1) : 0.0f;
    float at = an + (float(bb1) * 2048.0f - b1) * s;
    for (int line = bb1, i = 0; line >= bb0 && line >= cbb && i < 64; --line, ++i) {
      lineRange(line, at);
      at -= 2048.0f * s;
    }
  }
}

}  // namespace

void SetWalkAxisFlag(int yaw) {
  const int y = yaw & 2047;
  gViewAxisFlag = ((y > 256 && y < 768) || (y > 1280 && y < 1792)) ? 0 : 1;
}

void ResetBlockPolys() {
  for (auto& b : gBuckets) b.prev = b.next = &b;
  for (auto& b : gSetBuckets) b.prev = b.next = &b;
  gRecordsUsed = 0;
  gEntriesUsed = 0;
  gReset = true;
}

void AddDepthWriteBlock(int column, int row) {
  EnsureReset();
  const uint32_t key = uint32_t(row) + (uint32_t(column) << 16);
  DepthWriteEntry& sentinel = gSetBuckets[Bucket(column, row)];
  for (DepthWriteEntry* e = sentinel.next; e != &sentinel; e = e->next)
    if (e->key == key) return;
  if (gEntriesUsed >= kDepthWriteEntries) return;
  DepthWriteEntry* e = &gEntries[gEntriesUsed++];
  e->key = key;
  Append(sentinel, e);
}

int IsDepthWriteBlock(int column, int row) {
  EnsureReset();
  const uint32_t key = uint32_t(row) + (uint32_t(column) << 16);
  const DepthWriteEntry& sentinel = gSetBuckets[Bucket(column, row)];
  for (const DepthWriteEntry* e = sentinel.next; e != &sentinel; e = e->next)
    if (e->key == key) return 1;
  return 0;
}

void AttachPolysToBlocks(const Vector3& centre, float radius, RenderPoly* head, RenderPoly* tail) {
  EnsureReset();
  const float x0 = centre.x - radius, x1 = centre.x + radius;
  const float z0 = centre.z - radius, z1 = centre.z + radius;
  const float cx = gCameraToWorld.m[0][3], cy = gCameraToWorld.m[1][3], cz = gCameraToWorld.m[2][3];
  const bool byRows = gViewAxisFlag != 0;
  const Region region{cy, centre.y - radius, byRows};
  if (byRows) MarkRegion(region, x0, x1, z0, z1, cx, cz);
  else MarkRegion(region, z0, z1, x0, x1, cz, cx);

  int bx0 = BlockOf(x0), bx1 = BlockOf(x1), bz0 = BlockOf(z0), bz1 = BlockOf(z1);
  // A square wider than the world is taken as the world, each block once.
  if (int64_t(bx1) - bx0 >= 63) bx1 = bx0 + 63;
  if (int64_t(bz1) - bz0 >= 63) bz1 = bz0 + 63;
  // The ends are exclusive after wrapping: blocks 62 to 65 become c0 = 62, c1 = 2, and the walk
  // visits 62, 63, 0, 1.
  const int c0 = bx0 & 63, c1 = (bx1 + 1) & 63, r0 = bz0 & 63, r1 = (bz1 + 1) & 63;
  const bool wholeX = bx1 - bx0 == 63, wholeZ = bz1 - bz0 == 63;
  // Equal ends mean a full circle or an empty range. The do loops would walk 64 blocks for both,
  // so the empty one, as from a negative radius, leaves here.
  if ((c0 == c1 && !wholeX) || (r0 == r1 && !wholeZ)) return;
  int c = c0;
  do {
    int r = r0;
    do {
      if (gRecordsUsed >= kBlockPolyRecords) {
        DebugPrintf("Too much stuff\n");
        // Leaves the row loop only, so each later column tries once and reports again.
        break;
      }
      BlockPolyLink* link = &gRecords[gRecordsUsed++];
      link->key = (uint32_t(c) << 16) + uint32_t(r);
      link->firstColumn = c0;
      link->endColumn = c1;
      link->firstRow = r0;
      link->endRow = r1;
      // The list is shared, not copied: its head doubles as the object's identity, and its tail
      // must be a real polygon because TakeBlockPolys writes through it.
      link->head = head;
      link->tail = tail;
      Append(gBuckets[Bucket(c, r)], link);
      r = (r + 1) & 63;
    } while (r != r1);
    c = (c + 1) & 63;
  } while (c != c1);
}

void TakeBlockPolys(RenderPoly** headOut, RenderPoly** tailOut, int column, int row) {
  EnsureReset();
  const int c = column & 63, r = row & 63;
  const uint32_t key = (uint32_t(c) << 16) + uint32_t(r);
  RenderPoly* head = nullptr;
  RenderPoly* tail = nullptr;
  BlockPolyLink& sentinel = gBuckets[Bucket(c, r)];
  for (BlockPolyLink* link = sentinel.next; link != &sentinel;) {
    if (link->key != key) {
      link = link->next;
      continue;
    }
    // Objects A then B on the block yield B followed by A; the first one found supplies the final
    // tail.
    if (!tail) tail = link->tail;
    link->tail->next = head;
    head = link->head;
    RenderPoly* const object = link->head;
    const int fc = link->firstColumn, ec = link->endColumn, fr = link->firstRow, er = link->endRow;
    // Every block of the object's range gives up its record of this object.
    int cc = fc;
    do {
      int rr = fr;
      do {
        BlockPolyLink& s = gBuckets[Bucket(cc, rr)];
        const uint32_t k = (uint32_t(cc) << 16) + uint32_t(rr);
        for (BlockPolyLink* l = s.next; l != &s;) {
          BlockPolyLink* following = l->next;
          if (l->key == k && l->head == object) Unlink(l);
          l = following;
        }
        rr = (rr + 1) & 63;
      } while (rr != er);
      cc = (cc + 1) & 63;
    } while (cc != ec);
    // The walk starts over: the unlinking may have taken the record it stood on.
    link = sentinel.next;
  }
  *headOut = head;
  *tailOut = tail;
}
