/*
 * Computes a light for each cell from the heights around it, then derives the drawn light by
 * adding noise. CellLight gives the unclamped value of one cell, and ComputeTerrainLighting runs
 * it over the level, stores the clean result in gTerrainLight and writes the noisy one into the
 * grid. The heights and the level settings must be in place first.
 */
#include "render/terrain_light.h"

#include <cmath>

#include "platform/os/crand.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"

uint8_t* gTerrainLight = nullptr;
float gTerrainAverageLight = 0.0f;
const Vector3 gTerrainSun = {0.0f, 0.70710678f, -0.70710678f};

namespace {

float Height(int column, int row) {
  return static_cast<float>(gTerrainGrid[TerrainCellIndex(column, row)].height);
}

// max(0, n . s) of the normal (nx, 262144, nz) after normalising.
float Sunlight(float nx, float nz, const Vector3& s) {
  const float ny = 262144.0f;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  const float d = (nx * s.x + ny * s.y + nz * s.z) / length;
  return d > 0.0f ? d : 0.0f;
}

// Drops the fraction, and the negated test sends NaN to 0.
uint8_t ClampLight(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

int ClampCount(int n) { return n < 0 ? 0 : (n > kTerrainSize ? kTerrainSize : n); }

}  // namespace

float TerrainLightScale() {
  const float l = gTerrainLevelSettings.lightLevel;
  return l * (256.0f - 21.0f * l);
}

float TerrainLightOffset() { return (1.0f - gTerrainLevelSettings.lightLevel) * 256.0f; }

float CellLight(int column, int row, const Vector3& s) {
  if (!gTerrainLevelSettings.lightingOn || !gTerrainGrid) return 0.0f;
  // Neighbours wrap around the grid, so the west side of column 0 reads column 255.
  const float e = Height(column, row);
  const float east = Height(column + 1, row) - e;
  const float west = Height(column - 1, row) - e;
  const float north = Height(column, row + 1) - e;
  const float south = Height(column, row - 1) - e;
  float h = Sunlight(-512.0f * east, -512.0f * north, s);
  h += Sunlight(-512.0f * east, 512.0f * south, s);
  h += Sunlight(512.0f * west, 512.0f * south, s);
  h += Sunlight(512.0f * west, -512.0f * north, s);
  float mean = h / 4.0f;
  if (mean > 1.0f) mean = 1.0f;
  // On flat ground with light level 2 the mean is 0.7071, the scale 2 * (256 - 42) = 428 and the
  // offset -256, which gives about 46.6.
  return mean * TerrainLightScale() + TerrainLightOffset();
}

void ComputeTerrainLighting(int columns, int rows) {
  if (!gTerrainGrid || !gTerrainLight) return;
  columns = ClampCount(columns);
  rows = ClampCount(rows);
  const float scale = TerrainLightScale();
  double sum = 0.0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      float v = CellLight(c, r, gTerrainSun);
      if (v < 0.0f) v = 0.0f;
      sum += v;
      gTerrainLight[r * kTerrainSize + c] = ClampLight(v);
    }
  }
  // Divides by the full 65536 cells whatever the level's size: a 128 x 128 level gets a quarter of
  // the mean of its own cells.
  const float average = static_cast<float>(sum / kTerrainCellCount);
  gTerrainAverageLight = average;

  // Darker cells get the full noise, brighter ones less, so bright hillsides stay clean.
  const float noise = gTerrainLevelSettings.lightBumpiness * scale;
  // A second pass is needed because the noise factor depends on the average of the first. One
  // random number is drawn per cell in row order, so changing the loops changes the pattern.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const float v = gTerrainLight[r * kTerrainSize + c];
      // Since v is at most 255, v > average keeps the divisor positive. With an average of 55, a
      // value of 155 gets 100 / 200 = 0.5 of the noise.
      const float f = v > average ? (255.0f - v) / (255.0f - average) : 1.0f;
      const float n = static_cast<float>(os::Rand());
      const float value = v + n * 6.7818909883e-6f * (noise * f) - 0.11111111f;
      TerrainCell& cell = gTerrainGrid[r * kTerrainSize + c];
      cell.baseLight = ClampLight(value);
      cell.shownLight = cell.baseLight;
    }
  }
}
