#pragma once
// The demo level's terrain cells as the game reads them, for the units' tests on the demo map.

#include <cmath>

#include "render/terrain_grid.h"
#include "tools/datakit/demo_terrain.h"
#include "units_fixture.h"

// The file holds each height as trunc(h * 1.953), read back times 0.512; the walkability map
// is built from the cells.
inline void LoadDemoTerrainCells(TestTerrain& terrain) {
  const datakit::DemoTerrain& demo = datakit::DemoTerrainData();
  for (int i = 0; i < kTerrainCellCount; ++i) {
    const int file = int16_t((demo.heights[size_t(i)] * 125 + 63) / 64);
    terrain.cells[size_t(i)].height = int16_t(float(file) * 0.512f);
    terrain.cells[size_t(i)].flags = demo.flags[size_t(i)];
  }
  gPathPlanner.BuildWalkabilityMap();
}

// The river's middle column on a row (as the kit winds it).
inline int DemoRiverColumn(int row) {
  const double t = 6.283185307179586 * row / 256.0;
  return int(64.0 + 20.0 * std::sin(t) + 7.0 * std::sin(3.0 * t + 1.0));
}
