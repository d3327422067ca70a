#pragma once
// The scan converter shared by the software 3D devices: triangles with the top-left fill rule
// on 1/16-pixel coordinates, their attribute planes, and lines stepped along the major axis.
//
// Pixel (i, j) is the square [i, i+1) x [j, j+1) with its centre at (i + 0.5, j + 0.5). A
// triangle covers the pixel when the centre lies inside, or on an edge that is a top edge
// (horizontal, interior below, y growing downwards) or a left edge. A device whose pixel
// centres lie at integer coordinates shifts its vertices by half a pixel first.

#include <cmath>
#include <cstdint>

namespace raster {

// Half-open rectangle of pixels: x0 <= x < x1, y0 <= y < y1.
struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Vertex coordinates farther than this from the origin (in pixels) make a primitive draw
// nothing, as do coordinates that are not finite.
inline constexpr double kMaxCoordinate = 1048576.0;

// Rounds to 1/16 pixel; false when the value is not usable. Inline: a small triangle's set-up
// snaps each coordinate twice (the caller culls by the snapped area).
inline bool SnapToSixteenth(float v, int64_t* out) {
  if (!std::isfinite(v) || std::fabs(double(v)) > kMaxCoordinate) return false;
  // floor of a value well inside the range of int64_t: its truncation, one down below zero
  // where it had a fraction (without a library call on the scan converter's path).
  double scaled = double(v) * 16.0 + 0.5;
  int64_t t = int64_t(scaled);
  *out = double(t) > scaled ? t - 1 : t;
  return true;
}

// Twice the signed area, in sixteenths of a pixel squared, of the triangle as TriangleSpans
// snaps it (the sign its Setup orders the edges by): for culling before, and apart from, the
// rest of the set-up. False when it covers nothing (a vertex not finite or out of range, or
// no area).
inline bool SnappedArea2(const float x[3], const float y[3], int64_t* area2) {
  int64_t sx[3], sy[3];
  for (int i = 0; i < 3; ++i)
    if (!SnapToSixteenth(x[i], &sx[i]) || !SnapToSixteenth(y[i], &sy[i])) return false;
  *area2 = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
  return *area2 != 0;
}

class TriangleSpans {
 public:
  // False when the triangle cannot cover anything (zero area, unusable coordinates).
  bool Setup(const float x[3], const float y[3]);
  // Twice the signed area in pixels squared of the snapped triangle as given (before any
  // reordering); positive when the vertices run clockwise on a y-down screen.
  double SignedArea2() const { return area2_ / 256.0; }
  // The snapped vertex positions in pixels.
  float X(int i) const { return float(sx_[i]) / 16.0f; }
  float Y(int i) const { return float(sy_[i]) / 16.0f; }

  // Calls f(y, x0, x1) for every row with covered pixels inside clip (x1 exclusive), top down.
  template <class F>
  void ForEachSpan(const ClipRect& clip, F&& f) const {
    int64_t jmin = CeilDiv(ymin_ - 8, 16);
    int64_t jmax = FloorDiv(ymax_ - 8, 16);
    if (jmin < clip.y0) jmin = clip.y0;
    if (jmax > clip.y1 - 1) jmax = clip.y1 - 1;
    if (jmin > jmax) return;
    EdgeRows rows[3] = {EdgeRows(edges_[0], jmin), EdgeRows(edges_[1], jmin), EdgeRows(edges_[2], jmin)};
    for (int64_t j = jmin; j <= jmax; ++j) {
      int64_t lo = clip.x0, hi = clip.x1;  // hi exclusive
      // Every edge bounds the row, whichever leaves it empty.
      const bool in0 = rows[0].Bound(&lo, &hi), in1 = rows[1].Bound(&lo, &hi), in2 = rows[2].Bound(&lo, &hi);
      rows[0].Next(), rows[1].Next(), rows[2].Next();
      if (in0 && in1 && in2 && lo < hi) f(int(j), int(lo), int(hi));
    }
  }

 private:
  static int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  }
  static int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

  struct Edge {
    int64_t ax, ay, dx, dy;
    int64_t bias;  // 0 for top-left edges (pixels on them are covered), else 1
  };

  // An edge's bound on the pixels of row j: the pixel centres (16 i + 8, 16 j + 8) inside it
  // satisfy E(i) = dx (16 j + 8 - ay) - dy (16 i + 8 - ax) >= bias, that is c(j) - 16 dy i >= 0
  // with c(j) = dx (16 j + 8 - ay) - dy (8 - ax) - bias. An edge going up (dy < 0) bounds the
  // row on the left, from i = ceil(-c / (16 |dy|)) = -floor(c / (16 |dy|)) on; one going down
  // on the right, up to floor(c / (16 dy)); a level one takes the whole row or none, as c >= 0.
  // c grows by 16 dx a row, so the quotient and remainder of c / (16 |dy|) are stepped exactly,
  // with no division per row.
  class EdgeRows {
   public:
    EdgeRows(const Edge& e, int64_t j) : dy_(e.dy) {
      int64_t c = e.dx * (16 * j + 8 - e.ay) - e.dy * (8 - e.ax) - e.bias;
      int64_t step = 16 * e.dx;
      if (dy_ == 0) {
        q_ = c, qStep_ = step;
        return;
      }
      d_ = 16 * (dy_ < 0 ? -dy_ : dy_);
      DivideFloor(c, d_, &q_, &r_);
      DivideFloor(step, d_, &qStep_, &rStep_);
    }
    // Narrows [*lo, *hi) to the edge's pixels of the row; false when the row has none.
    bool Bound(int64_t* lo, int64_t* hi) const {
      if (dy_ < 0) {
        if (-q_ > *lo) *lo = -q_;
      } else if (dy_ > 0) {
        if (q_ + 1 < *hi) *hi = q_ + 1;
      } else {
        return q_ >= 0;  // q_ is c itself
      }
      return true;
    }
    void Next() {
      q_ += qStep_;
      if (dy_ == 0) return;
      r_ += rStep_;
      if (r_ >= d_) r_ -= d_, ++q_;
    }

