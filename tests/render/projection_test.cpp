/*
 * Checks the path of a point from world space to the screen: transform by a 3x4 matrix, divide by
 * depth, snap to a subpixel grid and scale the texture coordinates for perspective. ProjectPoints
 * replaces z with 1/z, and ScaleUVsByW multiplies by that stored value, so projection has to come
 * first. ProjectWorldPoint does the whole trip for a single point, using the global camera matrix
 * and projection that its fixture sets up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/lookup_tables.h"
#include "render/project_world_point.h"
#include "render/screen_space.h"
#include "render/test_polys.h"
#include "render/transform_points.h"
#include "render/vertex_pipeline.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

// Point (1, 2, 3) becomes x' = 2 + 3 = 5, y' = 3 - 1 = 2 and z' = -2 + 0.5 + 7 = 5.5. Unequal rows
// make a swapped row or column show up.
TEST(Transform, PointsAndVerticesFollowTheMatrixAndKeepTheShade) {
  BuildTrigTables();
  Matrix34 m;
  // Rows: x' = 2x + 3, y' = z - 1, z' = -y + 0.5x + 7 (a non-orthogonal test matrix).
  const float rows[3][4] = {{2, 0, 0, 3}, {0, 0, 1, -1}, {0.5f, -1, 0, 7}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
  const Vector3 points[3] = {{0, 0, 0}, {1, 2, 3}, {-4, 5, -6}};
  RenderVertex out[3];
  // A marker value, which shows that the transform writes x, y and z but leaves the shade alone.
  for (RenderVertex& v : out) v.shade = 42.0f;
  TransformPoints(m, points, points + 3, out);
  for (int i = 0; i < 3; ++i) {
    const Vector3& p = points[i];
    EXPECT_FLOAT_EQ(out[i].x, 2 * p.x + 3) << i;
    EXPECT_FLOAT_EQ(out[i].y, p.z - 1) << i;
    EXPECT_FLOAT_EQ(out[i].z, -p.y + 0.5f * p.x + 7) << i;
    EXPECT_EQ(out[i].shade, 42.0f);
  }
  // In place, 16-byte records.
  RenderVertex inPlace[3];
  for (int i = 0; i < 3; ++i) inPlace[i] = {points[i].x, points[i].y, points[i].z, 7.0f};
  // Source and destination are the same records, so all three inputs must be read before a result
  // is stored. If x were overwritten first, point (1, 2, 3) would get z' = -2 + 2.5 + 7 = 7.5
  // instead of 5.5.
  TransformVertices(m, inPlace, inPlace + 3, inPlace);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inPlace[i].x, out[i].x);
    EXPECT_EQ(inPlace[i].y, out[i].y);
    EXPECT_EQ(inPlace[i].z, out[i].z);
    EXPECT_EQ(inPlace[i].shade, 7.0f);
  }
  // An empty range writes nothing.
  RenderVertex untouched{1, 2, 3, 4};
  TransformVertices(m, &untouched, &untouched, &untouched);
  EXPECT_EQ(untouched.x, 1.0f);
}

TEST(Transform, RotatedMeshLandsWhereTheCameraSeesIt) {
  // Built here too, because a test may be run on its own or in a different order.
  BuildTrigTables();
  // A camera at (100, 0, 0) looking along +x (yaw 512): a point 50 units ahead is straight in
  // front; the camera's left (+x in camera space) has turned from world +x to world -z, so a
  // point at greater world z lies to its right.
  Matrix34 worldToCamera, cameraToWorld;
  BuildRotationMatrix(&worldToCamera, &cameraToWorld, Vector3{100, 0, 0}, 0, 0, 512);
  const Vector3 points[2] = {{150, 0, 0}, {150, 0, 20}};
  RenderVertex v[2];
  TransformPoints(worldToCamera, points, points + 2, v);
  EXPECT_NEAR(v[0].x, 0, 1e-4f);
  EXPECT_NEAR(v[0].y, 0, 1e-4f);
  EXPECT_NEAR(v[0].z, 50, 1e-4f);
  EXPECT_NEAR(v[1].x, -20, 1e-4f);
  EXPECT_NEAR(v[1].z, 50, 1e-4f);
}

// Camera +x points left and +y up, so both terms are subtracted from the centre. For (10, 20, 10)
// that gives x = 320 - 554.2563 = -234.2563, well off the screen: projection does not clamp.
TEST(Projection, ScreenPositionFollowsTheProjectionFormula) {
  const float cx = 320, cy = 240, scale = 554.2563f, aspect = 0.75f;
  struct Case {
    RenderVertex in;
  } cases[] = {{{0, 0, 100, 5}}, {{10, 20, 10, -3}}, {{-35, 7.5f, 1234.5f, 255}}, {{1, -1, 3.0e4f, 0}}};
  for (const Case& c : cases) {
    RenderVertex v = c.in;
    ProjectPoints(&v, &v + 1, cx, cy, scale, aspect);
    const double z = c.in.z;
    EXPECT_NEAR(v.x, cx - scale * c.in.x / z, 1e-3) << c.in.z;
    EXPECT_NEAR(v.y, cy - scale * aspect * c.in.y / z, 1e-3) << c.in.z;
    EXPECT_EQ(v.z, 1.0f / c.in.z) << "1/z by exact division";
    EXPECT_EQ(v.shade, c.in.shade);
  }
  RenderVertex centre{0, 0, 100, 0};
  ProjectPoints(&centre, &centre + 1, cx, cy, scale, aspect);
  // With x and y at 0 nothing is subtracted, so the centre can be compared exactly.
  EXPECT_EQ(centre.x, cx);
  EXPECT_EQ(centre.y, cy);
}

TEST(Projection, SnapRoundsToTheNearestSixteenthOfAPixel) {
  struct Case {
    float in, out;
  } cases[] = {{0.0f, 0.0f}, {1.03f, 1.0f}, {1.04f, 1.0625f}, {100.5f, 100.5f}, {639.97f, 640.0f}, {2.09375f, 2.125f}};
  // 1.03 * 16 = 16.48 rounds to 16, giving 1.0, while 1.04 * 16 = 16.64 rounds to 17, giving
  // 1.0625.
  for (const Case& c : cases) EXPECT_EQ(SnapToSubpixel(c.in), c.out) << c.in;
  // Halfway between two sixteenths rounds to the even one.
  EXPECT_EQ(SnapToSubpixel(1.0f / 32.0f), 0.0f);
  // 3/32 is 1.5 sixteenths and goes up to 2, while the 0.5 above goes down to 0. Plain rounding up
  // at halves would fail that first check.
  EXPECT_EQ(SnapToSubpixel(3.0f / 32.0f), 0.125f);
}

TEST(Projection, ScaleUVsByWMultipliesEverySetByTheCornersDepth) {
  TestPoly plain({{0, 0, 0.5f, 0, 4, 8}, {0, 0, 0.25f, 0, 4, 8}, {0, 0, 0.125f, 0, 4, 8}},
                 kPolyTextured | kPolyPerspective);
  TestPoly layered({{0, 0, 0.5f, 0, 4, 8}, {0, 0, 0.25f, 0, 4, 8}, {0, 0, 0.125f, 0, 4, 8}},
                   kPolyTextured | kPolyPerspective, 2);
  TestPoly flat({{0, 0, 0.5f, 0, 4, 8}, {0, 0, 0.25f, 0, 4, 8}, {0, 0, 0.125f, 0, 4, 8}},
                kPolyTextured);
  ScaleUVsByW(Link({&plain.poly, &layered.poly, &flat.poly}));
  // Powers of two keep the products exact, so EXPECT_EQ works. In set 2, corner 1 has u = (4 +
  // 200) * 0.25 = 51.
  const float w[3] = {0.5f, 0.25f, 0.125f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(U(plain.poly, i), 4 * w[i]);
    EXPECT_EQ(V(plain.poly, i), 8 * w[i]);
    for (int k = 0; k <= 2; ++k) {
      EXPECT_EQ(U(layered.poly, i, k), (4 + 100.0f * k) * w[i]) << k;
      EXPECT_EQ(V(layered.poly, i, k), (8 + 100.0f * k) * w[i]) << k;
    }
    EXPECT_EQ(U(flat.poly, i), 4.0f) << "without perspective nothing changes";
    EXPECT_EQ(V(flat.poly, i), 8.0f);
  }
}

// The camera sits at the origin without rotation, so world and camera coordinates are the same and
// the tests can give depths directly as z. The trig tables are built before the rotation matrix.
class WorldPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, Vector3{0, 0, 0}, 0, 0, 0);
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  }
};

TEST_F(WorldPoint, PointInFrontGetsItsScreenPositionAndDepth) {
  Vector3 p{10, 20, 100};
  const float s = gViewProjection.scale;
  // The point is overwritten with its screen position. The return value is scale / depth, the size
  // in pixels of one world unit at that depth.
  const float size = ProjectWorldPoint(&p);
  EXPECT_NEAR(p.x, 320 - s * 10 / 100, 1e-3f);
  EXPECT_NEAR(p.y, 240 - s * 20 / 100, 1e-3f);
  EXPECT_EQ(p.z, 100.0f) << "the third value stays the camera-space depth";
  EXPECT_NEAR(size, s / 100, 1e-4f);
}

TEST_F(WorldPoint, PointAtOrBehindTheEyeHasNoProjection) {
  for (float z : {-50.0f, 0.0f}) {
    // A fresh point for each depth, since the call overwrites it. Depth 0 belongs with the points
    // behind the eye because it cannot be divided by; a return of 0 tells the caller that -1000 is
    // a marker and not a position.
    Vector3 p{10, 20, z};
    EXPECT_EQ(ProjectWorldPoint(&p), 0.0f) << z;
    EXPECT_EQ(p.x, -1000.0f);
    EXPECT_EQ(p.y, -1000.0f);
    EXPECT_EQ(p.z, -1000.0f);
  }
}

}  // namespace
