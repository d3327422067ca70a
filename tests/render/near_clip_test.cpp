/*
 * Checks how polygons are cut at the near plane, which lies at depth 10, and what each cut takes
 * from the frame's pools. The tests build polygons with TestPoly, run a clip function over one
 * polygon, a linked list or an array, and then read the same polygon objects back, because the
 * clip rewrites them in place and relinks them into its result. The pools are global and fill up
 * as clips run, so the Used() counts mean something only when a test starts with empty pools.
 * Later tests cover the fog bits, the order of the result and the separate list for distant
 * terrain.
 */
#include <gtest/gtest.h>

#include "render/clip_polys_z.h"
#include "render/test_polys.h"

namespace {

// The Used() checks compare with exact totals, not with differences, so the suite depends on its
// base fixture to give every test empty pools.
class NearClip : public FramePools {};

// Deeper than every corner in these tests except those at 1200 in the terrain test, so a clip
// given this distance leaves kPolyFogged clear unless such a corner is present.
constexpr float kFar = 1000.0f;

TEST_F(NearClip, PolygonWhollyInFrontKeepsItsArrays) {
  // A corner exactly on the plane counts as inside.
  TestPoly t({{0, 0, 10, 0}, {5, 0, 20, 0}, {0, 5, 30, 0}}, kPolyTextured | kPolyFogged);
  // Both pointers are saved before the call because the clip would replace them in the polygon
  // itself.
  RenderVertex** corners = t.poly.vertices;
  float* data = t.poly.vertexData;
  RenderPoly* out = ClipMeshPolysZ(&t.poly, 1, kNearPlaneZ, kFar, FrameClipPools());
  ASSERT_EQ(out, &t.poly);
  EXPECT_EQ(t.poly.next, nullptr);
  EXPECT_EQ(t.poly.vertices, corners);
  EXPECT_EQ(t.poly.vertexData, data);
  EXPECT_EQ(t.poly.vertexCount, 3);
  EXPECT_EQ(t.poly.flags & kPolyFogged, 0u) << "fog bits are recomputed";
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 0u);
}

TEST_F(NearClip, PolygonWhollyBehindIsDroppedAndTakesNothing) {
  // 9.99 is just short of the plane. Together with the corner at exactly 10 in the previous test
  // it pins the comparison from both sides.
  TestPoly t({{0, 0, 9.99f, 0}, {5, 0, 0, 0}, {0, 5, -30, 0}}, kPolyTextured);
  EXPECT_EQ(ClipMeshPolysZ(&t.poly, 1, kNearPlaneZ, kFar, FrameClipPools()), nullptr);
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 0u);
  EXPECT_EQ(gRenderPools.uvs.Used(), 0u);
  EXPECT_EQ(DroppedPolyCount(), 0u) << "a polygon behind the eye is not a pool drop";
}

struct Expected {
  bool isNew;  // a corner made by the clip (else the source corner, by index)
  int source;
  float x, y, shade, u, v;
};

// ASSERT_EQ ends only this helper, so a wrong corner count keeps the loop from indexing past the
// end of want, but the calling test still runs on.
void ExpectCorners(const RenderPoly& p, const TestPoly& src, const std::vector<Expected>& want) {
  ASSERT_EQ(p.vertexCount, static_cast<int>(want.size()));
  for (int i = 0; i < p.vertexCount; ++i) {
    SCOPED_TRACE(i);
    const Expected& e = want[i];
    const RenderVertex& c = *p.vertices[i];
    if (!e.isNew) {
      EXPECT_EQ(&c, src.poly.vertices[e.source]) << "an inside corner is shared, not copied";
    } else {
      EXPECT_GE(&c, gRenderPools.vertices.start);
      // The pool hands out vertices from start up to current, so an address in this half-open
      // range was taken since the last reset.
      EXPECT_LT(&c, gRenderPools.vertices.current);
      // A depth interpolated with a rounded t could miss the plane by a rounding step, which this
      // exact comparison would catch.
      EXPECT_EQ(c.z, kNearPlaneZ) << "new corners lie on the plane exactly";
    }
    EXPECT_NEAR(c.x, e.x, 1e-4f);
    EXPECT_NEAR(c.y, e.y, 1e-4f);
    EXPECT_NEAR(c.shade, e.shade, 1e-4f);
    EXPECT_NEAR(U(p, i), e.u, 1e-4f);
    EXPECT_NEAR(V(p, i), e.v, 1e-4f);
  }
}