   private:
    // q = floor(a / d) and r = a - q d (d > 0, |a| < 2^53 as the vertex coordinates are
    // bounded): the quotient of the doubles, within one of the exact one, set right by the
    // remainder (a small triangle's set-up would otherwise wait on six integer divisions).
    static void DivideFloor(int64_t a, int64_t d, int64_t* q, int64_t* r) {
      double f = double(a) / double(d);
      int64_t t = int64_t(f);
      if (double(t) > f) --t;
      int64_t rest = a - t * d;
      if (rest < 0) --t, rest += d;
      if (rest >= d) ++t, rest -= d;
      *q = t, *r = rest;
    }
    int64_t dy_;
    int64_t d_ = 1, q_ = 0, r_ = 0, qStep_ = 0, rStep_ = 0;
  };
  Edge edges_[3];
  int64_t sx_[3], sy_[3];
  int64_t area2_ = 0;
  int64_t ymin_ = 0, ymax_ = 0;
};

// Linear attribute planes over a triangle: value(px, py) = v0 + dx (px - x0) + dy (py - y0).
inline constexpr int kMaxVaryings = 16;
struct Planes {
  int count = 0;
  double x0 = 0, y0 = 0;
  double v0[kMaxVaryings];
  double dx[kMaxVaryings];
  double dy[kMaxVaryings];
  // attr[v][k]: attribute k of vertex v; positions are the snapped vertex positions.
  void Setup(const TriangleSpans& tri, const float* const attr[3], int n);
  // The values at the centre of pixel (i, j).
  void AtPixel(int i, int j, float* out) const;
};

// A line stepped along its major axis. Calls f(x, y, t) for every pixel of the line inside
// clip, t being the position along the line (0 at the start, 1 at the end) of the pixel's
// major coordinate. The pixels run from round(start) up to, not including, round(end) on the
// major axis; the minor coordinate is the line's position at the pixel's integer major
// coordinate, rounded to the nearest pixel.
class LineSteps {
 public:
  bool Setup(float x0, float y0, float x1, float y1);
  bool XMajor() const { return xMajor_; }

  template <class F>
  void ForEachPixel(const ClipRect& clip, F&& f) const {
    int64_t i, end;
    if (!Range(clip, &i, &end)) return;
    for (; i != end; i += step_) {
      int64_t n = MinorNumerator(i) + 8 * delta_;
      int64_t d = 16 * delta_;
      if (d < 0) n = -n, d = -d;
      int64_t m = FloorDiv(n, d);
      int64_t px = xMajor_ ? i : m;
      int64_t py = xMajor_ ? m : i;
      if (px < clip.x0 || px >= clip.x1 || py < clip.y0 || py >= clip.y1) continue;
      f(int(px), int(py), T(i));
    }
  }
  // Anti-aliased form: the two pixels across the minor axis around the line's position at
  // each major step, with their coverage (0 ... 1]: f(x, y, t, coverage).
  template <class F>
  void ForEachCoveredPixel(const ClipRect& clip, F&& f) const {
    int64_t i, end;
    if (!Range(clip, &i, &end)) return;
    for (; i != end; i += step_) {
      int64_t n = MinorNumerator(i);
      int64_t d = 16 * delta_;
      if (d < 0) n = -n, d = -d;
      int64_t m = FloorDiv(n, d);
      float frac = float(double(n - m * d) / double(d));
      float t = T(i);
      for (int k = 0; k < 2; ++k) {
        float cover = k == 0 ? 1.f - frac : frac;
        if (cover <= 0.f) continue;
        int64_t px = xMajor_ ? i : m + k;
        int64_t py = xMajor_ ? m + k : i;
        if (px < clip.x0 || px >= clip.x1 || py < clip.y0 || py >= clip.y1) continue;
        f(int(px), int(py), t, cover);
      }
    }
  }

 private:
  static int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
  // The minor position at major pixel i, times 16 * delta (in 1/16 pixel times delta).
  int64_t MinorNumerator(int64_t i) const { return minor0_ * delta_ + (16 * i - major0_) * minorDelta_; }
  float T(int64_t i) const {
    float t = float(double(16 * i - major0_) / double(delta_));
    return t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
  }
  // The major pixels to visit inside clip: from *first by step_ up to, not including, *end.
  bool Range(const ClipRect& clip, int64_t* first, int64_t* end) const;

  bool xMajor_ = true;
  int64_t major0_ = 0, minor0_ = 0;  // start in 1/16 pixel
  int64_t delta_ = 1;                // major extent in 1/16 pixel (signed, never 0)
  int64_t minorDelta_ = 0;           // minor extent in 1/16 pixel
  int64_t first_ = 0, end_ = 0, step_ = 1;
};

}  // namespace raster
