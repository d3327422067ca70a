#pragma once
// The light grid: the dynamic lights by grid cell (render/grid_cells.h: 32 x 32 cells of 4096
// units, as the world grid's) with an overflow list for lights too large for one cell. Lights and
// queries outside the world end the program (exit code 666).

#include "render/point_lights.h"

class LightGrid {
 public:
  // Links the light at the head of its cell's list, or of the overflow list when twice its
  // radius exceeds 4096.
  static void Register(PointLight* light);
};

// Iterates over the lights of the cells within (range + 6143) / 4096 cells of the point, cell
// by cell (x first, then z), then over the overflow list; null at the end. One query at a
// time: the iteration keeps its state in the grid.
PointLight* FirstLightNear(float x, float z, int range);
PointLight* NextLightNear();

// The whole query into out (at most max lights); the count. Safe to nest and to change the
// grid while the results are used.
int CollectLightsNear(float x, float z, int range, PointLight* out[], int max);

// The head of the overflow list.
const ListLink& LightGridOverflow();
