// The fog-table helpers: entry i of the 64-entry table stands for the eye-space w
// 2^(3 + (i >> 2)) / (8 - (i & 3)).

#include <cmath>

#include "platform/glide/glide.h"

namespace {

// Truncates towards zero, so 63.75 gives 63. The negated test also sends NaN to 0, which a plain v
// <= 0 would let through to the cast.
GrFog_t ToEntry(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return GrFog_t(v);
}

}  // namespace

// Clamped to the table's ends: entry 0 is w = 1, entry 5 is 16 / 7, entry 63 is 2^18 / 5 =
// 52428.8.
float guFogTableIndexToW(int i) {
  if (i < 0) i = 0;
  if (i > 63) i = 63;
  return float(std::ldexp(1.0, 3 + (i >> 2)) / double(8 - (i & 3)));
}

void guFogGenerateExp2(GrFog_t table[GR_FOG_TABLE_SIZE], float density) {
  if (!table) return;
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
    // Squaring drops the sign of the density; unlike guFogGenerateExp, the curve is not rescaled
    // by its last entry.
    double d = double(density) * double(guFogTableIndexToW(i));
    table[i] = ToEntry(255.0 * (1.0 - std::exp(-(d * d))));
  }
}

void guFogGenerateExp(GrFog_t table[GR_FOG_TABLE_SIZE], float density) {
  if (!table) return;
  double last = 1.0 - std::exp(-double(density) * double(guFogTableIndexToW(63)));
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
    double f = 1.0 - std::exp(-double(density) * double(guFogTableIndexToW(i)));
    // Dividing by the farthest entry's fog stretches the curve towards 255; a zero or negative
    // density clears the table.
    table[i] = last > 0.0 ? ToEntry(255.0 * f / last) : 0;
  }
}

void guFogGenerateLinear(GrFog_t table[GR_FOG_TABLE_SIZE], float nearW, float farW) {
  if (!table) return;
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
    double w = guFogTableIndexToW(i);
    double span = double(farW) - double(nearW);
    // An empty or reversed range becomes a step at farW, avoiding a division by zero.
    double f = span > 0.0 ? (w - nearW) / span : (w >= farW ? 1.0 : 0.0);
    table[i] = ToEntry(255.0 * f);
  }
}
