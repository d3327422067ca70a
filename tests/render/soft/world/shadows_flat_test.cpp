// Ground shadows (the texture, the shapes' corners, the near plane, the frame's limit), the flat
// polygon fillers (winding, the viewport's left column, the depth test, refused records) and the
// occluder pass on the terrain alone.

#include <gtest/gtest.h>

#include <vector>

#include "app/core/detail_settings.h"
#include "render/effect_batches.h"
#include "render/occluders.h"
#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/soft/flat_polys.h"
#include "render/soft/ground_shadows.h"
#include "render/terrain_load.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

// The border value 32 is the shade row with no steps taken, so the middle's 20 is 32 - 12.
TEST(SoftWorldShadowTexture, RampsFromTheBorderToTwelveStepsInTheMiddle) {
  // Twelve steps toward the dark end of the ramp: shade row 20.
  EXPECT_EQ(ShadowTexel(16, 16), 20);
  EXPECT_EQ(ShadowTexel(0, 16), 32);
  // Three rows in from the edge still counts as border, so the ramp may not begin at the very
  // first texel.
  EXPECT_EQ(ShadowTexel(16, 3), 32);
  EXPECT_EQ(ShadowTexel(31, 31), 32);
  // Both bounds are strict: a texel halfway along the ramp must differ from border and middle
  // alike, while the exact slope is left open.
  EXPECT_LT(ShadowTexel(16, 10), 32);
  EXPECT_GT(ShadowTexel(16, 10), 20);
}

// Puts the shadow code on globals of its own, so no level has to be loaded. AddSpotQuad fills the
// pools in gGroundShadows and hangs the polygons on a terrain block, so a test can look at either
// place.
class SoftWorldShadows : public ::testing::Test {
 protected:
  std::vector<int16_t> heights = std::vector<int16_t>(64 * 64, -30000);
  // These member initialisers run when the fixture is constructed, before SetUp overwrites the
  // globals, so they hold the values TearDown has to put back.
  int16_t* savedHeights = gTerrainBlockMax;
  ViewProjection savedProjection = gViewProjection;
  int savedShadows = GetDetailOption(9);

  void SetUp() override {
    gTerrainBlockMax = heights.data();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    SetDetailOption(9, 1);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(AllocGroundShadows(), 1);
    ResetBlockPolys();
  }
  void TearDown() override {
    FreeGroundShadows();
    gTerrainBlockMax = savedHeights;
    gViewProjection = savedProjection;
    SetDetailOption(9, savedShadows);
    // The block lists link to polygon records that FreeGroundShadows has just given up, so they
    // are emptied before another test can walk them.
    ResetBlockPolys();
  }
  // A node at camera (x, y, z) whose forward axis (z) points up the screen (camera +y).
  static Matrix34 Upright(float x, float y, float z) {
    // The columns are the node's axes: x stays x, y becomes camera -z and z becomes camera +y. A
    // quad flat in the node's x-z plane therefore stands at one camera depth, which makes its
    // projection a plain scale.
    Matrix34 m{};
    m.m[0][0] = 1;
    m.m[1][2] = 1;
    m.m[2][1] = -1;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
  }
  // The first shadow's corners B, R, T, L.
  static const RenderVertex* Corners() { return gGroundShadows.vertices.start; }
};

// Shape 0 reaches 25 units ahead of the node and 75 behind it. Camera y grows upward and screen y
// downward, so the back end lands below the centre line at 240 and the front end above it.
TEST_F(SoftWorldShadows, ShapeZeroSpansTheFrontHalfWidthAndTheBackLength) {
  const float extents[3] = {0, 0, 0};
  // World (1024, 1024) is the middle of block (0, 0), blocks being 2048 wide, so the shadow must
  // turn up in that block's list below.
  AddSpotQuad(Upright(0, 0, 1000), Vector3{1024, 0, 1024}, 0, 10.0f, extents);
  // One shadow takes two polygon records.
  ASSERT_EQ(gGroundShadows.polys.Used(), 2u);
  const float s = gViewProjection.scale / 1000.0f, k = gViewProjection.aspect;
  const RenderVertex* c = Corners();
  EXPECT_NEAR(c[0].y, 240.0f + (75 + 20) * s * k, 0.01f) << "B: the back end's lower corner";
  EXPECT_NEAR(c[1].x, 320.0f + 50 * s, 0.01f) << "R: the front half width";
  EXPECT_NEAR(c[2].y, 240.0f - (25 + 50) * s * k, 0.01f) << "T: the front end's upper corner";
  EXPECT_NEAR(c[3].x, 320.0f - 50 * s, 0.01f) << "L";
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c[i].z, 1000.0f);
  const RenderPoly* p = gGroundShadows.polys.start;
  EXPECT_EQ(p[0].flags, kPolyTextured | kSoftDepthTest | kSoftTranslucent);
  EXPECT_EQ(p[0].texture, &gGroundShadows.texture);
  // Hung on the block under the object.
  RenderPoly *head = nullptr, *tail = nullptr;
  TakeBlockPolys(&head, &tail, 0, 0);
  EXPECT_NE(head, nullptr);
}

