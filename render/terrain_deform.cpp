/*
 * Changes the terrain grid in place: digs craters into cell heights, recomputes light after
 * heights have changed, and brightens or darkens cells around a scorch. DigCraterCells calls
 * LowerCellHeight per cell and reports the square it covered, which its caller needs for the
 * relighting, since digging itself leaves the light alone. gTerrainLight holds the light computed
 * from the terrain, while a cell's baseLight and shownLight also carry other changes such as
 * scorches. Digging and relighting stop at the grid's edges, but scorching wraps around them.
 */
#include "render/terrain_deform.h"

#include <cmath>

#include "render/terrain_grid.h"
#include "render/terrain_light.h"

namespace {

uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Cell indices [first, last] of a span of world coordinates, held to at most one grid's width
// so that huge spans stay bounded (indices wrap when used).
int SpanEnd(int first, int end) { return end - first > kTerrainSize ? first + kTerrainSize : end; }

}  // namespace

void LowerCellHeight(const Vector3& pos, const Vector3& cell, float radius, float strength,
                     int cellIndex) {
  if (!gTerrainGrid || cellIndex < 0 || cellIndex >= kTerrainCellCount) return;
  TerrainCell& c = gTerrainGrid[cellIndex];
  if (c.budget == 0) return;
  const float dx = pos.x - cell.x;
  const float dz = pos.z - cell.z;
  const float d = radius * radius - (dx * dx + dz * dz);
  // Written as a negated test so that a NaN is rejected as well as cells on or outside the circle.
  if (!(d > 0.0f)) return;
  const float dug = std::sqrt(d) * strength;
  int depth = dug >= 1073741824.0f ? (1 << 30) : (dug > 0.0f ? static_cast<int>(dug) : 0);
  depth >>= 7;
  // Each unit of budget pays for two steps of height, so the budget cannot drop below zero. With
  // radius 500, distance 300 and strength 4, the root is 400 and dug is 1600, which >> 7 makes 12;
  // a budget of 5 limits that to 10 and is then used up.
  if (depth > 2 * c.budget) depth = 2 * c.budget;
  if (depth < 1) depth = 1;
  const int height = c.height - depth;
  c.height = static_cast<int16_t>(height < -32768 ? -32768 : height);
  c.budget = static_cast<uint8_t>(c.budget - depth / 2);
}

bool DigCraterCells(const Vector3& pos, float strength, int radiusCells, CraterCells* cells) {
  if (!gTerrainGrid) return false;
  if (radiusCells < 0) radiusCells = 0;
  if (radiusCells > kTerrainSize) radiusCells = kTerrainSize;
  const int cx = TruncToCellUnits(pos.x) >> kTerrainCellShift;
  const int cz = TruncToCellUnits(pos.z) >> kTerrainCellShift;
  const int firstColumn = cx - radiusCells < 0 ? 0 : cx - radiusCells;
  const int lastColumn = cx + radiusCells + 1 > kTerrainMask ? kTerrainMask : cx + radiusCells + 1;
  const int firstRow = cz - radiusCells < 0 ? 0 : cz - radiusCells;
  const int lastRow = cz + radiusCells + 1 > kTerrainMask ? kTerrainMask : cz + radiusCells + 1;
  if (firstColumn > lastColumn || firstRow > lastRow) return false;
  const float radius = static_cast<float>(radiusCells * kTerrainCellSize);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int index = row * kTerrainSize + column;
      // Ends this row only: cells further right in it stay undug too, and the next row starts
      // again from firstColumn.
      if (gTerrainGrid[index].flags & kCellNoDeform) break;
      const Vector3 cell{static_cast<float>(column * kTerrainCellSize), 0.0f,
                         static_cast<float>(row * kTerrainCellSize)};
      LowerCellHeight(pos, cell, radius, strength, index);
    }
  }
  *cells = CraterCells{firstColumn, firstRow, lastColumn, lastRow};
  return true;
}

void RelightTerrainRect(float x0, float z0, float x1, float z1) {
  if (!gTerrainGrid || !gTerrainLight) return;
  auto clampIndex = [](float v) {
    const int i = TruncToCellUnits(v) >> kTerrainCellShift;
    return i < 0 ? 0 : (i > kTerrainSize ? kTerrainSize : i);
  };
  const int firstColumn = clampIndex(x0);
  const int endColumn = clampIndex(x1);
  const int firstRow = clampIndex(z0);
  const int endRow = clampIndex(z1);
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = firstColumn; column < endColumn; ++column) {
      const float v = CellLight(column, row, gTerrainSun);
      const int fresh = v <= 0.0f ? 0 : (v > 254.0f ? 255 : static_cast<int>(v));
      const int index = row * kTerrainSize + column;
      // Taken before the stored light is overwritten. Applying the difference, not the fresh
      // value, keeps scorches: if the stored light goes from 120 to 100, a cell scorched to 150
      // becomes 130.
      const int change = gTerrainLight[index] - fresh;
      gTerrainLight[index] = static_cast<uint8_t>(fresh);
      TerrainCell& cell = gTerrainGrid[index];
      cell.baseLight = ClampByte(cell.baseLight - change);
      cell.shownLight = ClampByte(cell.shownLight - change);
    }
  }
}

void ScorchTerrain(float x, float z, float sizeX, float sizeZ) {
  if (!gTerrainGrid) return;
  const float halfX = 0.75f * sizeX;
  const float halfZ = 0.75f * sizeZ;
  // The scorch is a circle inside a rectangular window. For sizes of 4 by 4 the halves are 3 and
  // r2 is 14.4, so the window's corners, at squared distance 18, stay untouched.
  const float r2 = 0.8f * (halfX * halfX + halfZ * halfZ);
  if (!(r2 > 0.0f)) return;
  const int firstColumn = TruncToCellUnits(x - halfX) >> kTerrainCellShift;
  const int endColumn = SpanEnd(firstColumn, (TruncToCellUnits(x + halfX) >> kTerrainCellShift) + 1);
  const int firstRow = TruncToCellUnits(z - halfZ) >> kTerrainCellShift;
  const int endRow = SpanEnd(firstRow, (TruncToCellUnits(z + halfZ) >> kTerrainCellShift) + 1);
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = firstColumn; column < endColumn; ++column) {
      const float dx = static_cast<float>(column * kTerrainCellSize) - x;
      const float dz = static_cast<float>(row * kTerrainCellSize) - z;
      const float s = dx * dx + dz * dz;
      if (!(s < r2)) continue;
      TerrainCell& cell = gTerrainGrid[TerrainCellIndex(column, row)];
      // Moves the light up to 70% of the way towards 244, fading to nothing at the rim. A base
      // light of 100 gains 100 at the centre and 50 where s is half of r2; cells brighter than 244
      // get a negative amount and darken. gTerrainLight is not updated, so a later relight still
      // sees the scorch as a separate change.
      const int add = static_cast<int>((1.0f - s / r2) * static_cast<float>(244 - cell.baseLight) * 0.7f);
      cell.baseLight = ClampByte(cell.baseLight + add);
      cell.shownLight = cell.baseLight;
    }
  }
}
