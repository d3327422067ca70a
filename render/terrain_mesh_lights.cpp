// The frame's point lights on the terrain mesh: brighter ground in dark levels, and the light
// spots laid over the cells a light touches.
#include <algorithm>
#include <cmath>

#include "render/light_grid.h"
#include "render/terrain_grid.h"
#include "render/terrain_mesh_cells.h"

namespace {

// [first, end) of a span of cells, at most one grid's width (indices wrap when used).
int HeldEnd(int first, int end) { return end - first > kTerrainSize ? first + kTerrainSize : end; }

// Lowers shownLight around the light, a smaller value being a brighter cell. The lift falls with
// the squared distance and runs out at twice the effective radius: with intensity 8 it is 80 at
// the light and (1 - 0.25) * 80 = 60 at half the reach.
void BrightenAround(const PointLight& light) {
  const float reach = 2.0f * light.effectiveRadius;
  const float reach2 = reach * reach;
  const int firstColumn = FloorToCellUnits(light.position.x - reach) >> kTerrainCellShift;
  // The extra column is a margin that the distance test discards. HeldEnd keeps the span within
  // one grid width, since wrapped indices would otherwise lift a cell twice for one light.
  const int endColumn =
      HeldEnd(firstColumn, (FloorToCellUnits(light.position.x + reach) >> kTerrainCellShift) + 2);
  const int firstRow = FloorToCellUnits(light.position.z - reach) >> kTerrainCellShift;
  const int endRow =
      HeldEnd(firstRow, (FloorToCellUnits(light.position.z + reach) >> kTerrainCellShift) + 2);
  for (int row = firstRow; row < endRow; ++row) {
    const float dz = static_cast<float>(row * kTerrainCellSize) - light.position.z;
    for (int column = firstColumn; column < endColumn; ++column) {
      const float dx = static_cast<float>(column * kTerrainCellSize) - light.position.x;
      const float s = dx * dx + dz * dz;
      if (!(s < reach2)) continue;
      TerrainCell& cell = gTerrainGrid[TerrainCellIndex(column, row)];
      const float lift = (1.0f - s / reach2) * light.intensity * 10.0f;
      // Limited before the cast, because converting a float outside the int range is undefined. A
      // negative intensity gives a negative lift, which darkens the cell.
      const int by = lift >= 255.0f ? 255 : (lift <= -255.0f ? -255 : static_cast<int>(lift));
      const int shown = cell.shownLight - by;
      cell.shownLight = static_cast<uint8_t>(shown < 0 ? 0 : (shown > 255 ? 255 : shown));
    }
  }
}

}  // namespace

// Works on the bounding rectangle of the edges, whose columns may run either way. The reset comes
// before the lights because their lifts add up in shownLight; done afterwards it would wipe them
// out.
void LightGroundForFrame(const GridEdge edges[], int edgeCount) {
  if (edgeCount < 1) return;
  int firstRow = edges[0].firstRow, lastRow = edges[0].lastRow;
  int firstColumn = std::min(edges[0].startColumn, edges[0].endColumn);
  int lastColumn = std::max(edges[0].startColumn, edges[0].endColumn);
  for (int i = 1; i < edgeCount; ++i) {
    firstRow = std::min(firstRow, edges[i].firstRow);
    lastRow = std::max(lastRow, edges[i].lastRow);
    firstColumn = std::min({firstColumn, edges[i].startColumn, edges[i].endColumn});
    lastColumn = std::max({lastColumn, edges[i].startColumn, edges[i].endColumn});
  }
  // Up to the end of the grid, or two past the footprint when it reaches beyond the edge.
  const int endRow = HeldEnd(firstRow, std::max(lastRow + 2, kTerrainSize));
  // On a grid 256 wide, columns 200 to 300 end at 302. Columns -20 to 300 would span 322 cells, so
  // the end is held to -20 + 256 = 236.
  const int endColumn = HeldEnd(firstColumn, std::max(lastColumn + 2, kTerrainSize));
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = firstColumn; column < endColumn; ++column) {
      TerrainCell& cell = gTerrainGrid[TerrainCellIndex(column, row)];
      cell.shownLight = cell.baseLight;
    }
  }
  for (int i = 0; i < PointLightCount(); ++i) {
    const PointLight& light = *PointLightAt(i);
    if (light.effectiveRadius > 512.0f) BrightenAround(light);
  }
}

int CellLightLayers(int column, int row, const PointLight* out[kMaxCellLightLayers]) {
  const int x0 = column * kTerrainCellSize;
  const int x1 = x0 + kTerrainCellSize;
  const int z0 = row * kTerrainCellSize;
  const int z1 = z0 + kTerrainCellSize;
  const int world = static_cast<int>(kTerrainWorldSize);
  if (x1 < 0 || x1 > world || z0 < 0 || z0 > world) return 0;
  PointLight* found[kMaxPointLights];
  const int n = CollectLightsNear(static_cast<float>(x1 + 256), static_cast<float>(z0 + 256), 0,
                                  found, kMaxPointLights);
  int layers = 0;
  // When more lights overlap the cell than it has layers, the ones found first win.
  for (int i = 0; i < n && layers < kMaxCellLightLayers; ++i) {
    const PointLight& light = *found[i];
    const float r = light.effectiveRadius;
    if (!(r > 0.1f)) continue;
    const Vector3& p = light.position;
    // Merely touching does not count: a light at x 1000 with radius 100 ends at 1100 and lays
    // nothing on a cell that starts there.
    if (p.x - r < x1 && p.x + r > x0 && p.z - r < z1 && p.z + r > z0) out[layers++] = &light;
  }
  return layers;
}

void LightLayerUV(const PointLight& light, float x, float z, float* u, float* v) {
  const float dx = light.position.x - x;
  const float dz = light.position.z - z;
  // Under the light u and v are 128. One effective radius towards +x, dx is minus the radius and u
  // is 255.5; on the opposite side u is 0.5.
  if (light.kind == 0) {
    *u = 128.0f - dx * light.inverseEffectiveRadius * 127.5f;
    *v = 128.0f - dz * light.inverseEffectiveRadius * 127.5f;
    return;
  }
  // Other kinds use direction as a 2 x 2 matrix, first row for u and second for v; the radius
  // plays no part.
  const float* t = light.direction;
  *u = t[0] * dx + t[1] * dz + 128.0f;
  *v = t[2] * dx + t[3] * dz + 128.0f;
}
