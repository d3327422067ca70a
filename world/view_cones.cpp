// The view-cone table of the world grid and the visible-cell list built from it.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "world/game_object.h"
#include "world/world_grid.h"

ViewConeSector gViewCones[kViewConeSectors] = {};

namespace {

// A relative point (i, k) in cells lies in the cone of the sector from lo to hi.
bool InsideCone(int i, int k, int lo, int hi) {
  if (i == 0 && k == 0) return true;
  if (i * i + k * k > 30.25f) return false;  // farther than 5.5 cells
  const int angle = TableAtan2(float(i), float(k)) & 2047;
  return lo <= hi ? (angle >= lo && angle <= hi) : (angle >= lo || angle <= hi);
}

}  // namespace

void WorldGrid::BuildViewCones() {
  for (int s = 0; s < kViewConeSectors; ++s) {
    const int lo = (64 * s - 256) & 2047;
    const int hi = (64 * s + 256) & 2047;
    ViewConeSector& sector = gViewCones[s];
    sector.count = 0;
    for (int dx = -5; dx <= 5; ++dx) {
      for (int dz = -5; dz <= 5; ++dz) {
        bool listed = false;
        for (int a = -1; a <= 1 && !listed; ++a) {
          for (int b = -1; b <= 1 && !listed; ++b) listed = InsideCone(dx + a, dz + b, lo, hi);
        }
        if (!listed) continue;
        sector.cells[sector.count][0] = int16_t(dx);
        sector.cells[sector.count][1] = int16_t(dz);
        ++sector.count;
      }
    }
  }
}

namespace {

// The cell column of a coordinate, also outside the world (below 0 or past 31): a camera
// there still sees the grid's cells in its cone. False when no cell of the grid can be in a
// cone from there (more than 16 cells off, or not a number).
bool ConeCellCoord(float v, int* cell) {
  constexpr float kMargin = 16.0f * (1 << kGridCellShift);
  if (!(v > -kMargin && v < kWorldSize + kMargin)) return false;
  *cell = static_cast<int>(std::floor(v)) >> kGridCellShift;
  return true;
}

}  // namespace

void WorldGrid::BuildVisibleCells(float x, float z, int heading) {
  gVisibleCells.count = 0;
  int cx = 0, cz = 0;
  if (!ConeCellCoord(x, &cx) || !ConeCellCoord(z, &cz)) return;
  const ViewConeSector& sector = gViewCones[(heading & 2047) >> 6];
  int n = 0;
  for (int i = 0; i < sector.count; ++i) {
    const int vx = cx + sector.cells[i][0];
    const int vz = cz + sector.cells[i][1];
    if (vx < 0 || vx >= kGridCellsPerSide || vz < 0 || vz >= kGridCellsPerSide) continue;
    gVisibleCells.cells[n][0] = int16_t(vx);
    gVisibleCells.cells[n][1] = int16_t(vz);
    ++n;
  }
  gVisibleCells.count = n;
}
