/*
 * Turns the ground in view into one draw-ordered polygon list. The view outline becomes edges
 * measured in blocks of 2048 units, and stepping along them row by row gives the span of blocks to
 * mesh. The finished meshes are clipped, projected and culled, their surface tiles are built, and
 * the blocks are joined far to near with the polygons hung on them. The storage is in
 * gSoftTerrainPools, which must be allocated first and rewound before each walk, so a returned
 * list lasts only until the next rewind.
 */
#include "render/soft/terrain_walk.h"

#include <cmath>
#include <initializer_list>

#include "app/core/detail_settings.h"
#include "render/soft/block_buckets.h"
#include "render/soft/block_mesh.h"
#include "render/soft/soft_frame.h"
#include "render/soft/soft_pipeline.h"
#include "render/soft/surface_cache.h"
#include "render/soft/terrain_marks.h"
#include "render/soft/tile_builders.h"
#include "render/terrain_footprint.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"

SoftTerrainPools gSoftTerrainPools;
TerrainWalkStats gTerrainWalkStats;

namespace {

constexpr float kBlockSize = 2048.0f;
// Coordinates are held to ±2^30 units (±2^19 blocks), so that every block index is an int.
constexpr float kCoordinateLimit = 1073741824.0f;

float Held(float v) {
  if (!(v > -kCoordinateLimit)) return -kCoordinateLimit;  // NaN too
  return v < kCoordinateLimit ? v : kCoordinateLimit;
}

int Floor(float v) { return int(std::floor(v)); }

ClipPools WalkClipPools() {
  SoftTerrainPools& p = gSoftTerrainPools;
  return ClipPools{&p.polys, &p.vertices, &p.vertexPointers, &p.uvs, nullptr, nullptr};
}

}  // namespace

// Returns 0 at the first failure and leaves the pools already made for FreeSoftTerrainPools.
// Freeing first lets a repeated call start over without losing old storage.
int AllocSoftTerrainPools() {
  SoftTerrainPools& p = gSoftTerrainPools;
  FreeSoftTerrainPools();
  if (!p.vertices.Allocate(kWalkVertices, "walk vertices")) return 0;
  if (!p.vertexPointers.Allocate(kWalkVertexPointers, "walk vertex pointers")) return 0;
  if (!p.uvs.Allocate(6 * kWalkTriangles, "walk texture pairs")) return 0;
  if (!p.polys.Allocate(kWalkTriangles, "walk polygons")) return 0;
  // Five vertex pointers for each block of a row; Row fills one array while it reads the row
  // before from the other.
  p.rowEdgesA = static_cast<RenderVertex**>(MemAlloc(sizeof(RenderVertex*) * 5 * kWalkColumns));
  if (!p.rowEdgesA) return 0;
  p.rowEdgesB = static_cast<RenderVertex**>(MemAlloc(sizeof(RenderVertex*) * 5 * kWalkColumns));
  if (!p.rowEdgesB) return 0;
  if (!p.blocks.Allocate(kWalkBlocks, "walk blocks")) return 0;
  return 1;
}

void FreeSoftTerrainPools() {
  SoftTerrainPools& p = gSoftTerrainPools;
  p.vertices.Free();
  p.vertexPointers.Free();
  p.uvs.Free();
  p.polys.Free();
  if (p.rowEdgesA) MemFree(p.rowEdgesA);
  if (p.rowEdgesB) MemFree(p.rowEdgesB);
  p.rowEdgesA = p.rowEdgesB = nullptr;
  p.blocks.Free();
}

void RewindSoftTerrainPools() {
  SoftTerrainPools& p = gSoftTerrainPools;
  p.vertices.Rewind();
  p.vertexPointers.Rewind();
  p.uvs.Rewind();
  p.polys.Rewind();
  p.blocks.Rewind();
}

// Writes the edge in block units from lower to higher z, or returns 0 and leaves it untouched when
// both ends lie in one row. Differing rows mean differing z, so the slope cannot divide by zero.
// From x 2048, z 1024 to x 6144, z 9216 the edge starts at x 1, z 0.5, ends in row 4 and has slope
// 2 / 4 = 0.5.
int BlockEdgeSetup(BlockEdge* edge, const Vector3& p, const Vector3& q) {
  const float zp = Held(p.z) / kBlockSize, zq = Held(q.z) / kBlockSize;
  const float xp = Held(p.x) / kBlockSize, xq = Held(q.x) / kBlockSize;
  if (Floor(zp) == Floor(zq)) return 0;
  const bool pFirst = zp < zq;
  const float sz = pFirst ? zp : zq, ez = pFirst ? zq : zp;
  const float sx = pFirst ? xp : xq, ex = pFirst ? xq : xp;
  edge->startZ = sz;
  edge->endRow = Floor(ez);
  edge->x = sx;
  edge->endX = ex;
  edge->slope = (ex - sx) / (ez - sz);
  return 1;
}

