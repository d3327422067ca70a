/*
 * Computes one sine period per wave at start-up, so that a height is later a single table read.
 * Both lookups share one phase taken from tick and position; before BuildWaveTables has run, the
 * tables hold zeros.
 */
#include "render/wave_tables.h"

#include <cmath>

#include "render/sim_ticks.h"
#include "render/terrain_grid.h"

int16_t gWaterWaveTable[kWaveTableSize];
int16_t gSwellWaveTable[kWaveTableSize];

void BuildQuarterSineTable(int16_t table[], int count, float amplitude, float offset) {
  // Below 4 entries the quarter length would be 0 and the step a division by zero.
  if (!table || count < 4) return;
  const int q = count / 4;
  const int h = count / 2;
  const int o = static_cast<int>(offset);
  // The quarter turn as the single-precision value of pi / 2, so the peak's sine lies just
  // below 1 and truncates one short of the amplitude.
  const double step = 1.5707963705062866 / q;
  double angle = 0.0;
  table[0] = static_cast<int16_t>(o);
  for (int k = 1; k <= q; ++k) {
    angle += step;
    // The sine part is truncated before the offset is added: the water peak is 14 + 15 = 29.
    table[k] = static_cast<int16_t>(static_cast<int>(std::sin(angle) * amplitude) + o);
  }
  // With 64 entries, entry 17 copies 15 and entry 31 copies 1.
  for (int k = q + 1; k < h; ++k) table[k] = table[h - k];
  // Reflects about the offset: entry 48 of the water table is 30 - 29 = 1.
  for (int k = h; k < count; ++k) table[k] = static_cast<int16_t>(2 * o - table[k - h]);
}

void BuildWaveTables() {
  BuildQuarterSineTable(gWaterWaveTable, kWaveTableSize, 15.0f, 15.0f);
  BuildQuarterSineTable(gSwellWaveTable, kWaveTableSize, 40.0f, 0.0f);
}

namespace {
int WavePhase(float x, float z) {
  // The sum is unsigned, so it wraps without overflow, and the mask works because the table size
  // is a power of two: a sum of -1 gives phase 63.
  const uint32_t phase = static_cast<uint32_t>(gGameTick) + static_cast<uint32_t>(TruncToCellUnits(x) >> 7) +
                         static_cast<uint32_t>(TruncToCellUnits(z) >> 7);
  return static_cast<int>(phase & (kWaveTableSize - 1));
}
}  // namespace

int16_t WaterWaveHeight(float x, float z) { return gWaterWaveTable[WavePhase(x, z)]; }
int16_t SwellWaveHeight(float x, float z) { return gSwellWaveTable[WavePhase(x, z)]; }