TEST_F(NearClip, OneCornerBehindMakesAQuadrilateral) {
  // A is behind. Edge A->B: t = (10 - 5) / (20 - 5) = 1/3; closing edge C->A: t = (10 - 20) /
  // (5 - 20) = 2/3.
  TestPoly t({{0, 0, 5, 0, 0, 0}, {30, 0, 20, 30, 30, 60}, {0, 30, 20, 60, 0, 90}},
             kPolyTextured);
  // Keeps the old array pointers, since t.poly is overwritten by the clip.
  const RenderPoly before = t.poly;
  RenderPoly* out = ClipMeshPolysZ(&t.poly, 1, kNearPlaneZ, kFar, FrameClipPools());
  ASSERT_EQ(out, &t.poly);
  EXPECT_NE(t.poly.vertices, before.vertices);
  EXPECT_NE(t.poly.vertexData, before.vertexData);
  // The corners come out in edge order: the cut on A->B, then B, C and the cut on C->A. The first
  // cut has x = 30 / 3 = 10, shade 10, u 10 and v = 60 / 3 = 20. The last has y = 30 - 20 = 10,
  // shade = 60 - 40 = 20 and v = 90 - 60 = 30.
  ExpectCorners(t.poly, t, {{true, 0, 10, 0, 10, 10, 20}, {false, 1, 30, 0, 30, 30, 60}, {false, 2, 0, 30, 60, 0, 90}, {true, 0, 0, 10, 20, 0, 30}});
  // Only the two cuts need new vertices, but the new pointer array has a slot for all four
  // corners, and the uvs take two floats for each of them.
  EXPECT_EQ(gRenderPools.vertices.Used(), 2u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 4u);
  EXPECT_EQ(gRenderPools.uvs.Used(), 8u);
}

TEST_F(NearClip, TwoCornersBehindKeepATriangle) {
  // Edge A->B: t = (10 - 20) / (0 - 20) = 0.5; closing edge C->A: t = (10 - 0) / (20 - 0) = 0.5.
  TestPoly t({{0, 0, 20, 0, 0, 0}, {20, 0, 0, 40, 40, 0}, {0, 20, 0, 80, 0, 80}}, kPolyTextured);
  ClipMeshPolysZ(&t.poly, 1, kNearPlaneZ, kFar, FrameClipPools());
  // The inside corner A stays first and the two cuts replace B and C. Halfway to B the shade and u
  // are 40 / 2 = 20; halfway from C to A the shade and v are 80 / 2 = 40.
  ExpectCorners(t.poly, t, {{false, 0, 0, 0, 0, 0, 0}, {true, 0, 10, 0, 20, 20, 0}, {true, 0, 0, 10, 40, 0, 40}});
}

TEST_F(NearClip, ColourPolygonsInterpolateTheirColours) {
  TestPoly t({{0, 0, 20, 0, 100}, {20, 0, 0, 0, 200}, {0, 20, 0, 0, 50}}, kPolyColourIndexed);
  ClipPolysZ(&t.poly, kNearPlaneZ, kFar, FrameClipPools());
  ASSERT_EQ(t.poly.vertexCount, 3);
  EXPECT_FLOAT_EQ(t.poly.vertexData[0], 100.0f);
  // The cut on the first edge gets (100 + 200) / 2 = 150 and the one on the closing edge (50 +
  // 100) / 2 = 75. Colour data holds one value per corner, hence three pool entries and no uvs.
  EXPECT_FLOAT_EQ(t.poly.vertexData[1], 150.0f);
  EXPECT_FLOAT_EQ(t.poly.vertexData[2], 75.0f);
  EXPECT_EQ(gRenderPools.colours.Used(), 3u);
  EXPECT_EQ(gRenderPools.uvs.Used(), 0u);
}

