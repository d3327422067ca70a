#pragma once
// The terrain block mesh of the software builds: for each terrain block the walk visits, the
// block's vertices on its 5 x 5 grid (those its cache tile's mesh flags ask for, the four
// corners always) and its 2 to 32 triangles, emitted nearest to the camera first. Blocks of a
// row share their edge columns, rows share their edge rows (through the row-edge buffers); where
// two blocks disagree about an edge vertex it is put on the straight line between the edge's
// end vertices, so no gap opens between them.
//
// Vertex mask bits (bit 31: the corners), grid row i (z) and column j (x):
//   i=0:  corner  4  1  5 corner
//   i=1:    23    2  6  3   10
//   i=2:    19   24  0 12    7
//   i=3:    22   20 18 14   11
//   i=4:  corner 17 13 16 corner
// Each triangle carries the 16-bit mask of the block's cells it covers (shade-table field) and
// its CacheTile (colour-table field), so that only those cells of the tile are composed.

#include <cstdint>

#include "render/render_poly.h"

struct CacheTile;

// The records a frame's terrain takes, rewound by the walk once per frame.
struct BlockMeshPools {
  RenderVertex* vertices = nullptr;
  int vertexCount = 0, vertexUsed = 0;
  RenderVertex** pointers = nullptr;
  int pointerCount = 0, pointerUsed = 0;
  float* uvs = nullptr;  // three (u, v) pairs per triangle
  int uvCount = 0, uvUsed = 0;
  RenderPoly* polys = nullptr;
  int polyCount = 0, polyUsed = 0;
  int dropped = 0;  // triangles (or vertices) the full pools refused this frame
};

// The block grid that carries over from one block of a row to the next.
struct BlockGrid {
  RenderVertex* g[5][5] = {};
};

constexpr uint32_t kBlockCorners = 0x80000000u;
constexpr uint32_t kBlockCentre = 0x1u;

// The mask bit of grid vertex (i, j) (kBlockCorners for a corner).
uint32_t BlockVertexBit(int i, int j);
// A mask repaired so that the emitter never uses a missing vertex: a region's inner midpoints
// and base quarters bring their base midpoint, a base quarter its inner midpoint, an inner-edge
// centre both inner midpoints, any region bit the centre; the paired bits of the quadrant
// centres made equal.
uint32_t RepairBlockMask(uint32_t mask);

// Builds block (column, row)'s grid from the previous block's right column, the top edge (five
// vertices of the block above, or null) and the top-right corner (or null), then emits its
// triangles into the pools (terrain flags, 0x4 for levels 0 and 1, 0x8 when depth, 0x400 when
// fog), the camera at (dx, dz) from the block centre, and saves the bottom edge into bottomOut.
// Returns the triangles' list head (nearest first) and sets *tail; null when none.
RenderPoly* BuildBlockMesh(BlockMeshPools* pools, BlockGrid* grid, RenderVertex* const* top,
                           RenderVertex* topRight, int level, int column, int row, float dx, float dz, bool fog,
                           bool depth, RenderVertex** bottomOut, RenderPoly** tail);
