#pragma once
// The terrain mesh's own steps (render/terrain_mesh.h): the rows of cells it emits into its
// pools, and the frame's point lights on the ground.

#include "render/point_lights.h"
#include "render/render_poly.h"
#include "render/terrain_footprint.h"
#include "render/terrain_mesh.h"

// Emits rows of cells as two triangles each. Grid points are shared with the row before when
// it was emitted right before; a row's plain cells go in front of gTerrainPolyList and its
// cells with light layers in front of gMainPolyList, each in column order.
class TerrainRowBuilder {
 public:
  TerrainRowBuilder();
  // Cells left..right of the row (at most kMaxMeshRowCells; the rest are dropped, counted).
  void EmitRow(int row, int left, int right);
  // The next row shares no grid points with the last.
  void SkipRow() { previousPoints_ = 0; }

 private:
  RenderVertex* MakePoint(int column, int line);
  void EmitCell(int column, int row, RenderVertex* const corners[4], RenderPoly** head,
                RenderPoly** tail, bool* layered);

  RenderVertex* lower_[kMaxMeshRowCells + 1];
  RenderVertex* upper_[kMaxMeshRowCells + 1];  // the last row's upper line, then this row's
  int previousLeft_ = 0;
  int previousPoints_ = 0;
  bool lights_ = false;
};

// Cell corners: 0 (c, r), 1 (c + 1, r), 2 (c, r + 1), 3 (c + 1, r + 1).
// The corners of triangle 0 or 1 of a cell: odd cells (c + r odd) split from (c + 1, r) to
// (c, r + 1), even cells from (c, r) to (c + 1, r + 1), as the ground's height queries do.
const int* TerrainTriangleCorners(int column, int row, int triangle);

// The base texture coordinates of the four corners of a cell with the tile word: one tile
// (or, in atlas mode, its quarter-by-quarter place in the atlas), turned by the word's
// rotation.
void TerrainCornerUVs(uint16_t tileWord, float uv[4][2]);

// Dark levels: every cell of the footprint's rows and columns back to its base light, then
// the frame's lights of effective radius above 512 brighten the cells within twice it.
void LightGroundForFrame(const GridEdge edges[], int edgeCount);

// The lights that lay a spot on cell (column, row): those of the light grid near it whose
// square overlaps the cell, at most kMaxCellLightLayers; none outside the world.
int CellLightLayers(int column, int row, const PointLight* out[kMaxCellLightLayers]);

// The spot texture coordinates of a light at a world grid point (x, z).
void LightLayerUV(const PointLight& light, float x, float z, float* u, float* v);
