#pragma once
// The two wave tables that water and swell cells ride: 64 steps of one sine period each, the
// phase advancing one step per simulation tick and one step per 128 units of x and of z.

#include <cstdint>

constexpr int kWaveTableSize = 64;
extern int16_t gWaterWaveTable[kWaveTableSize];  // 1 ... 29 around 15
extern int16_t gSwellWaveTable[kWaveTableSize];  // -39 ... 39 around 0

// table[0] = trunc(offset); the first quarter trunc(sin(k * step) * amplitude) + offset with
// the single-precision quarter angle (whose sine lies just below 1); the second quarter
// mirrors the first, the second half mirrors the first half about the offset.
void BuildQuarterSineTable(int16_t table[], int count, float amplitude, float offset);

// Both tables; once at start-up.
void BuildWaveTables();

// The wave heights of the tables at (gGameTick + trunc(x) / 128 + trunc(z) / 128) & 63.
int16_t WaterWaveHeight(float x, float z);
int16_t SwellWaveHeight(float x, float z);