// Keeps the outline edges that cross a row boundary; the slot of a rejected edge is used by the
// next. They are sorted by startZ because ScanTerrainCells starts with the first two and takes the
// others in order.
int ViewPolygonToGrid(BlockEdge edges[8], const ViewPyramid& pyramid) {
  int ends[kMaxGridEdges][2];
  const int outline = ViewOutlineEdges(pyramid, ends);
  int count = 0;
  for (int i = 0; i < outline; ++i)
    if (BlockEdgeSetup(&edges[count], pyramid.points[ends[i][0]], pyramid.points[ends[i][1]])) ++count;
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = 0; j + 1 < count - i; ++j) {
      if (edges[j].startZ > edges[j + 1].startZ) {
        const BlockEdge t = edges[j];
        edges[j] = edges[j + 1];
        edges[j + 1] = t;
      }
    }
  }
  return count;
}

// Picks the mesh level by the distance to the block's centre, with steps at 3072, 6144 and 12288
// units, squared below. Seen from (0, 0), column 2 of row 0 has its centre at (5120, 1024), which
// gives 27262976 and level 1. One corner beyond the range sets fog for the whole block.
int BlockLod(int32_t* fog, int column, int row, float cx, float cz, float rangeSquared) {
  const float ex = float(column) * kBlockSize - cx, ez = float(row) * kBlockSize - cz;
  *fog = 0;
  for (float a : {0.0f, kBlockSize}) {
    for (float b : {0.0f, kBlockSize}) {
      if ((ex + a) * (ex + a) + (ez + b) * (ez + b) > rangeSquared) *fog = 1;
    }
  }
  const float d2 = (ex + 1024.0f) * (ex + 1024.0f) + (ez + 1024.0f) * (ez + 1024.0f);
  if (d2 < 9437184.0f) return 0;
  if (d2 < 37748736.0f) return 1;
  if (d2 < 150994944.0f) return 2;
  return 3;
}

namespace {

// Appends a block's list to the joined list.
struct Joiner {
  RenderPoly* head = nullptr;
  RenderPoly* tail = nullptr;
  // Joins without walking the list, which needs b.tail to be the block's true last polygon. The
  // end of the joined list is set once, by JoinTerrainBlocks.
  void Add(const TerrainBlockRecord& b) {
    if (!b.head) return;
    if (tail) tail->next = b.head;
    else head = b.head;
    tail = b.tail;
  }
};

// Appends the polygons hung on this block behind its ground, so they come later in the list.
void Take(TerrainBlockRecord& b) {
  RenderPoly* head = nullptr;
  RenderPoly* tail = nullptr;
  TakeBlockPolys(&head, &tail, b.column, b.row);
  if (!head) return;
  if (!b.head) {
    b.head = head;
  } else {
    b.tail->next = head;
  }
  b.tail = tail;
}

}  // namespace

