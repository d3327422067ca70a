#include "render/terrain_deform.h"

#include "render/terrain_grid.h"

void DeformTerrainCrater(const Vector3& pos, float strength, int radiusCells) {
  CraterCells c{};
  if (!DigCraterCells(pos, strength, radiusCells, &c)) return;
  // A cell's light depends on its neighbours' heights too: relight one cell around the
  // lowered square, up to and including its last row and column.
  RelightTerrainRect(static_cast<float>((c.firstColumn - 1) * kTerrainCellSize),
                     static_cast<float>((c.firstRow - 1) * kTerrainCellSize),
                     static_cast<float>((c.lastColumn + 2) * kTerrainCellSize),
                     static_cast<float>((c.lastRow + 2) * kTerrainCellSize));
}
