/*
 * Turns one terrain block into a linked list of triangles, as fine as the mask of its cache tile
 * asks. The mask is first completed so that each split has the vertices it needs; then vertices
 * are made or taken over from the neighbours above and to the left, and triangles are emitted in
 * an order set by the camera's position. The grid carries its right column from one call to the
 * next, so the blocks of a row must come left to right with the same grid.
 */
#include "render/soft/block_mesh.h"

#include <cstdint>
#include <initializer_list>

#include "render/soft/surface_cache.h"
#include "render/terrain_grid.h"
#include "render/wave_tables.h"

namespace {

// Mask bit numbers of the grid (-1: a corner).
constexpr int kBitOf[5][5] = {
    {-1, 4, 1, 5, -1}, {23, 2, 6, 3, 10}, {19, 24, 0, 12, 7}, {22, 20, 18, 14, 11}, {-1, 17, 13, 16, -1}};

struct GridPos {
  int i, j;
};

// The four regions: Q0 ... Q8 as grid positions, the first of their six mask bits.
struct Region {
  // Q0 to Q4 run along an outer edge of the block, Q5 to Q7 lie halfway in and Q8 is the centre,
  // so one routine serves all four turns of the same triangle.
  GridPos q[9];
  // Counting up from this bit, the six stand for Q2, Q5, Q7, Q1, Q3 and Q6.
  int firstBit;
};
constexpr Region kRegionA = {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 2}}, 1};
constexpr Region kRegionB = {{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 3}, {2, 3}, {3, 3}, {2, 2}}, 7};
constexpr Region kRegionD = {{{4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {3, 3}, {3, 2}, {3, 1}, {2, 2}}, 13};
constexpr Region kRegionC = {{{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {3, 1}, {2, 1}, {1, 1}, {2, 2}}, 19};

bool Has(uint32_t m, int bit) { return (m >> bit) & 1u; }

// The cells of the block a triangle of grid positions covers with positive area: those with
// one of four inner sample points strictly inside it.
uint32_t CellMask(GridPos p, GridPos q, GridPos s) {
  auto side = [](GridPos a, GridPos b, float x, float z) {
    return (float(b.j - a.j)) * (z - float(a.i)) - (float(b.i - a.i)) * (x - float(a.j));
  };
  // The sign gives the winding, so both windings work; a triangle without area gets an empty mask.
  // The cell in row r, column c is bit 4 * r + c: corners (0, 0), (0, 2) and (1, 1) cover half of
  // two cells and give 3.
  const float area = side(p, q, float(s.j), float(s.i));
  uint32_t mask = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const float samples[4][2] = {{c + 0.25f, r + 0.5f}, {c + 0.75f, r + 0.5f}, {c + 0.5f, r + 0.25f}, {c + 0.5f, r + 0.75f}};
      for (const auto& t : samples) {
        const float e0 = side(p, q, t[0], t[1]), e1 = side(q, s, t[0], t[1]), e2 = side(s, p, t[0], t[1]);
        const bool inside = area < 0 ? (e0 < 0 && e1 < 0 && e2 < 0) : (e0 > 0 && e1 > 0 && e2 > 0);
        if (inside) {
          mask |= 1u << (4 * r + c);
          break;
        }
      }
    }
  }
  return mask;
}

class Emitter {
 public:
  Emitter(BlockMeshPools* pools, const BlockGrid& grid, CacheTile* tile, uint32_t flags, float extent)
      : pools_(pools), grid_(grid), tile_(tile), flags_(flags) {
    // Texture coordinates of the five grid lines, evenly spaced: an extent of 31.5 gives 0.15,
    // 7.9875, 15.825, 23.6625 and 31.5.
    lines_[0] = 0.15f;
    lines_[4] = extent;
    lines_[2] = (lines_[0] + lines_[4]) / 2.0f;
    lines_[1] = (lines_[0] + lines_[2]) / 2.0f;
    lines_[3] = (lines_[2] + lines_[4]) / 2.0f;
  }

