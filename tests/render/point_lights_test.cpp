/*
 * Checks how point lights are registered for a frame, found again through a grid of cells, and
 * used to shade meshes, single points and sprites. AddPointLight fills the next slot of a fixed
 * pool and links the light into a grid cell or, when it is too large, into an overflow list. Where
 * too many lights overlap, some are unlinked from the grid but keep their slot and still light
 * meshes. The pool and grid are shared by all the tests, so the fixture clears them before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/sprite3d.h"
#include "render/submit_mesh.h"
#include "render/terrain_fixture.h"
#include "render/light_grid.h"

namespace {

class PointLights : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so no test adds lights without a
    // pool.
    ASSERT_EQ(CreateLightPool(), 1);
    ClearLights();
  }
  void TearDown() override {
    // The lights are unlinked before the terrain fixture takes down its own state.
    ClearLights();
    TerrainTest::TearDown();
  }
  // A plain light of the given ground radius at ground level (flat ground at 0).
  static int AddGroundLight(float x, float z, float radius) {
    return AddPointLight(Vector3{x, 0, z}, radius, 1.0f, 0, nullptr);
  }
  // NextLightNear takes no arguments, so the position of the walk is kept between calls: finish
  // one walk before starting another. The set hides a light that is returned twice.
  static std::set<const PointLight*> LightsNear(float x, float z, int range) {
    std::set<const PointLight*> found;
    for (PointLight* l = FirstLightNear(x, z, range); l; l = NextLightNear()) found.insert(l);
    return found;
  }
  // Counts linked lights only; PointLightCount also includes those that were taken out of the
  // grid.
  static int LightsInGrid() {
    int n = 0;
    for (int i = 0; i < PointLightCount(); ++i) n += PointLightAt(i)->IsLinked() ? 1 : 0;
    return n;
  }
};

TEST_F(PointLights, TheSixtyFirstLightOfAFrameIsRefused) {
  // Forty lights fill a row, so i = 39 lands at x = 118000, still inside the world, and i = 40
  // starts a second row at z = 4000. At height 5000 with radius 100 the spheres miss the ground,
  // so overlaps play no part.
  for (int i = 0; i < kMaxPointLights; ++i) {
    ASSERT_EQ(AddPointLight(Vector3{1000.0f + 3000.0f * (i % 40), 5000, 1000.0f + 3000.0f * (i / 40)},
                            100, 1, 0, nullptr),
              1)
        << i;
  }
  EXPECT_EQ(AddGroundLight(500, 500, 100), 0);
  EXPECT_EQ(PointLightCount(), kMaxPointLights);
  ClearLights();
  EXPECT_EQ(PointLightCount(), 0);
  EXPECT_EQ(AddGroundLight(500, 500, 100), 1) << "a new frame has room again";
}

TEST_F(PointLights, APlainLightCoversTheCircleWhereItsSphereMeetsTheGround) {
  ASSERT_EQ(AddPointLight(Vector3{5000, 300, 5000}, 500, 1, 0, nullptr), 1);
  // The circle on the ground has radius sqrt(500 * 500 - 300 * 300) = 400.
  EXPECT_FLOAT_EQ(PointLightAt(0)->effectiveRadius, 400.0f);
  EXPECT_FLOAT_EQ(PointLightAt(0)->inverseEffectiveRadius, 1.0f / 400.0f);
  EXPECT_FLOAT_EQ(PointLightAt(0)->inverseRadius, 1.0f / 500.0f);
  // Higher above the ground than its radius: registered, without overlap bookkeeping.
  ASSERT_EQ(AddPointLight(Vector3{5000, 600, 5000}, 500, 1, 0, nullptr), 1);
  EXPECT_EQ(PointLightAt(1)->effectiveRadius, 0.0f);
  EXPECT_TRUE(PointLightAt(1)->IsLinked());
  // Both lights stand over the same point, yet the one that misses the ground is not counted as an
  // overlap.
  EXPECT_EQ(PointLightAt(0)->overlaps, 0);
  // A light of its own kind covers its radius and maps its spot through the matrix.
  Matrix34 m = IdentityMatrix34();
  m.m[0][2] = 0.5f;
  // At height 9000 a plain light of radius 255 would miss the ground. This kind ignores the height
  // and keeps 255 as its effective radius.
  ASSERT_EQ(AddPointLight(Vector3{5000, 9000, 5000}, 255, 1, 3, &m), 1);
  const PointLight& k = *PointLightAt(2);
  EXPECT_EQ(k.effectiveRadius, 255.0f);
  EXPECT_FLOAT_EQ(k.direction[0], 0.5f);
  EXPECT_FLOAT_EQ(k.direction[2], 0.25f);
  EXPECT_FLOAT_EQ(k.direction[3], 0.5f);
}

// Cells are 4096 units wide: 10000 / 4096 gives cell 2 and 14096 / 4096 gives cell 3. Range 0
// still finds the light one cell away, and the overflow light turns up in every query, however far
// off it is.
TEST_F(PointLights, QueriesWalkTheCellsAroundAPointThenTheOverflowList) {
  AddGroundLight(10000, 10000, 100);                             // cell (2, 2)
  AddGroundLight(10000 + 4096, 10000, 100);                      // cell (3, 2)
  AddGroundLight(30000, 30000, 100);                             // far away
  AddPointLight(Vector3{60000, 0, 60000}, 3000, 1, 0, nullptr);  // too large: overflow
  EXPECT_EQ(LightGridOverflow().m_next, PointLightAt(3));
  const auto near = LightsNear(10000, 10000, 0);
  EXPECT_EQ(near, (std::set<const PointLight*>{PointLightAt(0), PointLightAt(1), PointLightAt(3)}));
  EXPECT_EQ(LightsNear(30000, 30000, 0).count(PointLightAt(0)), 0u);
  // The light at 30000 is in cell 7, five cells from cell 2, so a reach of six cells includes it.
  EXPECT_EQ(LightsNear(10000, 10000, 20000).size(), 4u) << "range 20000 reaches 6 cells out";
  // These coordinates fall in cells -1 and 32, at the rim of what a query accepts, where only the
  // overflow light is left to find.
  EXPECT_EQ(LightsNear(-4096, 135167, 0), (std::set<const PointLight*>{PointLightAt(3)}));
}

TEST_F(PointLights, LightsAndQueriesOutsideTheWorldEndTheProgram) {
  // EXPECT_EXIT runs the statement in a child process, so the test itself goes on. An exit status
  // keeps only its low eight bits, hence the mask.
  EXPECT_EXIT(AddGroundLight(-1, 500, 100), ::testing::ExitedWithCode(666 & 0xFF),
              "Light stepped out of the world");
  EXPECT_EXIT(FirstLightNear(500, 135168, 0), ::testing::ExitedWithCode(666 & 0xFF),
              "Light stepped out of the world");
}

TEST_F(PointLights, SevenMutualOverlapsStayAnEighthTakesOneLightOutOfTheGrid) {
  // The centres span at most 60 units and the radii are 300, so each light overlaps the other six.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(AddGroundLight(20000 + 10 * i, 20000, 300), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PointLightAt(i)->overlaps, 6) << i;
  EXPECT_EQ(LightsInGrid(), 7);
  // With eight lights each would have seven overlaps, one over the limit. Taking one out brings
  // the other seven back to six. The test does not fix which light goes.
  ASSERT_EQ(AddGroundLight(20035, 20000, 300), 1);
  EXPECT_EQ(LightsInGrid(), 7) << "one light taken out";
  EXPECT_EQ(PointLightCount(), 8) << "it still lights meshes";
  for (int i = 0; i < 8; ++i) {
    if (PointLightAt(i)->IsLinked()) {
      EXPECT_LE(PointLightAt(i)->overlaps, kMaxLightOverlaps) << i;
    }
  }
}

TEST_F(PointLights, CrowdsOfLightsAlwaysEndWithNoLightOverlappedByMoreThanSix) {
  // Lights of many sizes piled on a few spots: the taking-out loop must end every time.
  for (int i = 0; i < kMaxPointLights; ++i) {
    // The cycles of 5, 3 and 11 have no common factor, so no two lights share both position and
    // radius.
    const float x = 40000.0f + 150.0f * (i % 5);
    const float z = 40000.0f + 90.0f * (i % 3);
    ASSERT_EQ(AddPointLight(Vector3{x, 0, z}, 100.0f + 97.0f * (i % 11), 1, 0, nullptr), 1) << i;
  }
  for (int i = 0; i < PointLightCount(); ++i) {
    const PointLight& a = *PointLightAt(i);
    if (!a.IsLinked() || !(a.effectiveRadius >= 0.1f)) continue;
    // Recounts the overlaps from the positions instead of reading the overlaps field, so wrong
    // bookkeeping would show. The test compares squares, not circles: both x and z must be closer
    // than the sum of the radii.
    int overlapping = 0;
    for (int j = 0; j < PointLightCount(); ++j) {
      const PointLight& b = *PointLightAt(j);
      if (j == i || !b.IsLinked()) continue;
      const float r = a.effectiveRadius + b.effectiveRadius;
      if (std::fabs(a.position.x - b.position.x) < r && std::fabs(a.position.z - b.position.z) < r) ++overlapping;
    }
    EXPECT_LE(overlapping, kMaxLightOverlaps) << i;
  }
}

TEST(FastInverseSqrtTable, GivesSevenBitsOfTheInverseSquareRoot) {
  EXPECT_EQ(FastInverseSqrt(1.0f), 0.998046875f);
  EXPECT_EQ(FastInverseSqrt(4.0f), 0.4990234375f);
  EXPECT_EQ(FastInverseSqrt(100.0f), 0.099853515625f);
  // The factor 1.37 is not a power of two, so the steps vary the mantissa as well as the exponent.
  // An exact result would make the product 1.
  for (float x = 0.01f; x < 1e6f; x *= 1.37f) {
    EXPECT_NEAR(FastInverseSqrt(x) * std::sqrt(x), 1.0f, 0.02f) << x;
  }
}

TEST_F(PointLights, MeshesTakeTheGroundLightLoweredNearEachLight) {
  LoadFlat();
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainLight[i] = 50;
  const Vector3 points[3] = {{0, 0, 0}, {100, 0, 0}, {1000, 0, 0}};
  RenderVertex v[3];
  Matrix34 world = IdentityMatrix34();
  // The translation is in column 3, which puts model point 0 exactly at the light added below.
  world.m[0][3] = 8000;
  world.m[2][3] = 8000;
  const Vector3 position{8000, 0, 8000};
  LightVertices(points, v, 3, &position, &world);
  for (const RenderVertex& vertex : v) EXPECT_EQ(vertex.shade, 50.0f);

  AddPointLight(Vector3{8000, 0, 8000}, 400, 2.0f, 0, nullptr);
  LightVertices(points, v, 3, &position, &world);
  EXPECT_FLOAT_EQ(v[0].shade, 50.0f - 40.0f) << "at the light: the full intensity * 20";
  // At a quarter of the radius three quarters of the effect remain: 0.75 * 40 = 30, so the shade
  // falls from 50 to 20.
  EXPECT_NEAR(v[1].shade, 50.0f - (1 - 100.0f / 400) * 40, 0.5f);
  EXPECT_EQ(v[2].shade, 50.0f) << "outside the radius";

  // The light moves with the mesh's world matrix: turned half a turn about y.
  world.m[0][0] = -1;
  world.m[2][2] = -1;
  world.m[0][3] = 8100;
  // Model x = 100 maps to 8100 - 100 = 8000. The position argument is unchanged, so the new result
  // comes from the matrix alone.
  LightVertices(points, v, 3, &position, &world);
  EXPECT_FLOAT_EQ(v[1].shade, 50.0f - 40.0f) << "model point 100 lies at the light";

  // Far lights are skipped, and nothing happens without a world matrix.
  v[0].shade = 123;
  LightVertices(points, v, 3, &position, nullptr);
  EXPECT_EQ(v[0].shade, 123.0f);
  EXPECT_FLOAT_EQ(PointLightShadeAt(Vector3{8000, 0, 8000}), 50.0f - 40.0f);
  EXPECT_FLOAT_EQ(PointLightShadeAt(Vector3{9000, 0, 8000}), 50.0f);
  Sprite3D sprite;
  LightSprite3D(&sprite, Vector3{8000, 0, 8000});
  // All the corners take the shade of the one point passed in, 50 - 40 = 10.
  for (const RenderVertex& corner : sprite.corners) EXPECT_FLOAT_EQ(corner.shade, 10.0f);
}

}  // namespace