// The identity rotation points the node's forward axis into the depth, so the two ends of the
// shadow get different z, unlike with Upright.
TEST_F(SoftWorldShadows, ABackPointBehindTheNearPlaneMovesBothEndsToIt) {
  const float extents[3] = {0, 0, 0};
  Matrix34 m{};
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 1;
  m.m[1][3] = -5;
  m.m[2][3] = 50;  // front at 75, back at -25
  AddSpotQuad(m, Vector3{1024, 0, 1024}, 0, 10.0f, extents);
  ASSERT_EQ(gGroundShadows.polys.Used() >= 2, true);
  // The front end at 75 lies beyond the plane by itself, yet it is expected at 10 as well: one end
  // behind the plane moves both.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Corners()[i].z, 10.0f);
  RenderPoly *head = nullptr, *tail = nullptr;
  TakeBlockPolys(&head, &tail, 0, 0);
  EXPECT_NE(head, nullptr) << "still drawn";
}

// The limit counts shadows, at two records each: 104 x 2 = 208. Cycling the shape with i & 3 shows
// that it holds for a mix of shapes.
TEST_F(SoftWorldShadows, The105thShadowOfAFrameIsRefused) {
  const float extents[3] = {0, 0, 0};
  for (int i = 0; i < 104; ++i) AddSpotQuad(Upright(0, 0, 2000), Vector3{1024, 0, 1024}, i & 3, 1.0f, extents);
  EXPECT_EQ(gGroundShadows.polys.Used(), 208u);
  AddSpotQuad(Upright(0, 0, 2000), Vector3{1024, 0, 1024}, 0, 1.0f, extents);
  EXPECT_EQ(gGroundShadows.polys.Used(), 208u);
  // Rewinding starts the pool from its first record again without a new allocation, so the next
  // shadow brings the count to 2, not 210.
  RewindGroundShadows();
  AddSpotQuad(Upright(0, 0, 2000), Vector3{1024, 0, 1024}, 0, 1.0f, extents);
  EXPECT_EQ(gGroundShadows.polys.Used(), 2u) << "the next world render has room again";
}

// SetUp allocated the pools with the option on, so the option has to be read when a shadow is
// added and not just at allocation.
TEST_F(SoftWorldShadows, NoneWhileShadowsAreSwitchedOff) {
  SetDetailOption(9, 0);
  const float extents[3] = {0, 0, 0};
  AddSpotQuad(Upright(0, 0, 1000), Vector3{1024, 0, 1024}, 0, 1.0f, extents);
  EXPECT_EQ(gGroundShadows.polys.Used(), 0u);
}

// A 16 x 16 picture with a depth buffer preset to 100. The target points into the two vectors, so
// a test must not resize them.
class SoftWorldFlat : public ::testing::Test {
 protected:
  static constexpr int kSide = 16;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kSide * kSide, 0);
  std::vector<uint16_t> depth = std::vector<uint16_t>(kSide * kSide, 100);
  FlatTarget target;

  void SetUp() override {
    BuildReciprocalTable();
    target.pixels = pixels.data();
    target.pitch = kSide;
    target.height = kSide;
    target.depth = depth.data();
    // Counted in 16-bit entries, not bytes: the tests read row 5 at depth[5 * kSide + 1].
    target.depthPitch = kSide;
    target.left = 0;
    target.right = kSide;
  }
  void TearDown() override { FreeReciprocalTable(); }
  // Counts pixels that are not 0, so a test has to draw with a value other than 0.
  int Drawn() const {
    int n = 0;
    for (uint8_t p : pixels) n += p != 0;
    return n;
  }
};

// With y growing downward, the drawn order (0,0), (10,10), (0,10) runs clockwise on the screen.
// The triangle's area is 50, and the bound of 40 leaves room for the rule on edge pixels.
TEST_F(SoftWorldFlat, TheWindingPairOneDrawnOneSkipped) {
  const FlatCorner drawn[3] = {{0, 0, 0, 7}, {10, 10, 0, 7}, {0, 10, 0, 7}};
  FillPolyFlat(target, drawn, 3);
  EXPECT_GT(Drawn(), 40);
  EXPECT_EQ(pixels[5 * kSide + 1], 7);
  EXPECT_EQ(pixels[5 * kSide + 9], 0) << "right of the diagonal";
  // Drawn counts the whole picture, so the first triangle has to go before the skipped one is
  // tried.
  std::fill(pixels.begin(), pixels.end(), 0);
  const FlatCorner skipped[3] = {{0, 0, 0, 7}, {0, 10, 0, 7}, {10, 10, 0, 7}};
  FillPolyFlat(target, skipped, 3);
  EXPECT_EQ(Drawn(), 0);
}