  void Triangle(GridPos p, GridPos q, GridPos s) {
    RenderVertex* v[3] = {grid_.g[p.i][p.j], grid_.g[q.i][q.j], grid_.g[s.i][s.j]};
    if (!v[0] || !v[1] || !v[2] || pools_->polyUsed >= pools_->polyCount ||
        pools_->pointerUsed + 3 > pools_->pointerCount || pools_->uvUsed >= pools_->uvCount) {
      ++pools_->dropped;
      return;
    }
    RenderPoly* poly = &pools_->polys[pools_->polyUsed++];
    RenderVertex** pointers = &pools_->pointers[pools_->pointerUsed];
    pools_->pointerUsed += 3;
    float* uv = &pools_->uvs[6 * pools_->uvUsed++];
    const GridPos at[3] = {p, q, s};
    for (int k = 0; k < 3; ++k) {
      pointers[k] = v[k];
      uv[2 * k] = lines_[at[k].j];
      uv[2 * k + 1] = lines_[at[k].i];
    }
    *poly = RenderPoly{};
    poly->vertexCount = 3;
    poly->vertices = pointers;
    poly->flags = flags_;
    poly->vertexData = uv;
    poly->texture = tile_ ? &tile_->texture : nullptr;
    // Neither field holds a table here: one carries the tile, the other the cell mask as a number,
    // so both have to be cast back before use.
    poly->colourTable = reinterpret_cast<const uint8_t*>(tile_);
    poly->shadeTable = reinterpret_cast<const uint8_t*>(uintptr_t(CellMask(p, q, s)));
    if (tail_) tail_->next = poly;
    else head_ = poly;
    tail_ = poly;
  }

  // One region, the part on the camera's side of each splitting line first.
  void EmitRegion(const Region& r, uint32_t m, float a, float b) {
    const GridPos* Q = r.q;
    const int f = r.firstBit;
    const bool m0 = Has(m, f), m1 = Has(m, f + 1), m2 = Has(m, f + 2), m3 = Has(m, f + 3), m4 = Has(m, f + 4),
               m5 = Has(m, f + 5);
    // A finer bit under a clear coarser one is not looked at, which is why RepairBlockMask fills
    // in the coarser ones beforehand.
    if (!m0) {
      Triangle(Q[0], Q[8], Q[4]);
      return;
    }
    // b1 is the distance in from the outer edge; the cuts from Q2 to Q5 and from Q2 to Q7 are the
    // lines -a = b1 and a = b1. For a = -200, b = -1500, b1 is -476 and the triangles on the edge
    // come first in both halves.
    const float b1 = b + 1024.0f;
    auto left = [&] {
      if (!m1) {
        Triangle(Q[0], Q[8], Q[2]);
        return;
      }
      auto l1 = [&] {
        if (m3) {
          Triangle(Q[0], Q[5], Q[1]);
          Triangle(Q[1], Q[5], Q[2]);
        } else {
          Triangle(Q[0], Q[5], Q[2]);
        }
      };
      auto l2 = [&] {
        if (m5) {
          Triangle(Q[2], Q[5], Q[6]);
          Triangle(Q[6], Q[5], Q[8]);
        } else {
          Triangle(Q[2], Q[5], Q[8]);
        }
      };
      if (-a < b1) {
        l2();
        l1();
      } else {
        l1();
        l2();
      }
    };
    auto right = [&] {
      if (!m2) {
        Triangle(Q[2], Q[8], Q[4]);
        return;
      }
      auto r1 = [&] {
        if (m4) {
          Triangle(Q[2], Q[7], Q[3]);
          Triangle(Q[3], Q[7], Q[4]);
        } else {
          Triangle(Q[2], Q[7], Q[4]);
        }
      };
      auto r2 = [&] {
        if (m5) {
          Triangle(Q[2], Q[6], Q[7]);
          Triangle(Q[6], Q[8], Q[7]);
        } else {
          Triangle(Q[2], Q[8], Q[7]);
        }
      };
      if (a < b1) {
        r2();
        r1();
      } else {
        r1();
        r2();
      }
    };
    if (a <= 0.0f) {
      left();
      right();
    } else {
      right();
      left();
    }
  }

  RenderPoly* head() const { return head_; }
  RenderPoly* tail() const { return tail_; }

 private:
  BlockMeshPools* pools_;
  const BlockGrid& grid_;
  CacheTile* tile_;
  uint32_t flags_;
  float lines_[5];
  RenderPoly* head_ = nullptr;
  RenderPoly* tail_ = nullptr;
};

float CellHeight(int p, int q, float x, float z) {
  if (!gTerrainGrid) return 0.0f;
  const TerrainCell& cell = gTerrainGrid[TerrainCellIndex(q, p)];
  int h = cell.height;
  if (cell.flags & kCellWater) {
    h += WaterWaveHeight(x, z);
  } else if (cell.flags & kCellSwell) {
    h += SwellWaveHeight(x, z);
  }
  return float(h);
}

}  // namespace