TEST_F(NearClip, LayeredPolygonGetsAPairPerLayerForEveryNewCorner) {
  TestPoly t({{0, 0, 5, 0, 0, 0}, {30, 0, 20, 30, 30, 60}, {0, 30, 20, 60, 0, 90}},
             kPolyTextured, 3);
  ClipTerrainPolysZ(&t.poly, kNearPlaneZ, kFar, FrameClipPools(), nullptr);
  ASSERT_EQ(t.poly.vertexCount, 4);
  EXPECT_EQ(t.poly.layerCount, 3u);
  // Two floats per pair, four corners and four sets, the base plus three layers: 32 floats.
  EXPECT_EQ(gRenderPools.uvs.Used(), 2u * 4 * 4);
  const float baseU[4] = {10, 30, 0, 0};
  const float baseV[4] = {20, 60, 90, 30};
  // Set 0 is the base. A constant shift survives interpolation, so the first cut has u = 10 in the
  // base and 310 in layer 3.
  for (int k = 0; k <= 3; ++k) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(U(t.poly, i, k), baseU[i] + 100.0f * k, 1e-3f) << k << " " << i;
      EXPECT_NEAR(V(t.poly, i, k), baseV[i] + 100.0f * k, 1e-3f) << k << " " << i;
    }
  }
}

// The corner at 30 decides each case: it lies beyond 25 but short of 1000. The mesh form rewrites
// both bits, the list form only kPolyFogged.
TEST_F(NearClip, FogBitsFollowTheFarDistance) {
  struct Case {
    float farZ;
    bool mesh;
    uint32_t before, after;
  } cases[] = {
      {1000, true, kPolyFogged | kPolyMeshFogged, 0},
      {25, true, 0, kPolyFogged | kPolyMeshFogged},
      {25, false, 0, kPolyFogged},
      {25, false, kPolyMeshFogged, kPolyFogged | kPolyMeshFogged},  // list form leaves 0x20000
      {1000, false, kPolyFogged, 0},
  };
  for (const Case& c : cases) {
    ResetRenderPools();
    // Crosses the plane, so it is clipped; its far corner is at 30.
    TestPoly t({{0, 0, 5, 0}, {30, 0, 30, 0}, {0, 30, 20, 0}}, kPolyTextured | c.before);
    RenderPoly* out = c.mesh ? ClipMeshPolysZ(&t.poly, 1, kNearPlaneZ, c.farZ, FrameClipPools())
                             : ClipPolysZ(&t.poly, kNearPlaneZ, c.farZ, FrameClipPools());
    ASSERT_EQ(out, &t.poly);
    EXPECT_EQ(t.poly.flags & (kPolyFogged | kPolyMeshFogged), c.after) << c.farZ << c.mesh;
  }
}

TEST_F(NearClip, ResultsComeBackInReverseOrder) {
  TestPoly a({{0, 0, 20, 0}, {1, 0, 20, 0}, {0, 1, 20, 0}}, kPolyTextured);
  TestPoly b({{0, 0, 5, 0}, {1, 0, 5, 0}, {0, 1, 5, 0}}, kPolyTextured);  // dropped
  TestPoly c({{0, 0, 5, 0}, {1, 0, 20, 0}, {0, 1, 20, 0}}, kPolyTextured);
  TestPoly d({{0, 0, 30, 0}, {1, 0, 30, 0}, {0, 1, 30, 0}}, kPolyTextured);
  // Each kept polygon goes on the front of the result, so a, c, d come back as d, c, a, and the
  // dropped b leaves no gap.
  const std::vector<RenderPoly*> reversed = {&d.poly, &c.poly, &a.poly};
  EXPECT_EQ(ListOf(ClipPolysZ(Link({&a.poly, &b.poly, &c.poly, &d.poly}), kNearPlaneZ, kFar,
                              FrameClipPools())),
            reversed);
  RenderPoly array[3];
  // The three copies point at the same corner arrays. At depth 20 none of them is cut, so those
  // arrays are not replaced.
  for (int i = 0; i < 3; ++i) array[i] = a.poly;
  EXPECT_EQ(ListOf(ClipMeshPolysZ(array, 3, kNearPlaneZ, kFar, FrameClipPools())),
            (std::vector<RenderPoly*>{&array[2], &array[1], &array[0]}));
}