// Takes the hung polygons from the nearest blocks outwards, then links the blocks far to near on
// each side of the viewpoint. byRows chooses whether rows or columns are kept together.
RenderPoly* JoinTerrainBlocks(TerrainBlockRecord records[], int count, const WalkRowTable& rows, int xl, int xr,
                              int cbx, int cbz, bool byRows) {
  Joiner out;
  if (count <= 0) return nullptr;
  if (byRows) {
    const int j0 = rows.firstRow, jl = rows.firstRow + rows.count - 1;
    auto takeRow = [&](int j) {
      const int r = j - rows.firstRow;
      for (int s = rows.lastSlot[r]; s >= rows.firstSlot[r]; --s) Take(records[s]);
    };
    auto joinRow = [&](int j) {
      const int r = j - rows.firstRow;
      for (int s = rows.firstSlot[r]; s <= rows.lastSlot[r]; ++s) out.Add(records[s]);
    };
    if (j0 >= cbz) {
      for (int j = j0; j <= jl; ++j) takeRow(j);
      for (int j = jl; j >= j0; --j) joinRow(j);
    } else if (jl <= cbz) {
      for (int j = jl; j >= j0; --j) takeRow(j);
      for (int j = j0; j <= jl; ++j) joinRow(j);
    } else {
      // With the viewpoint in row 5 and rows 3 to 8, the takes go 5, 6, 7, 8, 4, 3 and the joins
      // 3, 4, 8, 7, 6, 5.
      for (int j = cbz; j <= jl; ++j) takeRow(j);
      for (int j = cbz - 1; j >= j0; --j) takeRow(j);
      for (int j = j0; j <= cbz - 1; ++j) joinRow(j);
      for (int j = jl; j >= cbz; --j) joinRow(j);
    }
  } else {
    TerrainBlockRecord* heads[kWalkColumns] = {};
    TerrainBlockRecord* tails[kWalkColumns] = {};
    for (int i = 0; i < count; ++i) {
      TerrainBlockRecord& b = records[i];
      const int c = b.column - xl;
      if (c < 0 || c >= kWalkColumns) continue;
      b.columnPrev = b.columnNext = nullptr;
      // Records arrive in rising row order. Rows past the viewpoint's go in front and the others
      // behind, so rows 3 to 8 around row 5 end as 8, 7, 6, 3, 4, 5, far to near on both sides.
      if (b.row > cbz) {
        b.columnNext = heads[c];
        if (heads[c]) heads[c]->columnPrev = &b;
        else tails[c] = &b;
        heads[c] = &b;
      } else {
        b.columnPrev = tails[c];
        if (tails[c]) tails[c]->columnNext = &b;
        else heads[c] = &b;
        tails[c] = &b;
      }
    }
    auto takeColumn = [&](int x) {
      for (TerrainBlockRecord* b = tails[x - xl]; b; b = b->columnPrev) Take(*b);
    };
    auto joinColumn = [&](int x) {
      for (TerrainBlockRecord* b = heads[x - xl]; b; b = b->columnNext) out.Add(*b);
    };
    if (xl >= cbx) {
      for (int x = xl; x <= xr; ++x) takeColumn(x);
      for (int x = xr; x >= xl; --x) joinColumn(x);
    } else if (xr <= cbx) {
      for (int x = xr; x >= xl; --x) takeColumn(x);
      for (int x = xl; x <= xr; ++x) joinColumn(x);
    } else {
      for (int x = cbx; x <= xr; ++x) takeColumn(x);
      for (int x = cbx - 1; x >= xl; --x) takeColumn(x);
      for (int x = xl; x <= cbx - 1; ++x) joinColumn(x);
      for (int x = xr; x >= cbx; --x) joinColumn(x);
    }
  }
  if (out.tail) out.tail->next = nullptr;
  return out.head;
}

// Terrain polygons carry their cache tile in colourTable and, in shadeTable, a bit set of cells
// instead of a pointer. Other polygons use these fields differently and are skipped.
void PrepareBlockTiles(RenderPoly* list) {
  const double start = SoftSeconds();
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyTerrain)) continue;
    auto* tile = const_cast<CacheTile*>(reinterpret_cast<const CacheTile*>(poly->colourTable));
    if (!tile) continue;
    const uint32_t cells = uint32_t(reinterpret_cast<uintptr_t>(poly->shadeTable)) & kAllCells;
    const uint32_t built = BuildCacheTile(tile, cells);
    if (built) DrawTerrainDecal(tile, built);
  }
  gSoftFrameTimes.tiles += SoftSeconds() - start;
}

namespace {

// One active edge of the walk.
struct ActiveEdge {
  BlockEdge* edge = nullptr;
  // Where the edge enters the current row; edge->x is where it leaves it.
  float previousX = 0.0f;
};

// Moves the edge's x on to the first row boundary: from x 1 at z 0.5 with slope 0.5 it becomes 1 +
// 0.5 * 0.5 = 1.25. The edge is changed in place, so an edge array serves one walk only.
void StartEdge(ActiveEdge* a, BlockEdge* e) {
  a->edge = e;
  if (!e) return;
  a->previousX = e->x;
  e->x += (float(Floor(e->startZ) + 1) - e->startZ) * e->slope;
}

class Walk {
 public:
  Walk(float cx, float cz) : cx_(cx), cz_(cz), cbx_(Floor(cx / kBlockSize)), cbz_(Floor(cz / kBlockSize)) {
    const float range = float(*GetViewDistance() - 1500);
    range2_ = range * range;
  }

