// Which pixels triangles, lines and points cover: the top-left fill rule against a brute-force
// reference, shared edges drawn once, the clip window, culling, and unusable vertices.

#include <cmath>
#include <limits>
#include <random>

#include "glide_fixture.h"
#include "platform/raster/raster_triangle.h"
#include "platform/raster/reference_coverage.h"

namespace glide_test {
namespace {

class CoverageTest : public GlideTest {
 protected:
  void SetUp() override {
    GlideTest::SetUp();
    Clear(0);
    // Every covering adds red 8 (one step of the 5-bit channel): the red step count is the
    // number of times a pixel was drawn.
    grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  }
  static int Count(int x, int y) { return Raw(x, y) >> 11; }
  static void Tri(float x0, float y0, float x1, float y1, float x2, float y2) {
    GrVertex a = V(x0, y0, 8, 0, 0), b = V(x1, y1, 8, 0, 0), c = V(x2, y2, 8, 0, 0);
    grDrawTriangle(&a, &b, &c);
  }
};

using raster_test::ReferenceCovers;

TEST_F(CoverageTest, SmallTrianglesMatchTheReference) {
  const double cases[][6] = {
      {2, 2, 10, 2, 2, 10},              // right angle, horizontal top edge through no centres
      {2.5, 2.5, 10.5, 2.5, 2.5, 10.5},  // edges through pixel centres
      {2.5, 2.5, 2.5, 10.5, 10.5, 2.5},  // the same, other winding
      {5, 1, 9.0625, 7.5, 1.9375, 7.5},  // bottom edge through centres
      {3.25, 1.75, 12.5, 4.5, 6.0, 11.8125},
      {0.5, 0.5, 1.5, 0.5, 0.5, 1.5},      // one pixel or none
      {4, 4, 4.4375, 4.0625, 4.125, 4.5},  // tiny
      {1, 1, 13, 1.0625, 7, 1.5},          // sliver
      {6.5, 0.5, 6.5, 12.5, 6.5, 6.5},     // zero area
  };
  for (const auto& c : cases) {
    Clear(0);
    Tri(float(c[0]), float(c[1]), float(c[2]), float(c[3]), float(c[4]), float(c[5]));
    double x[3] = {c[0], c[2], c[4]}, y[3] = {c[1], c[3], c[5]};
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Count(i, j), ReferenceCovers(x, y, i + 0.5, j + 0.5) ? 1 : 0)
            << "pixel " << i << "," << j << " of triangle " << c[0] << "," << c[1] << " " << c[2] << "," << c[3]
            << " " << c[4] << "," << c[5];
  }
}

// The scan converter's rows (bounds stepped from row to row) against the reference at every
// pixel of a window, for triangles of every size up to the largest usable coordinates, lying
// across the window, their edges steep and shallow.
TEST(TriangleSpansTest, RowsMatchTheReferenceAtEverySize) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sixteenths(-16 * 24, 16 * 24);
  const double sizes[] = {1, 3, 17, 300, 5000, 200000, 1000000};
  for (int n = 0; n < 700; ++n) {
    const double spread = sizes[n % 7];
    const raster::ClipRect clip{-20 + n % 13, -17 + n % 11, 21, 19};
    float fx[3], fy[3];
    double x[3], y[3];
    for (int v = 0; v < 3; ++v) {
      // On the 1/16 grid: around the window, some vertices far out.
      double scale = v == n % 3 ? spread : 1.0;
      x[v] = std::floor(sixteenths(random) * scale) / 16.0;
      y[v] = std::floor(sixteenths(random) * scale) / 16.0;
      if (std::fabs(x[v]) > raster::kMaxCoordinate) x[v] = std::copysign(raster::kMaxCoordinate, x[v]);
      if (std::fabs(y[v]) > raster::kMaxCoordinate) y[v] = std::copysign(raster::kMaxCoordinate, y[v]);
      fx[v] = float(x[v]), fy[v] = float(y[v]);
      x[v] = fx[v], y[v] = fy[v];
    }
    raster::TriangleSpans tri;
    const bool drawable = tri.Setup(fx, fy);
    bool covered[64][64] = {};
    if (drawable)
      tri.ForEachSpan(clip, [&](int j, int i0, int i1) {
        ASSERT_GE(j, clip.y0);
        ASSERT_LT(j, clip.y1);
        ASSERT_GE(i0, clip.x0);
        ASSERT_LE(i1, clip.x1);
        for (int i = i0; i < i1; ++i) covered[j - clip.y0][i - clip.x0] = true;
      });
    for (int j = clip.y0; j < clip.y1; ++j)
      for (int i = clip.x0; i < clip.x1; ++i)
        ASSERT_EQ(covered[j - clip.y0][i - clip.x0], ReferenceCovers(x, y, i + 0.5, j + 0.5))
            << "pixel " << i << "," << j << " of triangle " << x[0] << "," << y[0] << " " << x[1] << "," << y[1] << " "
            << x[2] << "," << y[2];
  }
}

