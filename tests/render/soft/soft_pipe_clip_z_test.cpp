// Depth clipping of the software pipeline: both planes, the triangle split and the attributes
// of the corners the planes make.

#include "render/soft/soft_pipeline.h"
#include "soft_pipe_fixture.h"

using namespace softpipe_test;

namespace {

// Checks the cut against a near and a far depth plane, in a mesh form that takes an array of
// records with a count and a terrain form that takes a linked list. Both return a list, which the
// tests flatten with ListOf to look at corners, attributes and shared vertex records. Mesh
// polygons without the perspective flag come out as triangles fanned from their first corner,
// while perspective ones stay whole. Pool use shows when nothing had to be made, and the shared
// drop counter shows when something did not fit.
constexpr float kNear = 10.0f, kFar = 1000.0f;

class SoftPipeClipZ : public ::testing::Test {
 protected:
  Pools pools;
};

}  // namespace

TEST_F(SoftPipeClipZ, TriangleAcrossTheNearPlaneBecomesTwoTriangles) {
  // Edge A→B meets z = 10 at t = 5 / 15, so x = 10/3. Edge C→A meets it at t = 10 / 15, so y = 10
  // - 20/3 = 10/3.
  TestPoly tri(kPolyTextured, {{0, 0, 5, 0, 0, 0}, {10, 0, 20, 0, 10, 0}, {0, 10, 20, 0, 0, 10}});
  RenderPoly* list = soft::ClipMeshPolysZ(&tri.poly, 1, kNear, kFar, pools.Clip());
  const auto out = ListOf(list);
  ASSERT_EQ(out.size(), 2u);
  // The clipped quadrilateral: crossing A→B, B, C, crossing C→A.
  const RenderVertex* ab = out[0]->vertices[0];
  EXPECT_EQ(ab->z, kNear);
  EXPECT_FLOAT_EQ(ab->x, 10.0f / 3.0f);
  EXPECT_EQ(out[0]->vertices[1], tri.poly.vertices[1]);
  EXPECT_EQ(out[0]->vertices[2], tri.poly.vertices[2]);
  // Both triangles point to the same vertex record, so the crossing is made once.
  EXPECT_EQ(out[1]->vertices[0], ab);
  EXPECT_EQ(out[1]->vertices[1], tri.poly.vertices[2]);
  const RenderVertex* ca = out[1]->vertices[2];
  EXPECT_EQ(ca->z, kNear);
  EXPECT_FLOAT_EQ(ca->y, 10.0f / 3.0f);
  // (u, v) at the same t as the position, the closing edge's too.
  EXPECT_FLOAT_EQ(out[0]->vertexData[0], 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(out[1]->vertexData[5], 10.0f / 3.0f);
  for (RenderPoly* p : out) {
    EXPECT_EQ(p->vertexCount, 3);
    EXPECT_EQ(p->flags, kPolyTextured);
  }
}

TEST_F(SoftPipeClipZ, PerspectivePolygonsStayWhole) {
  TestPoly tri(kPolyTextured | kPolyPerspective, {{0, 0, 5}, {10, 0, 20}, {0, 10, 20}});
  const auto out = ListOf(soft::ClipMeshPolysZ(&tri.poly, 1, kNear, kFar, pools.Clip()));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], &tri.poly);
  // One corner behind the plane becomes two on it, so the triangle now has four.
  EXPECT_EQ(tri.poly.vertexCount, 4);
}