uint32_t BlockVertexBit(int i, int j) {
  if (i < 0 || i > 4 || j < 0 || j > 4) return 0;
  return kBitOf[i][j] < 0 ? kBlockCorners : 1u << kBitOf[i][j];
}

uint32_t RepairBlockMask(uint32_t m) {
  // Each inner diagonal point is used by two regions and has a bit in both. With just one set, the
  // other region would ignore the split, or a region would ask for a vertex that was not made.
  constexpr int kPairs[4][2] = {{2, 21}, {3, 8}, {14, 9}, {20, 15}};
  // A pair can wake a region the loop has already passed, hence the repeats: bit 4 alone brings 2
  // and 1, then 21, and on the next pass 19.
  for (int pass = 0; pass < 4; ++pass) {
    for (int f : {1, 7, 13, 19}) {
      if (Has(m, f + 3)) m |= 1u << (f + 1);
      if (Has(m, f + 4)) m |= 1u << (f + 2);
      if (Has(m, f + 5)) m |= (1u << (f + 1)) | (1u << (f + 2));
      if (m & (0x3Eu << f)) m |= 1u << f;
    }
    for (const auto& p : kPairs)
      if (Has(m, p[0]) || Has(m, p[1])) m |= (1u << p[0]) | (1u << p[1]);
  }
  if (m & 0x1FFFFFEu) m |= kBlockCentre;
  return m | kBlockCorners;
}

