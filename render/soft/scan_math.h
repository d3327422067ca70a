#pragma once
// Float to integer steps of the scan converter: floors in single precision, saturated so that a
// value out of range (or not a number) never becomes undefined behaviour.

#include <cmath>
#include <cstdint>

#include "render/soft/scan_tables.h"

inline int32_t FloorToInt(float f) {
  const float fl = std::floor(f);
  if (fl != fl) return 0;
  if (fl <= -2147483648.0f) return INT32_MIN;
  if (fl >= 2147483648.0f) return INT32_MAX;
  return int32_t(fl);
}

// A 16.16 value that wraps at 32 bits, as the depth walks keep it.
inline uint32_t FloorToWrapped(float f) {
  const float fl = std::floor(f);
  if (fl != fl) return 0;
  if (fl <= -4.0e18f) return 0;
  if (fl >= 4.0e18f) return 0;
  return uint32_t(uint64_t(int64_t(fl)));
}

// R[k] = 1 / (k + 1), also past the table's end; R[-1] = R[-2] = 0.
inline float Reciprocal(int k) {
  if (k >= -2 && k < kReciprocalCount) return gScanReciprocals[k];
  return k < 0 ? 0.0f : 1.0f / float(k + 1);
}