TEST_F(CoverageTest, CoordinatesSnapToSixteenths) {
  // 2.49 snaps to 2.5 (a centre on the edge), 2.54 to 2.5625 (left of the centre).
  Tri(2.49f, 0, 2.49f, 8, 9, 4);
  EXPECT_EQ(Count(2, 4), 1);  // left edge through the centre: covered
  Clear(0);
  Tri(2.54f, 0, 2.54f, 8, 9, 4);
  EXPECT_EQ(Count(2, 4), 0);
}

TEST_F(CoverageTest, SharedEdgesDrawEachPixelOnce) {
  // A jittered grid of quads, each split along a diagonal, covering (8, 8) - (168, 168).
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> jitter(-60, 60);
  const int n = 10, cell = 16;
  float gx[n + 1][n + 1], gy[n + 1][n + 1];
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      bool border = i == 0 || j == 0 || i == n || j == n;
      gx[j][i] = 8 + i * cell + (border ? 0 : jitter(rng) / 16.0f);
      gy[j][i] = 8 + j * cell + (border ? 0 : jitter(rng) / 16.0f);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      bool flip = (i + j) & 1;
      float ax = gx[j][i], ay = gy[j][i], bx = gx[j][i + 1], by = gy[j][i + 1];
      float cx = gx[j + 1][i + 1], cy = gy[j + 1][i + 1], dx = gx[j + 1][i], dy = gy[j + 1][i];
      if (flip) {
        Tri(ax, ay, bx, by, cx, cy);
        Tri(ax, ay, cx, cy, dx, dy);
      } else {  // the other diagonal
        Tri(ax, ay, bx, by, dx, dy);
        Tri(bx, by, cx, cy, dx, dy);
      }
    }
  int bad = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 180; ++x) {
      bool inside = x >= 8 && x < 168 && y >= 8 && y < 168;
      if (Count(x, y) != (inside ? 1 : 0)) ++bad;
    }
  EXPECT_EQ(bad, 0);
}

