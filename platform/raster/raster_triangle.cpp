/*
 * Does the set-up for filled triangles and lines; the header's templates then walk the pixels.
 * Vertices become integers in sixteenths of a pixel, so coverage and stepping are decided exactly.
 * A triangle's Setup must succeed before its spans are walked or Planes::Setup reads its snapped
 * corners, which ties the attributes to the shape drawn. A line's Setup must likewise succeed
 * before its pixels are visited, and Range then trims them to the clip.
 */
#include "platform/raster/raster_triangle.h"

#include <emmintrin.h>

#include <cmath>

namespace raster {

bool TriangleSpans::Setup(const float x[3], const float y[3]) {
  for (int i = 0; i < 3; ++i)
    if (!SnapToSixteenth(x[i], &sx_[i]) || !SnapToSixteenth(y[i], &sy_[i])) return false;
  area2_ = (sx_[1] - sx_[0]) * (sy_[2] - sy_[0]) - (sx_[2] - sx_[0]) * (sy_[1] - sy_[0]);
  if (area2_ == 0) return false;
  // Edge functions E(p) = dx (py - ay) - dy (px - ax), positive inside: walk the vertices in
  // the order that makes the area positive.
  int order[3] = {0, 1, 2};
  // Only the edge order is swapped: area2_ and the vertices stay as given, so SignedArea2 still
  // tells the winding.
  if (area2_ < 0) order[1] = 2, order[2] = 1;
  ymin_ = ymax_ = sy_[0];
  for (int e = 0; e < 3; ++e) {
    int a = order[e], b = order[(e + 1) % 3];
    Edge& edge = edges_[e];
    edge.ax = sx_[a];
    edge.ay = sy_[a];
    edge.dx = sx_[b] - sx_[a];
    edge.dy = sy_[b] - sy_[a];
    bool topLeft = edge.dy < 0 || (edge.dy == 0 && edge.dx > 0);
    // E is an integer, so a bias of 1 turns >= 0 into > 0. Two triangles on either side of a
    // shared edge run it in opposite directions, so a centre exactly on it is drawn once.
    edge.bias = topLeft ? 0 : 1;
    if (sy_[e] < ymin_) ymin_ = sy_[e];
    if (sy_[e] > ymax_) ymax_ = sy_[e];
  }
  return true;
}

void Planes::Setup(const TriangleSpans& tri, const float* const attr[3], int n) {
  count = n > kMaxVaryings ? kMaxVaryings : n;
  x0 = tri.X(0);
  y0 = tri.Y(0);
  double d1x = double(tri.X(1)) - x0, d1y = double(tri.Y(1)) - y0;
  double d2x = double(tri.X(2)) - x0, d2y = double(tri.Y(2)) - y0;
  double det = d1x * d2y - d2x * d1y;
  // The sign of det cancels in the gradients, so either winding works. With corners (0,0), (4,0),
  // (0,2) and values 0, 8, 0, det is 8, dx = 8 * 2 / 8 = 2 and dy = 0.
  double inv = det != 0.0 ? 1.0 / det : 0.0;
  // Two attributes at a time, each by the same double operations as one alone.
  const __m128d vd1x = _mm_set1_pd(d1x), vd1y = _mm_set1_pd(d1y), vd2x = _mm_set1_pd(d2x), vd2y = _mm_set1_pd(d2y);
  const __m128d vinv = _mm_set1_pd(inv);
  int k = 0;
  for (; k + 2 <= count; k += 2) {
    auto load = [&](int v) {
      // Loads just the two floats needed, so an odd count never reads past the attributes.
      return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(attr[v] + k))));
    };
    const __m128d a0 = load(0), a1 = _mm_sub_pd(load(1), a0), a2 = _mm_sub_pd(load(2), a0);
    _mm_storeu_pd(v0 + k, a0);
    _mm_storeu_pd(dx + k, _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(a1, vd2y), _mm_mul_pd(a2, vd1y)), vinv));
    _mm_storeu_pd(dy + k, _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(a2, vd1x), _mm_mul_pd(a1, vd2x)), vinv));
  }
  for (; k < count; ++k) {
    double a0 = attr[0][k];
    double a1 = double(attr[1][k]) - a0;
    double a2 = double(attr[2][k]) - a0;
    v0[k] = a0;
    dx[k] = (a1 * d2y - a2 * d1y) * inv;
    dy[k] = (a2 * d1x - a1 * d2x) * inv;
  }
}

void Planes::AtPixel(int i, int j, float* out) const {
  double px = i + 0.5 - x0, py = j + 0.5 - y0;
  for (int k = 0; k < count; ++k) out[k] = float(v0[k] + dx[k] * px + dy[k] * py);
}

bool LineSteps::Setup(float x0, float y0, float x1, float y1) {
  int64_t ax, ay, bx, by;
  if (!SnapToSixteenth(x0, &ax) || !SnapToSixteenth(y0, &ay) || !SnapToSixteenth(x1, &bx) ||
      !SnapToSixteenth(y1, &by))
    return false;
  int64_t dx = bx - ax, dy = by - ay;
  xMajor_ = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  major0_ = xMajor_ ? ax : ay;
  minor0_ = xMajor_ ? ay : ax;
  delta_ = xMajor_ ? dx : dy;
  minorDelta_ = xMajor_ ? dy : dx;
  // The major extent is the larger one, so 0 means both ends snapped to one point; the pixel loops
  // divide by it.
  if (delta_ == 0) return false;
  // Rounds to the nearest pixel, halves up: from 1.5 (24) to 4.25 (68) gives 2 and 4, visiting 2
  // and 3.
  first_ = FloorDiv(major0_ + 8, 16);
  end_ = FloorDiv(major0_ + delta_ + 8, 16);
  if (first_ == end_) return false;
  step_ = end_ > first_ ? 1 : -1;
  return true;
}

bool LineSteps::Range(const ClipRect& clip, int64_t* first, int64_t* end) const {
  int64_t lo = xMajor_ ? clip.x0 : clip.y0;
  int64_t hi = xMajor_ ? clip.x1 : clip.y1;  // exclusive
  int64_t f = first_, e = end_;
  if (step_ > 0) {
    if (f < lo) f = lo;
    if (e > hi) e = hi;
    if (f >= e) return false;
  } else {
    // Going down, the exclusive end is one below the last pixel: 12 to -3 in a clip of 0 to 10
    // becomes 9 to -1. The minor axis is left for the pixel loops to test.
    if (f > hi - 1) f = hi - 1;
    if (e < lo - 1) e = lo - 1;
    if (f <= e) return false;
  }
  *first = f;
  *end = e;
  return true;
}

}  // namespace raster
