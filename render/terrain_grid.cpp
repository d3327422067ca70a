/*
 * Answers questions about height, slope, light and kind of ground from the height field. The
 * interpolating queries share CornersAt, which finds the cell, the offsets inside it and its
 * corner heights; CellHeight and GroundDragFactor read a single cell through CellUnder. Nothing
 * here writes to the grid, and each public query tests the global pointer before a helper reads
 * through it.
 */
#include "render/terrain_grid.h"

#include <cmath>

#include "render/terrain_light.h"

TerrainCell* gTerrainGrid = nullptr;

namespace {

constexpr float kInv512 = 0.001953125f;
constexpr float kCellUnitsLimit = 1073741824.0f;  // 2^30

// The triangle under a point: its cell, the point's offsets inside it and the corner heights.
struct CellCorners {
  int column;
  int row;
  float fx;
  float fz;
  float h00, h10, h01, h11;
  bool odd;
};

float HeightAt(const TerrainCell* grid, int column, int row) {
  return static_cast<float>(grid[TerrainCellIndex(column, row)].height);
}

// The grid must not be null. The right and lower corners may be column or row 256, which HeightAt
// wraps back to 0.
CellCorners CornersAt(const TerrainCell* grid, float x, float z) {
  const int ix = FloorToCellUnits(x);
  const int iz = FloorToCellUnits(z);
  CellCorners c;
  c.column = (ix >> kTerrainCellShift) & kTerrainMask;
  c.row = (iz >> kTerrainCellShift) & kTerrainMask;
  // Measured from the corner before wrapping, so the offset stays right outside the world: x =
  // -100 gives corner -512, offset 412 and column 255.
  c.fx = x - static_cast<float>(ix & ~(kTerrainCellSize - 1));
  c.fz = z - static_cast<float>(iz & ~(kTerrainCellSize - 1));
  c.h00 = HeightAt(grid, c.column, c.row);
  c.h10 = HeightAt(grid, c.column + 1, c.row);
  c.h01 = HeightAt(grid, c.column, c.row + 1);
  c.h11 = HeightAt(grid, c.column + 1, c.row + 1);
  c.odd = ((c.column + c.row) & 1) != 0;
  return c;
}

// Bilinear blend of four corner values with the point's offsets inside its cell.
float Bilinear(float v00, float v10, float v01, float v11, float fx, float fz) {
  const float wx = fx * kInv512;
  const float wz = fz * kInv512;
  const float near = v00 + (v10 - v00) * wx;
  const float far = v01 + (v11 - v01) * wx;
  return near + (far - near) * wz;
}

// Truncates where CornersAt floors, so the two can differ within one unit of a cell line on the
// negative side: -0.5 gives column 0 here and column 255 there. Callers test the grid first.
const TerrainCell& CellUnder(float x, float z) {
  const int column = TruncToCellUnits(x) >> kTerrainCellShift;
  const int row = TruncToCellUnits(z) >> kTerrainCellShift;
  return gTerrainGrid[TerrainCellIndex(column, row)];
}

}  // namespace

int FloorToCellUnits(float v) {
  // The negated comparison also catches NaN, which the inner test then turns into 0. Both limits
  // are applied before the cast because converting a float outside the range of int is undefined.
  if (!(v > -kCellUnitsLimit)) return v < 0.0f ? -static_cast<int>(kCellUnitsLimit) : 0;
  if (v >= kCellUnitsLimit) return static_cast<int>(kCellUnitsLimit);
  return static_cast<int>(std::floor(v));
}

int TruncToCellUnits(float v) {
  if (!(v > -kCellUnitsLimit)) return v < 0.0f ? -static_cast<int>(kCellUnitsLimit) : 0;
  if (v >= kCellUnitsLimit) return static_cast<int>(kCellUnitsLimit);
  return static_cast<int>(v);
}