  // Reserves and builds the row's blocks; false (nothing taken) when the tables cannot hold it.
  bool Row(int j, int first, int last) {
    SoftTerrainPools& p = gSoftTerrainPools;
    const int n = last - first + 1;
    const int xl = rows_.count ? (first < xl_ ? first : xl_) : first;
    const int xr = rows_.count ? (last > xr_ ? last : xr_) : last;
    // The limits are checked before anything is taken, so a refused row leaves the earlier rows
    // fit for Finish.
    if (n < 1 || rows_.count >= kWalkRows || n > kWalkColumns || xr - xl + 1 > kWalkColumns ||
        p.blocks.Room() < std::size_t(n)) {
      gTerrainWalkStats.stoppedRows = 1;
      return false;
    }
    if (!rows_.count) rows_.firstRow = j;
    xl_ = xl;
    xr_ = xr;
    TerrainBlockRecord* records = p.blocks.Take(std::size_t(n));
    const int slot0 = int(records - p.blocks.start);
    rows_.firstSlot[rows_.count] = slot0;
    rows_.lastSlot[rows_.count] = slot0 + n - 1;
    ++rows_.count;
    ++gTerrainWalkStats.rows;

    BlockMeshPools mesh = MeshPools();
    BlockGrid& grid = grid_;
    // The grid is carried along the row; column 4 is cleared so that the first block does not join
    // on to the last block of the row before.
    for (int i = 0; i < 5; ++i) grid.g[i][4] = nullptr;
    RenderVertex** previous = previousEdges_;
    RenderVertex** current = previous == p.rowEdgesA ? p.rowEdgesB : p.rowEdgesA;
    int low = slot0, high = slot0 + n - 1;
    for (int k = first; k <= last; ++k) {
      RenderVertex* const* top = EdgeEntry(previous, k);
      RenderVertex* const* right = EdgeEntry(previous, k + 1);
      int32_t fog = 0;
      const int level = BlockLod(&fog, k, j, cx_, cz_, range2_);
      const bool depth = IsDepthWriteBlock(k, j) != 0;
      RenderPoly* tail = nullptr;
      RenderPoly* head = BuildBlockMesh(&mesh, &grid, top, right ? right[0] : nullptr, level, k, j,
                                        cx_ - (float(k) * kBlockSize + 1024.0f),
                                        cz_ - (float(j) * kBlockSize + 1024.0f), fog != 0, depth,
                                        &current[5 * (k - first)], &tail);
      if (tail) tail->next = nullptr;
      // Blocks left of the viewpoint's column fill the slots from the front, the others from the
      // back. With columns 3 to 8 and the viewpoint in 5 the slots hold 3, 4, 8, 7, 6, 5, far to
      // near on both sides.
      TerrainBlockRecord& b = records[(k < cbx_ ? low++ : high--) - slot0];
      b = TerrainBlockRecord{};
      b.column = k;
      b.row = j;
      b.fog = fog;
      b.head = head;
      b.tail = tail;
    }
    Commit(mesh);
    previousEdges_ = current;
    previousFirst_ = first;
    previousLast_ = last;
    return true;
  }

  RenderPoly* Finish(const Matrix34& m) {
    SoftTerrainPools& p = gSoftTerrainPools;
    const int count = int(p.blocks.Used());
    gTerrainWalkStats.blocks = count;
    RenderVertex* const meshEnd = p.vertices.current;
    soft::TransformVertices(m, p.vertices.start, meshEnd, p.vertices.start);
    const float far = float(*GetViewDistance() + 512);
    const ClipPools pools = WalkClipPools();
    TerrainBlockRecord* records = p.blocks.start;
    for (int i = 0; i < count; ++i) records[i].head = soft::ClipTerrainPolysZ(records[i].head, kNearPlaneZ, far, pools);
    const ViewProjection& view = gViewProjection;
    // The range runs to the pool's present end, not meshEnd, to take in the vertices added by the
    // depth clip, which are already in camera space.
    soft::ProjectPoints(p.vertices.start, p.vertices.current, view.centreX, view.centreY, view.scale, view.aspect);
    for (int i = 0; i < count; ++i) {
      TerrainBlockRecord& b = records[i];
      soft::ScaleUVsByW(b.head);
      b.head = soft::CullBackFacesScreen(b.head);
      // Clipping and culling have changed the list since Row set the tail; the viewport clip
      // supplies the new one that joining relies on.
      b.tail = nullptr;
      soft::ClipPolysToViewport(&b.head, &b.tail, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                                view.bottom - 1.0f, pools);
      PrepareBlockTiles(b.head);
    }
    return JoinTerrainBlocks(records, count, rows_, xl_, xr_, cbx_, cbz_, gViewAxisFlag != 0);
  }

  int cbx() const { return cbx_; }

 private:
  RenderVertex* const* EdgeEntry(RenderVertex** edges, int m) const {
    if (!edges || m < previousFirst_ || m > previousLast_) return nullptr;
    return &edges[5 * (m - previousFirst_)];
  }

