#pragma once
// Deterministic noise for the kit's procedural pictures: a hash of integer coordinates and a
// smooth value noise that repeats with a period (so pictures tile), both the same on every run.

#include <cmath>
#include <cstdint>

namespace datakit {

// 0 ... 255 for integer coordinates and a seed.
inline int HashNoise(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return int((h ^ (h >> 16)) & 255);
}

// Smooth noise 0 ... 1 at (x, y) in cells of cellX x cellY pixels, repeating every periodX
// cells across and periodY cells down.
inline double PeriodicNoise2(double x, double y, int cellX, int cellY, int periodX, int periodY, int seed) {
  const double fx = x / cellX, fy = y / cellY;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  auto at = [&](int cx, int cy) {
    const int px = ((cx % periodX) + periodX) % periodX, py = ((cy % periodY) + periodY) % periodY;
    return HashNoise(px, py, seed) / 255.0;
  };
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// The same with square cells.
inline double PeriodicNoise(double x, double y, int cell, int period, int seed) {
  return PeriodicNoise2(x, y, cell, cell, period, period, seed);
}

// Octaves of noise over a picture of `side` pixels (tiles at that side), 0 ... 1; the cells
// are `stretch` times wider than high (streaks).
inline double TilingFractal(double x, double y, int side, int firstCell, int octaves, int seed, int stretch = 1) {
  double sum = 0, weight = 0, amplitude = 1;
  int cell = firstCell;
  for (int o = 0; o < octaves && cell >= stretch; ++o) {
    const int high = cell / stretch;
    sum += amplitude * PeriodicNoise2(x, y, cell, high, side / cell, side / high, seed + o * 17);
    weight += amplitude;
    amplitude *= 0.5;
    cell /= 2;
  }
  return sum / weight;
}

}  // namespace datakit
