#pragma once
// The footprint rasteriser of the buildings (included by units/static_object.h).

#include "app/core/lookup_tables.h"

namespace footprint_detail {

// A world coordinate's cell: truncated toward zero, lowered by 1 when negative, shifted right
// by 9 (arithmetic).
inline int CellOf(float v) {
  if (!(v > -1.0e8f)) v = -1.0e8f;  // far outside the world (and NaN): no overflow
  if (v > 1.0e8f) v = 1.0e8f;
  int i = int(v);
  if (v < 0.0f) --i;
  return i >> 9;
}

// A fractional cell x taken down to a whole cell (truncated, lowered by 1 when negative).
inline int WholeCell(float v) {
  if (!(v > -1.0e6f)) v = -1.0e6f;
  if (v > 1.0e6f) v = 1.0e6f;
  int i = int(v);
  if (v < 0.0f) --i;
  return i;
}

}  // namespace footprint_detail

template <class Visit>
void ForEachFootprintCell(float x, float z, float a, float b, int16_t yaw, Visit visit) {
  using footprint_detail::CellOf;
  using footprint_detail::WholeCell;
  const float s = TableSin(yaw), c = TableCos(yaw);
  const float wx[4] = {x - s * b - c * a, x + c * a - s * b, x + c * a + s * b, x + s * b - c * a};
  const float wz[4] = {z + c * b - s * a, z + s * a + c * b, z + s * a - c * b, z - c * b - s * a};
  int top = 0;
  for (int i = 1; i < 4; ++i) {
    if (wz[i] > wz[top] || (wz[i] == wz[top] && wx[i] < wx[top])) top = i;
  }
  int cx[4], cz[4];
  for (int k = 0; k < 4; ++k) {
    cx[k] = CellOf(wx[(top + k) & 3]);
    cz[k] = CellOf(wz[(top + k) & 3]);
  }
  // V0 top, V1 right, V2 bottom, V3 left; rows run from V0's row down to V2's.
  auto slope = [&](int from, int to) {
    const int rows = cz[from] - cz[to];
    return rows == 0 ? 0.0f : float(cx[to] - cx[from]) / float(rows);
  };
  const float s01 = slope(0, 1), s12 = slope(1, 2), s03 = slope(0, 3), s32 = slope(3, 2);
  // Only rows inside the map are visited, however large the rectangle.
  const int firstRow = cz[0] < 255 ? cz[0] : 255, lastRow = cz[2] > 0 ? cz[2] : 0;
  for (int row = firstRow; row >= lastRow; --row) {
    float right, left;
    if (row >= cz[1]) {
      right = (cz[0] == cz[1] && row == cz[1]) ? float(cx[1]) : float(cx[0]) + s01 * float(cz[0] - row);
    } else {
      right = float(cx[1]) + s12 * float(cz[1] - row);
    }
    if (row >= cz[3]) {
      left = float(cx[0]) + s03 * float(cz[0] - row);
    } else {
      left = float(cx[3]) + s32 * float(cz[3] - row);
    }
    int x0 = WholeCell(left), x1 = WholeCell(right);
    if (x0 < 0) x0 = 0;
    if (x1 > 255) x1 = 255;
    for (int col = x0; col <= x1; ++col) visit(col, row);
  }
}
