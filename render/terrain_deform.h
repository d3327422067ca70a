#pragma once
// How the ground changes during play: explosions dig craters, scorch marks darken it.
// Nothing restores a height for the rest of the level.

#include "app/core/orientation.h"

// Digs a crater of radiusCells cells around pos. Each row of the square is lowered from its
// first column until a cell that is not deformable; the lights around the crater are then
// computed again.
void DeformTerrainCrater(const Vector3& pos, float strength, int radiusCells);

// The square of cells a crater visited (indexes within the grid, bounds inclusive).
struct CraterCells {
  int firstColumn, firstRow, lastColumn, lastRow;
};
// The digging of DeformTerrainCrater without the relighting: false when nothing was visited.
bool DigCraterCells(const Vector3& pos, float strength, int radiusCells, CraterCells* cells);

// Lowers one cell by trunc(sqrt(radius^2 - d^2) * strength) >> 7 (at least 1, at most twice
// its budget), d the x-z distance of pos from the cell's grid point; the budget goes down by
// half the depth. Nothing when the budget is used up or the grid point lies outside the
// radius.
void LowerCellHeight(const Vector3& pos, const Vector3& cell, float radius, float strength,
                     int cellIndex);

// Computes the lights of the cells of the world rectangle again (columns from x0 / 512 up to,
// not including, x1 / 512, rows likewise, within the grid). The change of each computed light
// is applied to baseLight and shownLight, so noise and scorch marks survive.
void RelightTerrainRect(float x0, float z0, float x1, float z1);

// Darkens the base light towards 244 in an ellipse of 0.75 times the sizes around (x, z),
// strongest at the centre.
void ScorchTerrain(float x, float z, float sizeX, float sizeZ);