  static BlockMeshPools MeshPools() {
    SoftTerrainPools& p = gSoftTerrainPools;
    BlockMeshPools m;
    m.vertices = p.vertices.current;
    m.vertexCount = int(p.vertices.Room());
    m.pointers = p.vertexPointers.current;
    m.pointerCount = int(p.vertexPointers.Room());
    m.uvs = p.uvs.current;
    // Counted in triangles of 6 values, which Commit turns back into single values.
    m.uvCount = int(p.uvs.Room() / 6);
    m.polys = p.polys.current;
    m.polyCount = int(p.polys.Room());
    return m;
  }

  static void Commit(const BlockMeshPools& m) {
    SoftTerrainPools& p = gSoftTerrainPools;
    p.vertices.current += m.vertexUsed;
    p.vertexPointers.current += m.pointerUsed;
    p.uvs.current += 6 * m.uvUsed;
    p.polys.current += m.polyUsed;
    gTerrainWalkStats.droppedMeshes += m.dropped;
  }

  float cx_, cz_;
  int cbx_, cbz_;
  float range2_ = 0.0f;
  WalkRowTable rows_;
  int xl_ = 0, xr_ = 0;
  BlockGrid grid_;
  RenderVertex** previousEdges_ = nullptr;
  int previousFirst_ = 1, previousLast_ = -1;
};

}  // namespace

// Two active edges, left and right, step one row at a time, and the columns between them go to
// Row. The edges must be sorted by startZ.
RenderPoly* ScanTerrainCells(const Matrix34& viewMatrix, BlockEdge edges[], int count, float cx, float cz) {
  gTerrainWalkStats = TerrainWalkStats{};
  const double start = SoftSeconds(), tiles = gSoftFrameTimes.tiles;
  struct Timed {
    double start, tiles;
    // Runs on every return, and takes off the tile time PrepareBlockTiles added meanwhile, so that
    // it is not counted twice.
    ~Timed() { gSoftFrameTimes.walk += SoftSeconds() - start - (gSoftFrameTimes.tiles - tiles); }
  } timed{start, tiles};
  if (count < 2 || !gSoftTerrainPools.blocks.start || !gSoftTerrainPools.rowEdgesA) return nullptr;
  cx = Held(cx);
  cz = Held(cz);
  Walk walk(cx, cz);

  ActiveEdge a, b;
  StartEdge(&a, &edges[0]);
  StartEdge(&b, &edges[1]);
  int next = 2;
  ActiveEdge right = a, left = b;
  if (b.edge->x > a.edge->x) {
    right = b;
    left = a;
  }
  int j = Floor(right.edge->startZ);
  bool stopped = false;
  while (right.edge && left.edge) {
    if (left.edge->x > right.edge->x) {
      const ActiveEdge t = left;
      left = right;
      right = t;
    }
    // The outer of the entry and exit x is used, so that a slanted edge covers the blocks it
    // touches: a left edge going from 2.3 to 1.9 starts the row at column 1.
    const float lo = left.previousX < left.edge->x ? left.previousX : left.edge->x;
    const float hi = right.previousX > right.edge->x ? right.previousX : right.edge->x;
    if (!walk.Row(j, Floor(lo), Floor(hi))) {
      stopped = true;
      break;
    }
    for (ActiveEdge* e : {&right, &left}) {
      BlockEdge* edge = e->edge;
      // The edge ends by the next row, so its successor takes over now. previousX becomes the
      // outer of the old edge's x and its end, and is set after StartEdge, which writes it too.
      if (edge->endRow < j + 2) {
        const bool isRight = e == &right;
        const float end = isRight ? (edge->x > edge->endX ? edge->x : edge->endX)
                                  : (edge->x < edge->endX ? edge->x : edge->endX);
        if (next < count) {
          StartEdge(e, &edges[next++]);
        } else {
          e->edge = nullptr;
        }
        e->previousX = end;
      } else {
        e->previousX = edge->x;
        edge->x += edge->slope;
      }
    }
    ++j;
  }
  // When a side has run out of edges, row j is still to be built, between the last x of the two
  // sides: edges ending in row 4 leave the loop after row 3. After a refused row it is skipped,
  // since the row table holds consecutive rows.
  if (!stopped) {
    const float lo = left.previousX < right.previousX ? left.previousX : right.previousX;
    const float hi = left.previousX < right.previousX ? right.previousX : left.previousX;
    walk.Row(j, Floor(lo), Floor(hi));
  }
  return walk.Finish(viewMatrix);
}