TEST_F(NearClip, TerrainPolygonsBeyondTheFarDistanceMoveToTheFarList) {
  // One corner past 1000 is enough to move the polygon, although the other two are at 900.
  TestPoly farAway({{0, 0, 900, 0}, {1, 0, 1200, 0}, {0, 1, 900, 0}}, kPolyTextured);
  TestPoly nearby({{0, 0, 20, 0}, {1, 0, 20, 0}, {0, 1, 20, 0}}, kPolyTextured | kPolyFogged);
  TestPoly crossing({{0, 0, 5, 0}, {1, 0, 1200, 0}, {0, 1, 20, 0}}, kPolyTextured);
  TestPoly other({{0, 0, 50, 0}, {1, 0, 50, 0}, {0, 1, 50, 0}}, kPolyTextured);
  RenderPoly* farList = &other.poly;
  other.poly.next = nullptr;
  RenderPoly* out = ClipTerrainPolysZ(Link({&farAway.poly, &nearby.poly, &crossing.poly}),
                                      kNearPlaneZ, kFar, FrameClipPools(), &farList);
  EXPECT_EQ(ListOf(out), (std::vector<RenderPoly*>{&crossing.poly, &nearby.poly}));
  // A moved polygon goes in front of what the far list already holds, so the list can gather
  // polygons over several calls.
  EXPECT_EQ(ListOf(farList), (std::vector<RenderPoly*>{&farAway.poly, &other.poly}));
  EXPECT_NE(farAway.poly.flags & kPolyFogged, 0u);
  EXPECT_EQ(nearby.poly.flags & kPolyFogged, 0u);
  EXPECT_NE(crossing.poly.flags & kPolyFogged, 0u) << "a clipped polygon stays on the result";

  // Without a far list the polygon stays on the result, marked.
  ResetRenderPools();
  // The polygon's next pointer still leads to other from the first call, so Link has to build a
  // fresh list of one.
  out = ClipTerrainPolysZ(Link({&farAway.poly}), kNearPlaneZ, kFar, FrameClipPools(), nullptr);
  EXPECT_EQ(out, &farAway.poly);
  EXPECT_NE(farAway.poly.flags & kPolyFogged, 0u);
}

TEST_F(NearClip, GroundMeshesLeaveOutEveryPolygonThatCrossesThePlane) {
  RenderPoly polys[3];
  TestPoly in({{0, 0, 10, 0}, {1, 0, 20, 0}, {0, 1, 20, 0}}, kPolyTextured);
  TestPoly crossing({{0, 0, 9, 0}, {1, 0, 20, 0}, {0, 1, 20, 0}}, kPolyTextured);
  polys[0] = in.poly;
  polys[1] = crossing.poly;
  polys[2] = in.poly;
  // A single corner at depth 9 removes the whole polygon instead of having it cut, which is why no
  // pool vertices are used. A corner at exactly 10 still counts as in front.
  RenderPoly* out = RejectNearPolys(polys, 3, kNearPlaneZ);
  EXPECT_EQ(ListOf(out), (std::vector<RenderPoly*>{&polys[2], &polys[0]}));
  EXPECT_EQ(polys[0].vertices, in.poly.vertices);
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
}

}  // namespace
