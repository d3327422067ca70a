/*
 * Clips small screen polygons against a rectangle and checks corners, attributes, list order and
 * pool use. Depth, shade and texture pairs are linear in x and y, so the right value at a cut
 * corner follows from its position alone. Clipping changes polygons in place: a test passes the
 * head and tail pointers, then reads the same polygon again. The pools start empty, so their use
 * counts show what the clip took.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

class ViewportClip : public FramePools {};

constexpr float kL = 10, kT = 20, kR = 110, kB = 120;

// Attributes that are linear in screen space, so that a corner made anywhere on an edge must
// carry exactly these values (up to rounding).
float DepthAt(float x, float y) { return 0.001f * x + 0.0005f * y + 0.01f; }
float ShadeAt(float x, float y) { return x - 2.0f * y; }
float UAt(float x, float) { return 2.0f * x; }
float VAt(float, float y) { return 3.0f * y + 1.0f; }

Corner ScreenCorner(float x, float y) {
  return Corner{x, y, DepthAt(x, y), ShadeAt(x, y), UAt(x, y), VAt(x, y)};
}

// For textured polygons only: U and V read two floats per corner, and a colour polygon holds just
// one. Depth gets the tightest tolerance because it stays below 0.2 inside the rectangle.
void ExpectLinearAttributes(const RenderPoly& p) {
  for (int i = 0; i < p.vertexCount; ++i) {
    const RenderVertex& c = *p.vertices[i];
    SCOPED_TRACE(testing::Message() << "corner " << i << " at " << c.x << ", " << c.y);
    EXPECT_NEAR(c.z, DepthAt(c.x, c.y), 1e-6f);
    EXPECT_NEAR(c.shade, ShadeAt(c.x, c.y), 1e-3f);
    EXPECT_NEAR(U(p, i), UAt(c.x, c.y), 1e-3f);
    EXPECT_NEAR(V(p, i), VAt(c.x, c.y), 1e-3f);
  }
}

// list is both read and rewritten, while last only receives the tail: the tests pass either null
// or an old polygon in it.
void Clip(RenderPoly** list, RenderPoly** last) {
  ClipPolysToViewport(list, last, kL, kT, kR, kB, FrameClipPools());
}

// One corner lies outside in each case, so two edges are cut and the triangle gains a corner. In
// the left case x = 10 is a fifth of the way from (0, 50) to (50, 40), which gives new corners at
// (10, 48) and (10, 52).
TEST_F(ViewportClip, EachEdgeCutsWhatLiesBeyondIt) {
  struct Case {
    const char* edge;
    std::vector<Corner> corners;
    int axis;  // 0: x, 1: y
    float bound;
  } cases[] = {
      {"left", {ScreenCorner(0, 50), ScreenCorner(50, 40), ScreenCorner(50, 60)}, 0, kL},
      {"top", {ScreenCorner(50, 0), ScreenCorner(60, 50), ScreenCorner(40, 50)}, 1, kT},
      {"right", {ScreenCorner(130, 50), ScreenCorner(60, 60), ScreenCorner(60, 40)}, 0, kR},
      {"bottom", {ScreenCorner(50, 140), ScreenCorner(40, 60), ScreenCorner(60, 60)}, 1, kB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    // Without this the count of two new vertices checked below would add up from case to case.
    ResetRenderPools();
    TestPoly t(c.corners, kPolyTextured);
    RenderPoly* list = &t.poly;
    t.poly.next = nullptr;
    RenderPoly* last = nullptr;
    Clip(&list, &last);
    ASSERT_EQ(list, &t.poly);
    EXPECT_EQ(last, &t.poly);
    ASSERT_EQ(t.poly.vertexCount, 4);
    int onBound = 0;
    for (int i = 0; i < 4; ++i) {
      const RenderVertex& v = *t.poly.vertices[i];
      const float coord = c.axis == 0 ? v.x : v.y;
      // Compared exactly: the clip must store the bound itself, since an interpolated coordinate
      // could round to just outside the rectangle.
      if (coord == c.bound) ++onBound;
      EXPECT_TRUE(v.x >= kL && v.x <= kR && v.y >= kT && v.y <= kB) << v.x << ", " << v.y;
    }
    EXPECT_EQ(onBound, 2) << "the two new corners lie on the bound exactly";
    ExpectLinearAttributes(t.poly);
    EXPECT_EQ(gRenderPools.vertices.Used(), 2u);
  }
}

TEST_F(ViewportClip, PolygonCrossingAllFourEdgesBecomesTheOctagonInside) {
  // A diamond |x - 60| + |y - 70| = 70 around the rectangle's centre: each corner lies beyond
  // one edge, and the rectangle cuts every edge of it twice.
  TestPoly t({ScreenCorner(60, 0), ScreenCorner(130, 70), ScreenCorner(60, 140),
              ScreenCorner(-10, 70)},
             kPolyTextured);
  RenderPoly* list = &t.poly;
  RenderPoly* last = nullptr;
  Clip(&list, &last);
  ASSERT_EQ(list, &t.poly);
  const float octagon[8][2] = {{80, 20}, {110, 50}, {110, 90}, {80, 120}, {40, 120}, {10, 90}, {10, 50}, {40, 20}};
  ASSERT_EQ(t.poly.vertexCount, 8);
  // The polygon may begin at any corner of the octagon, so the one at (80, 20) is looked up first.
  // From there the cyclic order is fixed.
  int start = -1;
  for (int i = 0; i < 8; ++i) {
    if (std::fabs(t.poly.vertices[i]->x - 80) < 1e-3f && std::fabs(t.poly.vertices[i]->y - 20) < 1e-3f)
      start = i;
  }
  ASSERT_GE(start, 0);
  for (int k = 0; k < 8; ++k) {
    const RenderVertex& v = *t.poly.vertices[(start + k) % 8];
    EXPECT_NEAR(v.x, octagon[k][0], 1e-3f) << k;
    EXPECT_NEAR(v.y, octagon[k][1], 1e-3f) << k;
  }
  ExpectLinearAttributes(t.poly);
  EXPECT_EQ(t.poly.layerCount, 0u);
}

TEST_F(ViewportClip, PolygonInsideIsOnlyRelinkedAndOneOnTheFarBoundsSurvives) {
  TestPoly inside({ScreenCorner(20, 30), ScreenCorner(60, 30), ScreenCorner(40, 60)},
                  kPolyTextured);
  // Exactly on the right and bottom bounds: outside by the outcodes, inside for their edges.
  TestPoly onBounds({ScreenCorner(kR, 40), ScreenCorner(60, kB), ScreenCorner(60, 40)},
                    kPolyTextured);
  RenderVertex** corners[2] = {inside.poly.vertices, onBounds.poly.vertices};
  RenderPoly* list = Link({&inside.poly, &onBounds.poly});
  RenderPoly* last = nullptr;
  Clip(&list, &last);
  // Survivors come out in reverse: inside was first and ends as the tail. The unchanged corner
  // arrays and the zero counts below show that neither polygon was cut or copied.
  EXPECT_EQ(ListOf(list), (std::vector<RenderPoly*>{&onBounds.poly, &inside.poly}));
  EXPECT_EQ(last, &inside.poly);
  EXPECT_EQ(inside.poly.vertices, corners[0]);
  EXPECT_EQ(onBounds.poly.vertices, corners[1]);
  EXPECT_EQ(onBounds.poly.vertexCount, 3);
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 0u);
}

TEST_F(ViewportClip, PolygonWhollyOutsideIsDroppedAndTakesNothing) {
  TestPoly leftOf({ScreenCorner(-50, 30), ScreenCorner(0, 30), ScreenCorner(-20, 60)},
                  kPolyTextured);
  RenderPoly* list = &leftOf.poly;
  // Starts at the polygon rather than null, so the null expected afterwards proves that the clip
  // resets the tail.
  RenderPoly* last = &leftOf.poly;
  Clip(&list, &last);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 0u);
  EXPECT_EQ(gRenderPools.uvs.Used(), 0u);
}

TEST_F(ViewportClip, NegativeLeftAndTopBoundsCountAsZero) {
  TestPoly t({ScreenCorner(-20, 10), ScreenCorner(40, 10), ScreenCorner(10, -20)}, kPolyTextured);
  RenderPoly* list = &t.poly;
  RenderPoly* last = nullptr;
  ClipPolysToViewport(&list, &last, -5.0f, -5.0f, 100.0f, 100.0f, FrameClipPools());
  ASSERT_EQ(list, &t.poly);
  for (int i = 0; i < t.poly.vertexCount; ++i) {
    EXPECT_GE(t.poly.vertices[i]->x, 0.0f);
    EXPECT_GE(t.poly.vertices[i]->y, 0.0f);
  }
  ExpectLinearAttributes(t.poly);
}

// Sets lie one after another, so a fourth corner shifts the later ones: layer 1 starts at float 8
// instead of 6. The new data takes 2 floats * 3 sets * 4 corners = 24. The offset of 100 k is
// equal at all corners, so interpolation must leave it intact.
TEST_F(ViewportClip, LayeredPolygonKeepsItsLayersLayerAfterLayer) {
  TestPoly t({ScreenCorner(0, 50), ScreenCorner(50, 40), ScreenCorner(50, 60)}, kPolyTextured, 2);
  RenderPoly* list = &t.poly;
  RenderPoly* last = nullptr;
  Clip(&list, &last);
  ASSERT_EQ(t.poly.vertexCount, 4);
  EXPECT_EQ(t.poly.layerCount, 2u);
  EXPECT_EQ(gRenderPools.uvs.Used(), 2u * 3 * 4);
  for (int k = 0; k <= 2; ++k) {
    for (int i = 0; i < 4; ++i) {
      const RenderVertex& c = *t.poly.vertices[i];
      EXPECT_NEAR(U(t.poly, i, k), UAt(c.x, c.y) + 100.0f * k, 1e-3f);
      EXPECT_NEAR(V(t.poly, i, k), VAt(c.x, c.y) + 100.0f * k, 1e-3f);
    }
  }
}

// The colour rises from 0 at x = 0 to 100 at x = 50, so it is 2x everywhere and the corners cut at
// x = 10 must carry 20.
TEST_F(ViewportClip, ColourPolygonsInterpolateTheirColours) {
  TestPoly t({{0, 50, 0.1f, 0, 0}, {50, 40, 0.1f, 0, 100}, {50, 60, 0.1f, 0, 100}},
             kPolyColourIndexed);
  RenderPoly* list = &t.poly;
  RenderPoly* last = nullptr;
  Clip(&list, &last);
  ASSERT_EQ(t.poly.vertexCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(t.poly.vertexData[i], t.poly.vertices[i]->x * 2.0f, 1e-3f);
  }
}

}  // namespace