// Starts at the corner where the triangle's two axis-aligned sides meet and adds the slope along
// each. The choice of diagonal matters: with h10 = 512, the other corners 0 and the offsets fx =
// 256, fz = 128, an odd cell gives 256 and an even one 512 - 128 - 256 = 128.
float GroundHeight(float x, float z) {
  if (!gTerrainGrid) return 0.0f;
  const CellCorners c = CornersAt(gTerrainGrid, x, z);
  if (c.odd) {
    if (c.fz < 512.0f - c.fx) {
      return c.h00 + c.fz * (c.h01 - c.h00) * kInv512 + c.fx * (c.h10 - c.h00) * kInv512;
    }
    return c.h11 + (512.0f - c.fz) * (c.h10 - c.h11) * kInv512 +
           (512.0f - c.fx) * (c.h01 - c.h11) * kInv512;
  }
  if (c.fz < c.fx) {
    return c.h10 + c.fz * (c.h11 - c.h10) * kInv512 + (512.0f - c.fx) * (c.h00 - c.h10) * kInv512;
  }
  return c.h01 + (512.0f - c.fz) * (c.h00 - c.h01) * kInv512 + c.fx * (c.h11 - c.h01) * kInv512;
}

Vector3 GroundNormal(float x, float z) {
  if (!gTerrainGrid) return Vector3{0.0f, 1.0f, 0.0f};
  const CellCorners c = CornersAt(gTerrainGrid, x, z);
  // The y part is 512 * 512, from the cross product of two cell sides, so the length below is
  // never zero. A rise of 512 per cell along x gives (-262144, 262144, 0), normalised to about
  // (-0.707, 0.707, 0). The branches must pick the same triangles as GroundHeight.
  Vector3 n{0.0f, 262144.0f, 0.0f};
  if (c.odd) {
    if (c.fz < 512.0f - c.fx) {
      n.x = 512.0f * (c.h00 - c.h10);
      n.z = 512.0f * (c.h00 - c.h01);
    } else {
      n.x = 512.0f * (c.h01 - c.h11);
      n.z = 512.0f * (c.h10 - c.h11);
    }
  } else if (c.fz < c.fx) {
    n.x = 512.0f * (c.h00 - c.h10);
    n.z = 512.0f * (c.h10 - c.h11);
  } else {
    n.x = 512.0f * (c.h01 - c.h11);
    n.z = 512.0f * (c.h00 - c.h01);
  }
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return Vector3{n.x / length, n.y / length, n.z / length};
}

float CellHeight(float x, float z) {
  if (!gTerrainGrid) return 0.0f;
  return static_cast<float>(CellUnder(x, z).height);
}

float GroundDragFactor(float x, float z) {
  if (!gTerrainGrid) return 0.5f;
  return (CellUnder(x, z).flags & (kCellSlow | kCellWater | kCellSwell)) ? 0.8f : 0.5f;
}

uint8_t TerrainShadeAt(float x, float y, float z) {
  if (!gTerrainGrid) return 0;
  const float above = y - GroundHeight(x, z);
  if (above >= 4000.0f) return 0;
  const CellCorners c = CornersAt(gTerrainGrid, x, z);
  auto light = [&](int dc, int dr) {
    return static_cast<float>(gTerrainGrid[TerrainCellIndex(c.column + dc, c.row + dr)].baseLight);
  };
  // One shade level per 16 steps of base light, so 64 and above reach the cap of 4. A light of 48
  // gives 3 near the ground and, at 3500 units up, 3 * 500 * 0.001 = 1.5, truncated to 1.
  float value = Bilinear(light(0, 0), light(1, 0), light(0, 1), light(1, 1), c.fx, c.fz) * 0.0625f;
  if (above > 3000.0f) value = value * (4000.0f - above) * 0.001f;
  const int shade = static_cast<int>(value);
  return static_cast<uint8_t>(shade > 4 ? 4 : (shade < 0 ? 0 : shade));
}

float GroundLightAt(const Vector3& p) {
  if (!gTerrainGrid || !gTerrainLight) return gTerrainAverageLight;
  const float above = p.y - GroundHeight(p.x, p.z);
  if (above >= 2000.0f) return gTerrainAverageLight;
  const CellCorners c = CornersAt(gTerrainGrid, p.x, p.z);
  auto light = [&](int dc, int dr) {
    return static_cast<float>(gTerrainLight[TerrainCellIndex(c.column + dc, c.row + dr)]);
  };
  const float value = Bilinear(light(0, 0), light(1, 0), light(0, 1), light(1, 1), c.fx, c.fz);
  if (above > 300.0f) {
    // The weight runs from 0 at 300 units to 1 at 2000, so the result meets the early return above
    // without a jump; at 1150 units it is 0.5.
    const float w = (above - 300.0f) / 1700.0f;
    return value * (1.0f - w) + gTerrainAverageLight * w;
  }
  return value;
}
