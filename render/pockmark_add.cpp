#include "render/pockmarks.h"

#include "render/terrain_deform.h"
#include "render/terrain_grid.h"

void AddPockmark(float x, float z, int32_t size) {
  if (size == 0 || !gTerrainGrid) return;
  const int32_t half = size >> 1;
  int n = size >> 9;
  if (n >= kTerrainSize) n = kTerrainSize - 1;  // every cell of the grid tested once
  const int firstColumn = TruncToCellUnits(x - static_cast<float>(half)) >> kTerrainCellShift;
  const int firstRow = TruncToCellUnits(z - static_cast<float>(half)) >> kTerrainCellShift;
  for (int row = firstRow; row <= firstRow + n; ++row) {
    for (int column = firstColumn; column <= firstColumn + n; ++column) {
      // Near the world's edge the tested block wraps like every other terrain read.
      if (gTerrainGrid[TerrainCellIndex(column, row)].flags & kCellNoDeform) return;
    }
  }
  if (size >= 512) {
    ScorchTerrain(x, z, static_cast<float>(size), static_cast<float>(size));
  }
}