TEST_F(SoftPipeClipZ, TerrainQuadBetweenThePlanesIsUntouchedButAMeshQuadSplits) {
  const std::vector<Corner> quad = {{0, 0, 50}, {10, 0, 50}, {10, 10, 60}, {0, 10, 60}};
  TestPoly terrain(kPolyTextured, quad);
  // The terrain form gets no count and follows next, so a single record has to end its own list.
  terrain.poly.next = nullptr;
  RenderVertex** arrays = terrain.poly.vertices;
  const auto t = ListOf(soft::ClipTerrainPolysZ(&terrain.poly, kNear, kFar, pools.Clip()));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->vertexCount, 4);
  EXPECT_EQ(t[0]->vertices, arrays);
  EXPECT_EQ(pools.UsedTotal(), 0u);

  TestPoly mesh(kPolyTextured, quad);
  const auto m = ListOf(soft::ClipMeshPolysZ(&mesh.poly, 1, kNear, kFar, pools.Clip()));
  ASSERT_EQ(m.size(), 2u);
  // The fan is corners 0, 1, 2 and then 0, 2, 3, pointing to the original vertices.
  EXPECT_EQ(m[0]->vertices[2], mesh.poly.vertices[2]);
  EXPECT_EQ(m[1]->vertices[1], mesh.poly.vertices[2]);
  EXPECT_EQ(m[1]->vertices[2], mesh.poly.vertices[3]);
}

struct DropCase {
  const char* name;
  float z0, z1, z2;
};

