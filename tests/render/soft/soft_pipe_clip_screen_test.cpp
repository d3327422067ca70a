// The screen-rectangle clipper of the software pipeline: the edges, the usable-corner rotation,
// the list order and tail, and the bit-pattern tests of the maxima.

#include <cmath>

#include "render/soft/soft_pipeline.h"
#include "soft_pipe_fixture.h"

using namespace softpipe_test;

namespace {

// Checks how polygon lists are cut to a screen rectangle. Each test builds polygons with their own
// arrays, links them with Chain and sends them through the fixture's Clip, which returns the
// surviving records in list order and leaves the last one in tail_. The clipper edits the records
// in place and takes storage for new corners from the pools, so pool use shows whether anything
// was cut. The cases go from untouched polygons through single cuts, dropped polygons and list
// order to pools that run out.
constexpr float kXMin = -0.5f, kYMin = -0.5f, kXMax = 638.0f, kYMax = 478.0f;

class SoftPipeClipScreen : public ::testing::Test {
 protected:
  Pools pools;
  // Clips the list and returns it; the tail goes to tail_.
  std::vector<RenderPoly*> Clip(RenderPoly* list) {
    // The clipper rewrites the head it is given; here that is the local parameter, so the caller
    // reads the result from the returned vector.
    soft::ClipPolysToViewport(&list, &tail_, kXMin, kYMin, kXMax, kYMax, pools.Clip());
    return ListOf(list);
  }
  RenderPoly* tail_ = nullptr;
};

}  // namespace

TEST_F(SoftPipeClipScreen, InsideComesOutUnchangedAndUnrotated) {
  TestPoly tri(kPolyTextured, {{10, 10, 1, 1, 0, 0}, {100, 10, 1, 1, 1, 0}, {10, 100, 1, 1, 0, 1}});
  const RenderVertex* first = tri.poly.vertices[0];
  const auto out = Clip(Chain({&tri.poly}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(tri.poly.vertices[0], first);
  // Still the test's own pointer array: a polygon that needs no cut gets no new one.
  EXPECT_EQ(tri.poly.vertices, tri.pointers.data());
  EXPECT_EQ(pools.UsedTotal(), 0u);
  EXPECT_EQ(tail_, &tri.poly);
}

TEST_F(SoftPipeClipScreen, LeftCutPutsNewCornersOnTheEdgeWithEveryValueAtTheSameT) {
  TestPoly tri(kPolyTextured | kSoftSecondShade,
               {{-10, 10, 10, 0.1f, 0, 0, 0, 0}, {100, 10, 110, 0.2f, 11, 0, 22, 0}, {10, 100, 20, 0.3f, 0, 9, 0, 18}});
  const auto out = Clip(Chain({&tri.poly}));
  ASSERT_EQ(out.size(), 1u);
  // The corner at x = -10 gives way to two crossings, and the polygon stays whole as a
  // quadrilateral.
  ASSERT_EQ(tri.poly.vertexCount, 4);
  int made = 0;
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& v = *tri.poly.vertices[i];
    if (v.x != -0.5f) continue;
    ++made;
    // t along the x from the edge's ends; z, w and both (u, v) sets follow it.
    const bool toB = v.y == 10.0f;
    // From A to B, t = 9.5 / 110, about 0.086. From C to A, t = 10.5 / 20 = 0.525, which gives z =
    // 20 - 5.25 = 14.75. Only the first edge runs along y = 10, so y tells the two new corners
    // apart.
    const float t = toB ? 9.5f / 110.0f : (-0.5f - 10.0f) / (-20.0f);
    if (toB) {
      EXPECT_FLOAT_EQ(v.z, 10.0f + t * 100.0f);
      EXPECT_FLOAT_EQ(v.shade, 0.1f + t * 0.1f);
      EXPECT_FLOAT_EQ(tri.poly.vertexData[2 * i], t * 11.0f);
      EXPECT_FLOAT_EQ(tri.poly.secondCoords[2 * i], t * 22.0f);
    } else {
      EXPECT_FLOAT_EQ(v.z, 20.0f - t * 10.0f);
      EXPECT_FLOAT_EQ(tri.poly.vertexData[2 * i + 1], 9.0f - t * 9.0f);
      EXPECT_FLOAT_EQ(tri.poly.secondCoords[2 * i + 1], 18.0f - t * 18.0f);
    }
  }
  EXPECT_EQ(made, 2);
}

TEST_F(SoftPipeClipScreen, WhollyOutsideAndCornerlessPolygonsDrop) {
  TestPoly left(0, {{-10, 10, 1}, {-5, 10, 1}, {-10, 100, 1}});
  // Its corners are only about 0.05 apart, so although it lies inside the rectangle it has no
  // usable corner to start from.
  TestPoly thin(0, {{5, 5, 1}, {5.05f, 5, 1}, {5, 5.05f, 1}});
  EXPECT_TRUE(Clip(Chain({&left.poly, &thin.poly})).empty());
  EXPECT_EQ(tail_, nullptr);
  RenderPoly* none = nullptr;
  soft::ClipPolysToViewport(&none, &tail_, kXMin, kYMin, kXMax, kYMax, pools.Clip());
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(tail_, nullptr);
}

TEST_F(SoftPipeClipScreen, RotatesToTheFirstUsableCorner) {
  // Corner 0 is only 0.05 from corner 1, so the polygon starts at corner 1 and corner 0 moves to
  // the end. Each v is u + 1, which shows that the pairs turn together with the positions.
  TestPoly quad(kPolyTextured, {{0, 0, 1, 0, 1, 2}, {0, 0.05f, 1, 0, 3, 4}, {10, 0.05f, 1, 0, 5, 6}, {10, 10, 1, 0, 7, 8}});
  ASSERT_EQ(Clip(Chain({&quad.poly})).size(), 1u);
  const float expect[4][3] = {{0, 0.05f, 3}, {10, 0.05f, 5}, {10, 10, 7}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad.V(i).x, expect[i][0]);
    EXPECT_EQ(quad.V(i).y, expect[i][1]);
    EXPECT_EQ(quad.U(i), expect[i][2]);
    EXPECT_EQ(quad.Vc(i), expect[i][2] + 1);
  }
}