RenderPoly* BuildBlockMesh(BlockMeshPools* pools, BlockGrid* grid, RenderVertex* const* top,
                           RenderVertex* topRight, int level, int column, int row, float dx, float dz, bool fog,
                           bool depth, RenderVertex** bottomOut, RenderPoly** tail) {
  *tail = nullptr;
  auto& G = grid->g;
  const float x0 = float(column) * 2048.0f, z0 = float(row) * 2048.0f;
  // Cell indices wrap with the 64-block world while x0 and z0 do not: column -1 reads cells from
  // 252 on but stands at x = -2048.
  const int cc = 4 * (((column % 64) + 64) % 64), cr = 4 * (((row % 64) + 64) % 64);
  if (level < 0 || level > 3) level = 0;

  for (int i = 0; i < 5; ++i) {
    G[i][0] = G[i][4];
    for (int j = 1; j < 5; ++j) G[i][j] = nullptr;
  }
  if (top)
    for (int j = 0; j < 5; ++j) G[0][j] = top[j];
  if (topRight) G[0][4] = topRight;

  // A block the pools cannot hold whole is dropped; the next one starts its own left edge.
  if (pools->vertexUsed + 25 > pools->vertexCount || pools->polyUsed + 32 > pools->polyCount ||
      pools->pointerUsed + 96 > pools->pointerCount || pools->uvUsed + 32 > pools->uvCount) {
    ++pools->dropped;
    for (int i = 0; i < 5; ++i) G[i][4] = nullptr;
    for (int j = 0; j < 5; ++j) bottomOut[j] = nullptr;
    return nullptr;
  }
  CacheTile* tile = FindCacheTile(cc, cr, level);
  const uint32_t M = RepairBlockMask((tile ? tile->meshFlags : 0) | kBlockCorners);
  auto make = [&](int i, int j) {
    RenderVertex* v = &pools->vertices[pools->vertexUsed++];
    v->x = x0 + 512.0f * float(j);
    v->z = z0 + 512.0f * float(i);
    return v;
  };
  auto height = [&](int i, int j) { return CellHeight(cr + i, cc + j, x0 + 512.0f * float(j), z0 + 512.0f * float(i)); };

  // The top edge: a vertex only one of the two blocks uses goes on the straight line.
  bool straight[5] = {};
  // The midpoint before the quarters.
  auto topEdge = [&](int j) {
    // A vertex missing above must lie on the neighbour's straight edge or a gap would show; one
    // that only the neighbour uses is flattened through the shared pointer, which also moves the
    // triangles already built there.
    const bool wanted = M & BlockVertexBit(0, j);
    RenderVertex*& v = G[0][j];
    if (!v && wanted) {
      v = make(0, j);
      straight[j] = top != nullptr;
    } else if (v && !wanted) {
      straight[j] = true;
    }
  };
  topEdge(2);
  topEdge(1);
  topEdge(3);
  if (!G[0][0]) {
    G[0][0] = make(0, 0);
    G[0][0]->y = height(0, 0);
    // A missing corner means there is no complete edge above to match, so this one follows the
    // terrain.
    straight[1] = straight[2] = straight[3] = false;
  }
  if (!G[0][4]) {
    G[0][4] = make(0, 4);
    G[0][4]->y = height(0, 4);
    straight[1] = straight[2] = straight[3] = false;
  }
  // The midpoint goes first because straight quarters lie halfway to it: corners at 100 and 300
  // give 200, then 150 and 250.
  if (G[0][2]) G[0][2]->y = straight[2] ? (G[0][0]->y + G[0][4]->y) / 2.0f : height(0, 2);
  if (G[0][1]) G[0][1]->y = straight[1] && G[0][2] ? (G[0][2]->y + G[0][0]->y) / 2.0f : height(0, 1);
  if (G[0][3]) G[0][3]->y = straight[3] && G[0][2] ? (G[0][2]->y + G[0][4]->y) / 2.0f : height(0, 3);

  // The left edge likewise.
  bool left[5] = {};
  auto leftEdge = [&](int i) {
    const bool wanted = M & BlockVertexBit(i, 0);
    RenderVertex*& v = G[i][0];
    if (!v && wanted) {
      v = make(i, 0);
      left[i] = true;
    } else if (v && !wanted) {
      left[i] = true;
    }
  };
  leftEdge(2);
  leftEdge(1);
  leftEdge(3);
  // leftEdge assumes a left neighbour; a missing lower corner shows there is none and undoes that.
  if (!G[4][0]) {
    G[4][0] = make(4, 0);
    G[4][0]->y = height(4, 0);
    left[1] = left[2] = left[3] = false;
  }
  if (G[2][0]) G[2][0]->y = left[2] ? (G[4][0]->y + G[0][0]->y) / 2.0f : height(2, 0);
  if (G[1][0]) G[1][0]->y = left[1] && G[2][0] ? (G[2][0]->y + G[0][0]->y) / 2.0f : height(1, 0);
  if (G[3][0]) G[3][0]->y = left[3] && G[2][0] ? (G[4][0]->y + G[2][0]->y) / 2.0f : height(3, 0);

  // Vertices on the right and bottom edges get terrain height for now; a later neighbour may still
  // flatten them.
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      if (M & BlockVertexBit(i, j)) {
        G[i][j] = make(i, j);
        G[i][j]->y = height(i, j);
      } else {
        G[i][j] = nullptr;
      }
    }
  }

  uint32_t flags = (level >= 2 ? 0x40000001u : 0x40000005u) | (depth ? kPolyDepthWrite : 0u) | (fog ? kSoftFog : 0u);
  Emitter e(pools, *grid, tile, flags, gCachePools[level].chains ? gCachePools[level].extent : 31.5f);
  if (!(M & kBlockCentre)) {
    e.Triangle({0, 0}, {4, 0}, {0, 4});
    e.Triangle({0, 4}, {4, 0}, {4, 4});
  } else {
    const Region* order[4];
    // The region facing the camera leads and the opposite one comes last: dx = 300, dz = -900
    // gives A, B, C, D.
    if (dz <= dx && dz <= -dx) {
      order[0] = &kRegionA, order[1] = &kRegionB, order[2] = &kRegionC, order[3] = &kRegionD;
    } else if (dz <= dx) {
      order[0] = &kRegionB, order[1] = &kRegionA, order[2] = &kRegionD, order[3] = &kRegionC;
    } else if (dz <= -dx) {
      order[0] = &kRegionC, order[1] = &kRegionA, order[2] = &kRegionD, order[3] = &kRegionB;
    } else {
      order[0] = &kRegionD, order[1] = &kRegionB, order[2] = &kRegionC, order[3] = &kRegionA;
    }
    for (const Region* r : order) {
      // Turns the camera offset into the region's own frame, a from Q0 toward Q4 and b from the
      // edge toward the centre: dx = 900, dz = 200 becomes a = 200, b = -900 for kRegionB.
      float a = dx, b = dz;
      if (r == &kRegionB) a = dz, b = -dx;
      if (r == &kRegionD) a = -dx, b = -dz;
      if (r == &kRegionC) a = -dz, b = dx;
      e.EmitRegion(*r, M, a, b);
    }
  }
  for (int j = 0; j < 5; ++j) bottomOut[j] = G[4][j];
  *tail = e.tail();
  return e.head();
}