// The square covers columns -5 to 12, and with left at 4 only 4 to 12 may be written. Column 12 is
// filled and 13 is not, so the right end of a span is inclusive.
TEST_F(SoftWorldFlat, ASpanLeftOfTheViewportStartsAtItsLeftColumn) {
  target.left = 4;
  const FlatCorner square[4] = {{-5, 2, 0, 9}, {12, 2, 0, 9}, {12, 8, 0, 9}, {-5, 8, 0, 9}};
  FillPolyGouraud(target, square, 4);
  EXPECT_EQ(pixels[4 * kSide + 3], 0);
  EXPECT_EQ(pixels[4 * kSide + 4], 9);
  EXPECT_EQ(pixels[4 * kSide + 12], 9);
  EXPECT_EQ(pixels[4 * kSide + 13], 0);
}

TEST_F(SoftWorldFlat, TheDepthTestedFillerWritesOnlyNearerPixels) {
  const FlatCorner nearer[3] = {{0, 0, 50, 5}, {10, 10, 50, 5}, {0, 10, 50, 5}};
  FillPolyFlatZ(target, nearer, 3);
  EXPECT_EQ(pixels[5 * kSide + 1], 5);
  EXPECT_EQ(depth[5 * kSide + 1], 50);
  // Depth 80 would pass against the preset 100. It fails only because the first triangle stored
  // its 50.
  const FlatCorner farther[3] = {{0, 0, 80, 6}, {10, 10, 80, 6}, {0, 10, 80, 6}};
  FillPolyFlatZ(target, farther, 3);
  EXPECT_EQ(pixels[5 * kSide + 1], 5);
  // Depth 20 would pass against the stored 50, so only the missing depth buffer can keep this
  // triangle out.
  const FlatCorner between[3] = {{0, 0, 20, 6}, {10, 10, 20, 6}, {0, 10, 20, 6}};
  target.depth = nullptr;
  FillPolyFlatZ(target, between, 3);
  EXPECT_EQ(pixels[5 * kSide + 1], 5) << "no depth buffer: a depth-tested polygon is not drawn";
}

TEST_F(SoftWorldFlat, RecordsOfMoreThanEightCornersAreRefused) {
  // Four floats a vertex; only the first three vertices are set and used, and they form the drawn
  // triangle of the winding test.
  const float vertices[4 * 9] = {0, 0, 0, 0, 10, 10, 0, 0, 0, 10, 0, 0};
  FlatPoly poly;
  poly.count = 9;
  poly.vertices = vertices;
  // The indices repeat 0, 1, 2, so cutting the count to 3 leaves a valid triangle.
  for (int i = 0; i < 9; ++i) poly.index[i] = int16_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 1
                                                                                  : 2);
  for (uint8_t& v : poly.values) v = 3;
  DrawFlatPolys(target, &poly);
  EXPECT_EQ(Drawn(), 0);
  // The control: with only the count changed, the record draws, so nothing else in it caused the
  // refusal.
  poly.count = 3;
  DrawFlatPolys(target, &poly);
  EXPECT_GT(Drawn(), 40) << "the same record with three corners";
}

// Each of the other two polygons fails one condition. The object has the terrain polygon's corners
// inside the rectangle but no kPolyTerrain; the third has the flag but lies at 400 and beyond,
// outside 100 to 200.
TEST(SoftWorldOccluders, OnlyTerrainPolygonsReachingARectangleWriteDepth) {
  ASSERT_TRUE(AllocRenderPools());
  ResetRenderPools();
  OccluderRect* r = gRenderPools.occluders.Take(1);
  ASSERT_NE(r, nullptr);
  *r = OccluderRect{100, 100, 200, 200};
  RenderVertex a{150, 150, 0, 0}, b{160, 150, 0, 0}, c{150, 160, 0, 0};
  RenderVertex* corners[3] = {&a, &b, &c};
  RenderPoly terrain, object, away;
  for (RenderPoly* p : {&terrain, &object, &away}) {
    p->vertexCount = 3;
    p->vertices = corners;
  }
  terrain.flags = kPolyTerrain;
  away.flags = kPolyTerrain;
  RenderVertex d{400, 400, 0, 0}, e{410, 400, 0, 0}, f{400, 410, 0, 0};
  RenderVertex* far[3] = {&d, &e, &f};
  away.vertices = far;
  terrain.next = &object;
  object.next = &away;
  away.next = nullptr;
  MarkOccludedPolys(&terrain);
  EXPECT_TRUE(terrain.flags & kPolyDepthWrite);
  EXPECT_FALSE(object.flags & kPolyDepthWrite);
  EXPECT_FALSE(away.flags & kPolyDepthWrite);
  // The pools outlive the test, so the rectangle is dropped here.
  ResetRenderPools();
}

}  // namespace