TEST_F(SoftPipeClipScreen, OutputRunsInReverseWithItsTail) {
  TestPoly a(0, {{10, 10, 1}, {100, 10, 1}, {10, 100, 1}});
  TestPoly b(0, {{10, 10, 1}, {100, 10, 1}, {10, 100, 1}});
  TestPoly c(0, {{10, 10, 1}, {100, 10, 1}, {10, 100, 1}});
  EXPECT_EQ(Clip(Chain({&a.poly, &b.poly, &c.poly})), (std::vector<RenderPoly*>{&c.poly, &b.poly, &a.poly}));
  EXPECT_EQ(tail_, &a.poly);
  TestPoly gone(0, {{-10, 10, 1}, {-5, 10, 1}, {-10, 100, 1}});
  // Chain links the records afresh, since the first pass left them in reverse. With the first
  // polygon dropped, the tail is the first one that survives.
  EXPECT_EQ(Clip(Chain({&gone.poly, &b.poly, &c.poly})), (std::vector<RenderPoly*>{&c.poly, &b.poly}));
  EXPECT_EQ(tail_, &b.poly);
}

struct MaxCase {
  const char* name;
  float x;
  bool cut;
};

class SoftPipeClipScreenMax : public SoftPipeClipScreen, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(SoftPipeClipScreenMax, TheMaximumIsInclusive) {
  TestPoly tri(0, {{10, 10, 1}, {GetParam().x, 10, 1}, {10, 100, 1}});
  ASSERT_EQ(Clip(Chain({&tri.poly})).size(), 1u);
  // New vertices are taken from the pool only for a cut, so its use tells a corner exactly on 638
  // from one 0.001 beyond it.
  EXPECT_EQ(pools.vertices.pool.Used() > 0, GetParam().cut);
  for (int i = 0; i < tri.poly.vertexCount; ++i) EXPECT_LE(tri.V(i).x, kXMax);
}

INSTANTIATE_TEST_SUITE_P(SoftPipeClipScreenMax, SoftPipeClipScreenMax,
                         ::testing::Values(MaxCase{"OnTheEdge", kXMax, false},
                                           MaxCase{"JustBeyond", kXMax + 0.001f, true},
                                           MaxCase{"FarBeyond", 5000.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftPipeClipScreen, EveryEdgeCutLeavesCornersInsideTheRectangle) {
  // The square covers the whole rectangle, so none of its own corners survive and the four that
  // remain are made by the cuts.
  TestPoly big(kPolyColourIndexed, {{-100, -100, 1, 1, 5}, {900, -100, 1, 1, 6}, {900, 900, 1, 1, 7}, {-100, 900, 1, 1, 8}});
  ASSERT_EQ(Clip(Chain({&big.poly})).size(), 1u);
  EXPECT_EQ(big.poly.vertexCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(big.V(i).x, kXMin);
    EXPECT_LE(big.V(i).x, kXMax);
    EXPECT_GE(big.V(i).y, kYMin);
    EXPECT_LE(big.V(i).y, kYMax);
    // A colour-indexed polygon has one float per corner, hence index i and not 2 * i.
    // Interpolating between shades 5 to 8 cannot leave that range.
    EXPECT_GE(big.poly.vertexData[i], 5.0f);
    EXPECT_LE(big.poly.vertexData[i], 8.0f);
  }
}

TEST_F(SoftPipeClipScreen, FullPoolsDropAndCount) {
  ResetDroppedPolyCount();
  // Cutting this triangle gives four corners, but only two pointers fit, so the polygon is dropped
  // and keeps its own array.
  pools.pointers.pool.limit = pools.pointers.pool.start + 2;
  TestPoly tri(0, {{-10, 10, 1}, {100, 10, 1}, {10, 100, 1}});
  EXPECT_TRUE(Clip(Chain({&tri.poly})).empty());
  EXPECT_EQ(DroppedPolyCount(), 1u);
  EXPECT_EQ(tri.poly.vertices, tri.pointers.data());
}
