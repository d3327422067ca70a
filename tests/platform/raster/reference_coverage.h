#pragma once
// The coverage both software 3D devices follow, computed in doubles (exact for coordinates on
// the 1/16 grid): the pixel centre strictly inside the triangle, or on a top or left edge
// (y growing downwards).

#include <utility>

namespace raster_test {

inline bool ReferenceCovers(const double x[3], const double y[3], double px, double py) {
  double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0) return false;
  int order[3] = {0, 1, 2};
  if (area < 0) std::swap(order[1], order[2]);
  for (int e = 0; e < 3; ++e) {
    int a = order[e], b = order[(e + 1) % 3];
    double dx = x[b] - x[a], dy = y[b] - y[a];
    double f = dx * (py - y[a]) - dy * (px - x[a]);
    bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    if (f < 0 || (f == 0 && !topLeft)) return false;
  }
  return true;
}

}  // namespace raster_test
