#pragma once
// The battlefield's ground: one height field of 256 x 256 cells of 512 world units, and the
// queries the whole game makes of it. The grid repeats every 131072 units: every query wraps
// column and row indices modulo 256 where it reads a cell, so reads near (or beyond) the
// world's edge stay inside the grid.
//
// Each cell is split into two triangles: cells whose column + row is even along the diagonal
// from corner (c, r) to (c + 1, r + 1), odd cells from (c + 1, r) to (c, r + 1). The terrain
// mesh uses the same split, so drawn ground and queried ground agree.
//
// Before a grid is loaded (and after it is freed) the ground is flat at height 0 and dry.

#include <cstdint>

#include "app/core/orientation.h"

constexpr int kTerrainSize = 256;  // cells per side
constexpr int kTerrainMask = kTerrainSize - 1;
constexpr int kTerrainCellCount = kTerrainSize * kTerrainSize;
constexpr int kTerrainCellShift = 9;
constexpr int kTerrainCellSize = 1 << kTerrainCellShift;  // world units
constexpr float kTerrainWorldSize = 131072.0f;

// Cell kind bits (TerrainCell::flags).
constexpr uint8_t kCellSlow = 0x04;      // slow ground (as are the two water kinds)
constexpr uint8_t kCellWater = 0x10;     // water: its vertices ride the water wave
constexpr uint8_t kCellNoDeform = 0x20;  // craters and pockmarks leave it alone
constexpr uint8_t kCellSwell = 0x40;     // swell: its vertices ride the swell wave

// One cell; the grid is row-major, cell (column c, row r) at r * 256 + c, x running with the
// column and z with the row. Light bytes: 0 full light, 255 darkest.
struct TerrainCell {
  int16_t height;      // y of the cell's grid point (c * 512, r * 512)
  uint16_t tile;       // bits 0-13 tile index, 14-15 quarter turns of the texture
  uint8_t shownLight;  // the light drawn this frame: baseLight and this frame's point lights
  uint8_t flags;
  uint8_t budget;     // deformation budget; 0: the cell no longer deforms
  uint8_t baseLight;  // computed light with noise and scorch marks
};
static_assert(sizeof(TerrainCell) == 8, "terrain cells are 8 bytes");

constexpr uint16_t kTileIndexMask = 0x3FFF;
constexpr int kTileRotationShift = 14;
constexpr uint16_t kNoTile = 0xFFFF;

// 256 x 256 cells while a level is loaded, else null.
extern TerrainCell* gTerrainGrid;

inline int TerrainCellIndex(int column, int row) {
  return (row & kTerrainMask) * kTerrainSize + (column & kTerrainMask);
}

// Height of the ground at (x, z), interpolated on the cell's triangle (exact at grid points).
float GroundHeight(float x, float z);
// Unit upward normal of the triangle under (x, z).
Vector3 GroundNormal(float x, float z);
// The raw height of the cell containing (x, z).
float CellHeight(float x, float z);
// 0.8 on slow ground (kCellSlow, kCellWater or kCellSwell), else 0.5.
float GroundDragFactor(float x, float z);
// A shade level 0 to 4 of the ground under a point, fading out between 3000 and 4000 units
// above the ground.
uint8_t TerrainShadeAt(float x, float y, float z);
// The ground's computed light under a point (the ambient shade of models and sprites),
// blending into the average light between 300 and 2000 units above the ground.
float GroundLightAt(const Vector3& p);

// The floor of v as an integer, clamped to +-2^30 (NaN gives 0), for cell arithmetic.
int FloorToCellUnits(float v);
// The same with truncation toward zero.
int TruncToCellUnits(float v);