class SoftPipeClipZDrop : public SoftPipeClipZ, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SoftPipeClipZDrop, WhollyOutsideIsGoneFromBothForms) {
  const DropCase& k = GetParam();
  TestPoly mesh(0, {{0, 0, k.z0}, {1, 0, k.z1}, {0, 1, k.z2}});
  EXPECT_EQ(soft::ClipMeshPolysZ(&mesh.poly, 1, kNear, kFar, pools.Clip()), nullptr);
  TestPoly terrain(0, {{0, 0, k.z0}, {1, 0, k.z1}, {0, 1, k.z2}});
  terrain.poly.next = nullptr;
  EXPECT_EQ(soft::ClipTerrainPolysZ(&terrain.poly, kNear, kFar, pools.Clip()), nullptr);
  // No edge crosses a plane when all corners lie beyond the same one, so no vertex is made.
  EXPECT_EQ(pools.vertices.pool.Used(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SoftPipeClipZDrop, SoftPipeClipZDrop,
                         ::testing::Values(DropCase{"Behind", 1, 9, -5}, DropCase{"Beyond", 1001, 5000, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftPipeClipZ, FarPlaneCutsMeshesWithGouraudShadesOnTheClosingEdge) {
  // C is beyond far; the closing edge C→A re-enters.
  TestPoly tri(kPolyColourIndexed, {{0, 0, 500, 0, 10}, {10, 0, 500, 0, 20}, {0, 10, 1500, 0, 40}});
  const auto out = ListOf(soft::ClipMeshPolysZ(&tri.poly, 1, kNear, kFar, pools.Clip()));
  ASSERT_EQ(out.size(), 2u);
  // Quadrilateral A, B, crossing B→C, crossing C→A: t = 0.5 on both.
  const RenderVertex* bc = out[0]->vertices[2];
  const RenderVertex* ca = out[1]->vertices[2];
  EXPECT_EQ(bc->z, kFar);
  EXPECT_EQ(ca->z, kFar);
  EXPECT_EQ(out[0]->vertexData[2], 30.0f);
  EXPECT_EQ(out[1]->vertexData[2], 25.0f);
  EXPECT_EQ(ca->y, 5.0f);
}

TEST_F(SoftPipeClipZ, CornerOnTheNearPlaneIsNotMoved) {
  // A depth equal to the near plane counts as inside, so the corner gets no replacement and no
  // pool is used.
  TestPoly tri(kPolyTextured | kPolyPerspective, {{0, 0, kNear}, {10, 0, 20}, {0, 10, 30}});
  tri.poly.next = nullptr;
  RenderVertex** arrays = tri.poly.vertices;
  const auto out = ListOf(soft::ClipMeshPolysZ(&tri.poly, 1, kNear, kFar, pools.Clip()));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(tri.poly.vertices, arrays);
  EXPECT_EQ(pools.UsedTotal(), 0u);
}

TEST_F(SoftPipeClipZ, SecondSetAndDecalLayersAreCarriedThroughClipAndSplit) {
  // Only corner 0 is in front of the near plane, so the cut makes five corners and the split three
  // triangles.
  TestPoly quad(kPolyTextured | kPolyDecalLayers | kSoftDepthOffset,
                {{0, 0, 0}, {10, 0, 20}, {10, 10, 20}, {0, 10, 20}});
  // Two sets of four pairs: the layer's u is the base u + 100.
  quad.coords = {0, 0, 4, 0, 4, 4, 0, 4, 100, 0, 104, 0, 104, 4, 100, 4};
  // The assignment may have moved the vector's storage, so the polygon has to be pointed at it
  // again; the same goes for coords2 below.
  quad.poly.vertexData = quad.coords.data();
  quad.poly.layerCount = 1;
  quad.coords2 = {0, 0, 8, 0, 8, 8, 0, 8};
  quad.poly.secondCoords = quad.coords2.data();
  const auto out = ListOf(soft::ClipMeshPolysZ(&quad.poly, 1, kNear, kFar, pools.Clip()));
  ASSERT_FALSE(out.empty());
  for (RenderPoly* p : out) {
    ASSERT_EQ(p->vertexCount, 3);
    for (int j = 0; j < 3; ++j) {
      // The sets lie one after the other, so in a triangle the layer's pairs start at pair 3.
      // Interpolation keeps both relations: halfway along the first edge the base u is 2, the
      // layer's 102 and the second set's 4.
      EXPECT_FLOAT_EQ(p->vertexData[2 * (3 + j)], p->vertexData[2 * j] + 100.0f);
      EXPECT_FLOAT_EQ(p->secondCoords[2 * j], 2.0f * p->vertexData[2 * j]);
      EXPECT_GE(p->vertices[j]->z, kNear);
    }
  }
}

TEST_F(SoftPipeClipZ, FullPoolsDropAndCount) {
  ResetDroppedPolyCount();
  // The cut needs two new corners and only one fits.
  pools.vertices.pool.limit = pools.vertices.pool.start + 1;
  TestPoly tri(0, {{0, 0, 5}, {10, 0, 20}, {0, 10, 20}});
  EXPECT_EQ(soft::ClipMeshPolysZ(&tri.poly, 1, kNear, kFar, pools.Clip()), nullptr);
  EXPECT_EQ(DroppedPolyCount(), 1u);
  // Reset also restores the lowered limit, so the next case depends on the polygon pool alone. The
  // drop count is left to run on through all three cases.
  pools.vertices.Reset();
  pools.polys.pool.limit = pools.polys.pool.start + 1;  // a pentagon needs three triangles
  TestPoly five(0, {{0, 0, 50}, {10, 0, 50}, {12, 5, 50}, {5, 10, 50}, {-2, 5, 50}});
  EXPECT_EQ(soft::ClipMeshPolysZ(&five.poly, 1, kNear, kFar, pools.Clip()), nullptr);
  EXPECT_EQ(DroppedPolyCount(), 2u);
  std::vector<Corner> many(kMaxClipCorners + 1, Corner{0, 0, 50});
  TestPoly big(0, many);
  EXPECT_EQ(soft::ClipMeshPolysZ(&big.poly, 1, kNear, kFar, pools.Clip()), nullptr);
  EXPECT_EQ(DroppedPolyCount(), 3u);
}

TEST_F(SoftPipeClipZ, InterpolateClipVertexMakesTheCrossingOfStartToEnd) {
  // Depth 10 lies a quarter of the way from 0 to 40, so x is 5 and (u, v) is (2, 4). A quarter is
  // exact in binary, which allows exact comparison.
  TestPoly tri(kPolyTextured, {{0, 0, 0, 0, 0, 0}, {20, 0, 40, 0, 8, 16}, {0, 10, 20}});
  RenderVertex* made = nullptr;
  float uv[2 * kMaxClipUVSets];
  ASSERT_TRUE(soft::InterpolateClipVertex(tri.poly, 10.0f, 1, 0, &made, uv, nullptr, nullptr,
                                          pools.vertices.pool));
  EXPECT_EQ(made->z, 10.0f);
  EXPECT_EQ(made->x, 5.0f);
  EXPECT_EQ(uv[0], 2.0f);
  EXPECT_EQ(uv[1], 4.0f);
}