TEST_F(CoverageTest, ClipWindowBoundsEveryPrimitive) {
  grClipWindow(10, 20, 30, 40);
  Tri(-100, -100, 500, -100, -100, 500);
  GrVertex a = V(0, 25, 8, 0, 0), b = V(319, 25, 8, 0, 0);
  grDrawLine(&a, &b);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
      if (!inside) {
        ASSERT_EQ(Count(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_EQ(Count(10, 20), 1);
  EXPECT_EQ(Count(29, 39), 1);
  EXPECT_EQ(Count(15, 25), 2);  // the triangle and the line
  // A window larger than the screen is held to the screen.
  grClipWindow(0, 0, 5000, 5000);
  Tri(-1000, -1000, 3000, -1000, -1000, 3000);
  EXPECT_EQ(Count(319, 239), 1);
}

TEST_F(CoverageTest, CullingBySignedArea) {
  // (0,0) (8,0) (0,8) has positive area (clockwise on the y-down screen).
  grCullMode(GR_CULL_POSITIVE);
  Tri(0, 0, 8, 0, 0, 8);
  EXPECT_EQ(Count(1, 1), 0);
  Tri(20, 0, 20, 8, 28, 0);
  EXPECT_EQ(Count(21, 1), 1);
  grCullMode(GR_CULL_NEGATIVE);
  Tri(40, 0, 48, 0, 40, 8);
  EXPECT_EQ(Count(41, 1), 1);
  Tri(60, 0, 60, 8, 68, 0);
  EXPECT_EQ(Count(61, 1), 0);
}

TEST_F(CoverageTest, UnusableVerticesDrawNothing) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  float inf = std::numeric_limits<float>::infinity();
  Tri(nan, 0, 10, 0, 0, 10);
  Tri(0, 0, inf, 0, 0, 10);
  Tri(0, 0, 3e7f, 0, 0, 10);
  GrVertex a = V(nan, 5), b = V(10, 5);
  grDrawLine(&a, &b);
  grDrawPoint(&a);
  grDrawTriangle(nullptr, &a, &b);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Count(x, y), 0);
}

TEST_F(CoverageTest, HugeTriangleFillsTheScreenOnce) {
  Tri(-100000, -100000, 100000, -100000, -100000, 100000);
  Tri(100000, -100000, 100000, 100000, -100000, 100000);
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(Count(x, y), 1) << x << "," << y;
}

struct LineCase {
  float x0, y0, x1, y1;
  std::vector<std::pair<int, int>> pixels;
};

TEST_F(CoverageTest, LinesLeaveOutTheirLastPixel) {
  const LineCase cases[] = {
      {5, 5, 5, 6, {{5, 5}}},                          // a "point"
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},  // right
      {6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},  // left
      {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},          // down
      {4, 4, 4, 1, {{4, 4}, {4, 3}, {4, 2}}},          // up
      {1, 1, 5, 3, {{1, 1}, {2, 2}, {3, 2}, {4, 3}}},  // x-major, rounding to nearest
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},          // diagonal
      {3, 3, 3, 3, {}},                                // nothing
  };
  for (const LineCase& c : cases) {
    Clear(0);
    GrVertex a = V(c.x0, c.y0, 8, 0, 0), b = V(c.x1, c.y1, 8, 0, 0);
    grDrawLine(&a, &b);
    int drawn = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) drawn += Count(x, y);
    EXPECT_EQ(drawn, int(c.pixels.size())) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    for (auto [x, y] : c.pixels) EXPECT_EQ(Count(x, y), 1) << x << "," << y;
  }
}

TEST_F(CoverageTest, FrameOfFourLinesNeverTouchesColumnTen) {
  // The outline of (10, 10) - (20, 20) drawn by its four lines.
  const float lines[4][4] = {{11, 11, 20, 10}, {20, 11, 20, 20}, {11, 20, 20, 20}, {11, 10, 11, 20}};
  for (const auto& l : lines) {
    GrVertex a = V(l[0], l[1], 8, 0, 0), b = V(l[2], l[3], 8, 0, 0);
    grDrawLine(&a, &b);
  }
  for (int y = 0; y < 30; ++y) EXPECT_EQ(Count(10, y), 0) << y;
  EXPECT_EQ(Count(11, 11), 2);  // the first line starts at column 11, row 11, on the fourth
  EXPECT_EQ(Count(20, 19), 1);
  EXPECT_EQ(Count(20, 20), 0);  // the right line leaves out its last pixel
}

TEST_F(CoverageTest, AntialiasedLineSplitsCoverage) {
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  // Halfway between rows 4 and 5: both get half the alpha.
  GrVertex a = V(2, 4.5f, 255, 0, 0), b = V(6, 4.5f, 255, 0, 0);
  grAADrawLine(&a, &b);
  EXPECT_EQ(Pixel(3, 4).r, Pixel(3, 5).r);
  EXPECT_GT(Pixel(3, 4).r, 100);
  EXPECT_LT(Pixel(3, 4).r, 160);
  EXPECT_EQ(Count(3, 6), 0);
}

TEST_F(CoverageTest, PointsCoverTheirPixel) {
  GrVertex p = V(7.9f, 3.2f, 8, 0, 0);
  grDrawPoint(&p);
  EXPECT_EQ(Count(7, 3), 1);
  GrVertex q = V(-0.5f, 3, 8, 0, 0);
  grDrawPoint(&q);  // outside the window
  int drawn = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) drawn += Count(x, y);
  EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace glide_test
