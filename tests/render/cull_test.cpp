/*
 * Feeds small hand-made screen polygons to the back-face cull, the opaque and translucent split,
 * and the fan that turns a polygon into triangles. The culls relink the polygons they are given
 * through their next pointers, so the tests check list order as well as what was kept. The fan
 * takes new triangles from the shared frame pools, and its test also checks how much of them was
 * used.
 */
#include <gtest/gtest.h>

#include "render/cull_and_split_polys.h"
#include "render/fan_to_triangles.h"
#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

// The caller owns the result. Each corner's texture coordinates repeat its screen position, so a
// test can tell which corner a coordinate came from.
TestPoly* Screen(std::vector<std::pair<float, float>> xy, uint32_t flags = kPolyTextured) {
  std::vector<Corner> corners;
  for (auto [x, y] : xy) corners.push_back(Corner{x, y, 0.1f, 0, x, y});
  return new TestPoly(corners, flags);
}

TEST(BackFaceCull, KeepsCounterClockwiseScreenPolygonsOnly) {
  // The sign of (x1 - x0)(y2 - y0) - (y1 - y0)(x2 - x0) decides: the first case gives -100 and is
  // kept, the second gives +100 and is dropped, as is the collinear one with 0.
  struct Case {
    std::vector<std::pair<float, float>> xy;
    bool kept;
  } cases[] = {
      {{{0, 0}, {0, 10}, {10, 0}}, true},
      {{{0, 0}, {10, 0}, {0, 10}}, false},
      {{{0, 0}, {5, 5}, {10, 10}}, false},             // collinear
      {{{0, 0}, {0, 10}, {10, 0}, {-50, -50}}, true},  // only the first three corners count
      {{{100, 100}, {110, 110}, {100, 110}}, false},
      {{{100, 100}, {110, 110}, {110, 100}}, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TestPoly> t(Screen(c.xy));
    t->poly.next = nullptr;
    EXPECT_EQ(CullBackFacesScreen(&t->poly) != nullptr, c.kept) << c.xy[1].first;
  }
}

TEST(BackFaceCull, KeptPolygonsComeBackReversedAndDroppedOnesKeepTheirLinks) {
  std::unique_ptr<TestPoly> a(Screen({{0, 0}, {0, 10}, {10, 0}}));
  std::unique_ptr<TestPoly> b(Screen({{0, 0}, {10, 0}, {0, 10}}));
  std::unique_ptr<TestPoly> c(Screen({{0, 0}, {0, 10}, {10, 0}}));
  RenderPoly* list = Link({&a->poly, &b->poly, &c->poly});
  // Each kept polygon is put at the front of the result, which turns the order round.
  EXPECT_EQ(ListOf(CullBackFacesScreen(list)), (std::vector<RenderPoly*>{&c->poly, &a->poly}));
  EXPECT_EQ(b->poly.next, &c->poly);
  EXPECT_EQ(CullBackFacesScreen(nullptr), nullptr);
}

TEST(BackFaceCull, SplitSendsAlphaTestedAndTranslucentPolygonsApart) {
  std::unique_ptr<TestPoly> plain(Screen({{0, 0}, {0, 10}, {10, 0}}));
  std::unique_ptr<TestPoly> alpha(Screen({{0, 0}, {0, 10}, {10, 0}}, kPolyTextured | kPolyAlphaTested));
  std::unique_ptr<TestPoly> glass(Screen({{0, 0}, {0, 10}, {10, 0}}, kPolyTextured | kPolyTranslucent));
  std::unique_ptr<TestPoly> back(Screen({{0, 0}, {10, 0}, {0, 10}}, kPolyTextured | kPolyTranslucent));
  std::unique_ptr<TestPoly> plain2(Screen({{0, 0}, {0, 10}, {10, 0}}));
  // The start values are not null, so the call must set both list heads itself and not add to what
  // they hold.
  RenderPoly* opaque = &back->poly;  // both outputs start empty
  RenderPoly* translucent = &back->poly;
  CullAndSplitPolys(Link({&plain->poly, &alpha->poly, &glass->poly, &back->poly, &plain2->poly}),
                    &opaque, &translucent);
  EXPECT_EQ(ListOf(opaque), (std::vector<RenderPoly*>{&plain2->poly, &plain->poly}));
  EXPECT_EQ(ListOf(translucent), (std::vector<RenderPoly*>{&glass->poly, &alpha->poly}));
}

class Fan : public FramePools {};

TEST_F(Fan, PentagonBecomesThreeTrianglesAroundTheFirstCorner) {
  std::unique_ptr<TestPoly> t(
      Screen({{0, 0}, {10, 0}, {15, 10}, {5, 15}, {-5, 10}}, kPolyTextured | kPolyTeamColour));
  t->poly.colourTable = gIdentityColourTable;
  // Noted before the call, because the triangles are taken one after another from this point in
  // the pool.
  RenderPoly* first = gRenderPools.polys.current;
  ASSERT_EQ(FanToTriangles(t->poly, FrameClipPools()), 3);
  for (int i = 0; i < 3; ++i) {
    const RenderPoly& tri = first[i];
    EXPECT_EQ(tri.vertexCount, 3);
    EXPECT_EQ(tri.flags, t->poly.flags);
    EXPECT_EQ(tri.colourTable, gIdentityColourTable);
    EXPECT_EQ(tri.next, i < 2 ? &first[i + 1] : nullptr);
    // Triangle 2, the last, uses corners 0, 3 and 4. The vertices are shared with the source
    // polygon by pointer, not copied.
    const int source[3] = {0, i + 1, i + 2};
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(tri.vertices[c], t->poly.vertices[source[c]]);
      EXPECT_EQ(U(tri, c), t->poly.vertices[source[c]]->x);
      EXPECT_EQ(V(tri, c), t->poly.vertices[source[c]]->y);
    }
  }
  EXPECT_EQ(gRenderPools.polys.Used(), 3u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 9u);
  // Three triangles with three corners of two coordinates each make 18.
  EXPECT_EQ(gRenderPools.uvs.Used(), 18u);
}

}  // namespace
