#pragma once
// The terrain walk of the software builds: once a frame, after every object has hung its screen
// polygons on the terrain blocks, the walk finds the blocks (2048 × 2048 units) that the ground
// outline of the view covers, row by row, builds each block's mesh at a level of detail chosen
// by its distance, runs the whole terrain through the polygon stages, has the cache tiles compose
// the cells the polygons show, and joins everything into one list far to near, each block's
// terrain followed by the objects taken from that block's bucket.
//
// Everything a frame takes comes from the walk's own pools; a frame that would need more rows,
// blocks or columns than the tables hold stops at the last row that fits and counts it.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/render_pools.h"
#include "render/render_poly.h"

struct ViewPyramid;

// One edge of the view outline in block units (world units / 2048).
struct BlockEdge {
  float startZ = 0.0f;
  int32_t endRow = 0;  // floor of the end z
  float endX = 0.0f;
  float x = 0.0f;      // starts at the start point's x
  float slope = 0.0f;  // change of x per unit of z
};

// One visited block.
struct TerrainBlockRecord {
  int32_t column = 0, row = 0;  // not reduced modulo 64
  int32_t fog = 0;              // the block reaches beyond the range radius
  RenderPoly* head = nullptr;   // terrain, then the spliced objects
  RenderPoly* tail = nullptr;
  TerrainBlockRecord* columnPrev = nullptr;
  TerrainBlockRecord* columnNext = nullptr;
};

constexpr int kWalkVertices = 4500;
constexpr int kWalkVertexPointers = 18000;
constexpr int kWalkTriangles = 6000;  // polygons and (u, v) triples
constexpr int kWalkBlocks = 500;
constexpr int kWalkRows = 83;
constexpr int kWalkColumns = 64;

struct SoftTerrainPools {
  RenderPool<RenderVertex> vertices;
  RenderPool<RenderVertex*> vertexPointers;
  RenderPool<float> uvs;  // two floats a pair
  RenderPool<RenderPoly> polys;
  RenderVertex** rowEdgesA = nullptr;  // kWalkColumns entries of five pointers
  RenderVertex** rowEdgesB = nullptr;
  RenderPool<TerrainBlockRecord> blocks;
};
extern SoftTerrainPools gSoftTerrainPools;

// 1 when all seven pools were allocated (in this order), else 0; Free is safe to repeat.
int AllocSoftTerrainPools();
void FreeSoftTerrainPools();
// The cursors of the vertex, pointer, coordinate, polygon and block pools back to their starts.
void RewindSoftTerrainPools();

// What the last walk did.
struct TerrainWalkStats {
  int blocks = 0;         // block records made
  int rows = 0;           // rows walked, the last row included
  int stoppedRows = 0;    // 1 when the tables could not take the next row
  int droppedMeshes = 0;  // blocks or triangles the full pools refused
};
extern TerrainWalkStats gTerrainWalkStats;

// 0 when p and q lie in the same block row (the edge is left as it was); else fills the edge
// from the point with the smaller z to the other and returns 1.
int BlockEdgeSetup(BlockEdge* edge, const Vector3& p, const Vector3& q);

// The ground outline of the pyramid as block edges: the outline edges of the generic footprint,
// in its order, those that cross a block row, sorted by ascending start z; returns the count.
int ViewPolygonToGrid(BlockEdge edges[8], const ViewPyramid& pyramid);

// Level of detail 0 … 3 of the block by the squared distance of its centre from the camera;
// *fog = 1 when a corner lies beyond the range radius (rangeSquared = radius²).
int BlockLod(int32_t* fog, int column, int row, float cx, float cz, float rangeSquared);

// The slots of each walked row (in walk order) in the block record array.
struct WalkRowTable {
  int firstRow = 0;
  int count = 0;
  int firstSlot[kWalkRows] = {};
  int lastSlot[kWalkRows] = {};
};

// The block order of the frame: a take pass near to far splices each block's objects
// (TakeBlockPolys) behind its terrain, a join pass far to near links the non-empty block lists;
// by rows or by columns (xl, xr the walk's smallest and largest column). Returns the joined
// list (last next null).
RenderPoly* JoinTerrainBlocks(TerrainBlockRecord records[], int count, const WalkRowTable& rows, int xl, int xr,
                              int cbx, int cbz, bool byRows);

// Composes the cache-tile cells the list's terrain polygons show, and their marks.
void PrepareBlockTiles(RenderPoly* list);

// The walk: returns the frame's terrain list (null when fewer than two edges).
RenderPoly* ScanTerrainCells(const Matrix34& viewMatrix, BlockEdge edges[], int count, float cx, float cz);
