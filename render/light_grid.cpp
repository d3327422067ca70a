/*
 * Sorts point lights into lists by map cell and walks the lists around a point. Registering links
 * a light into the list of the cell holding its centre, or into one overflow list if it is too
 * wide; a query then visits a block of cells and ends with the overflow list. The walk's position
 * sits in one shared state, so a new query replaces a running one.
 */
#include "render/light_grid.h"

#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/grid_cells.h"
#include "render/terrain_grid.h"

namespace {

// The light layer: one list per cell, and the lights too large for one cell.
ListLink gLightCells[kGridCellCount];
ListLink gLightOverflow;

constexpr float kQueryLow = -4096.0f;
constexpr float kQueryHigh = 135168.0f;

// The light query's state: the cell ranges, the current cell and the current light.
struct LightQuery {
  int firstX = 0, lastX = -1, firstZ = 0, lastZ = -1;
  int cellX = 0, cellZ = 0;
  bool inOverflow = false;
  bool done = true;
  ListLink* current = nullptr;
};
LightQuery gQuery;

[[noreturn]] void OutOfWorld(float x, float z) {
  DebugPrintf("FatalError in Register: Light stepped out of the world with x-z coords %f, %f\n",
              double(x), double(z));
  FatalExit(kOutsideWorldExitCode,
            "FatalError in Register: Light stepped out of the world with x-z coords %f, %f",
            double(x), double(z));
}

int ClampCell(int c) { return c < 0 ? 0 : (c >= kGridCellsPerSide ? kGridCellsPerSide - 1 : c); }

PointLight* AsLight(ListLink* link) { return static_cast<PointLight*>(link); }

}  // namespace

void LightGrid::Register(PointLight* light) {
  const float x = light->position.x;
  const float z = light->position.z;
  // Written as a negated test so that a NaN coordinate, which fails these comparisons, also counts
  // as outside.
  if (!(x >= 0.0f && x < kTerrainWorldSize && z >= 0.0f && z < kTerrainWorldSize)) OutOfWorld(x, z);
  if (2.0f * light->radius > 4096.0f) {
    light->LinkFirst(&gLightOverflow);
    return;
  }
  // For x = 5000 and z = 9000 this gives 1 * 32 + 2 = cell 34.
  const int cell = (static_cast<int>(x) >> kGridCellShift) * kGridCellsPerSide +
                   (static_cast<int>(z) >> kGridCellShift);
  light->LinkFirst(&gLightCells[cell]);
}

PointLight* FirstLightNear(float x, float z, int range) {
  if (!(x >= kQueryLow && x < kQueryHigh && z >= kQueryLow && z < kQueryHigh)) OutOfWorld(x, z);
  // The query limits leave one cell of margin, so cx and cz run from -1 to 32; the ranges are
  // clamped below.
  const int cx = static_cast<int>(x) >> kGridCellShift;
  const int cz = static_cast<int>(z) >> kGridCellShift;
  if (range < 0) range = 0;
  // 6143 is 2048, the largest radius a cell list holds, plus 4095 to round up: range 0 reaches 1
  // cell, range 2049 reaches 2. The 64-bit sum can't overflow for a huge range.
  const int64_t k = (int64_t{range} + 6143) >> kGridCellShift;
  const int reach = k > kGridCellsPerSide ? kGridCellsPerSide : static_cast<int>(k);
  LightQuery& q = gQuery;
  q.firstX = ClampCell(cx - reach);
  q.lastX = ClampCell(cx + reach);
  q.firstZ = ClampCell(cz - reach);
  q.lastZ = ClampCell(cz + reach);
  q.cellX = q.firstX;
  q.cellZ = q.firstZ;
  q.inOverflow = false;
  q.done = false;
  q.current = gLightCells[q.cellX * kGridCellsPerSide + q.cellZ].m_next;
  if (q.current) return AsLight(q.current);
  return NextLightNear();
}

PointLight* NextLightNear() {
  LightQuery& q = gQuery;
  if (q.done) return nullptr;
  // Null here means FirstLightNear found its first cell empty; the loop then moves on to the next
  // cell.
  if (q.current) q.current = q.current->m_next;
  while (!q.current) {
    if (q.inOverflow) {
      q.done = true;
      return nullptr;
    }
    if (++q.cellX > q.lastX) {
      q.cellX = q.firstX;
      ++q.cellZ;
    }
    if (q.cellZ > q.lastZ) {
      q.inOverflow = true;
      // Lights in this list are returned whatever their distance from the point.
      q.current = gLightOverflow.m_next;
      continue;
    }
    q.current = gLightCells[q.cellX * kGridCellsPerSide + q.cellZ].m_next;
  }
  return AsLight(q.current);
}

const ListLink& LightGridOverflow() { return gLightOverflow; }

int CollectLightsNear(float x, float z, int range, PointLight* out[], int max) {
  int n = 0;
  for (PointLight* light = FirstLightNear(x, z, range); light && n < max; light = NextLightNear()) {
    out[n++] = light;
  }
  return n;
}
