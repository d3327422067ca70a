// The software builds' crater: the cells are lowered as in every build (the builds share network
// games), then the cached tiles over them take their new mesh flags; the light stays.

#include "render/soft/terrain_marks.h"
#include "render/terrain_deform.h"
#include "render/terrain_grid.h"

void DeformTerrainCrater(const Vector3& pos, float strength, int radiusCells) {
  CraterCells c{};
  if (!DigCraterCells(pos, strength, radiusCells, &c)) return;
  RefreshTileMeshFlagsInRect(float(c.firstColumn * kTerrainCellSize), float(c.firstRow * kTerrainCellSize),
                             float(c.lastColumn * kTerrainCellSize), float(c.lastRow * kTerrainCellSize));
}
