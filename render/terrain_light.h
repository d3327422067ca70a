#pragma once
// The terrain's own light: each cell's light from the slope of the ground around its grid
// point and the sun, with noise so that flat ground does not look uniform. Light values: 0
// full light, larger darker (bytes clamp to 0..255).

#include <cstdint>

#include "app/core/orientation.h"

// 256 x 256 computed cell lights without noise or marks, while a level is loaded.
extern uint8_t* gTerrainLight;
// The sum of the computed cell lights over the whole grid's cell count.
extern float gTerrainAverageLight;
// The lighting vector (0, 1, -1) / sqrt(2).
extern const Vector3 gTerrainSun;

// The level's light scale L * (256 - 21 L) and offset (1 - L) * 256, of the level settings.
float TerrainLightScale();
float TerrainLightOffset();

// The computed light of one cell (unclamped): the mean of the four quarter normals' sunlight
// around its grid point, times the scale, plus the offset; 0 when the level turns lighting
// off.
float CellLight(int column, int row, const Vector3& sun);

// Computes the lights of the cells below the given columns and rows (at most 256 each): the
// computed lights into gTerrainLight (clamped to 0..255), their average, then baseLight and
// shownLight with the noise of the level's bumpiness (drawn from os::Rand).
void ComputeTerrainLighting(int columns, int rows);
