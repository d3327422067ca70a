/*
 * Exercises the shared render pools and the polygon clippers that draw from them, above all when a
 * pool runs out. A pool hands out consecutive elements by moving a cursor from its start towards
 * its limit, and a take that does not fit returns null. The clip tests use tiny local pools so
 * that exhaustion comes after one polygon. The dropped-polygon count is global, so the tests that
 * read it reset it first and again at the end. The last test takes an occluder rectangle from the
 * global pools and checks which polygons it marks.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/clip_polys_z.h"
#include "render/occluders.h"
#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

TEST(RenderPools, AllocationGivesEveryPoolItsCapacityAndFillsTheTables) {
  ASSERT_TRUE(AllocRenderPools());
  const RenderPools& p = gRenderPools;
  EXPECT_EQ(p.polys.Room(), kRenderPolyCapacity);
  EXPECT_EQ(p.vertices.Room(), kRenderVertexCapacity);
  EXPECT_EQ(p.vertexPointers.Room(), kRenderVertexPointerCapacity);
  // The pool counts single floats, so a capacity given in pairs is doubled here.
  EXPECT_EQ(p.uvs.Room(), 2 * kRenderUVPairCapacity);
  EXPECT_EQ(p.uvs2.Room(), 2 * kRenderUVPairCapacity);
  EXPECT_EQ(p.colours.Room(), kRenderColourCapacity);
  EXPECT_EQ(p.occluders.Room(), kOccluderCapacity);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(gIdentityColourTable[i], i);
    EXPECT_EQ(gZeroShadeTable[i], 0);
  }
  FreeRenderPools();
}

TEST(RenderPools, ResetRewindsEveryPoolAndEmptiesTheMeshList) {
  ASSERT_TRUE(AllocRenderPools());
  RenderPools& p = gRenderPools;
  // Each pool is moved off its start first, so a reset that missed one would leave its cursor
  // visibly ahead.
  p.polys.Take(7);
  p.vertices.Take(100);
  p.vertexPointers.Take(3);
  p.uvs.Take(8);
  p.uvs2.Take(2);
  p.colours.Take(5);
  p.occluders.Take(1);
  RenderPoly somePoly;
  // The list head points at a stack object, which must not stay reachable once this test returns;
  // the reset clears it.
  gMeshPolyList = &somePoly;
  ResetRenderPools();
  EXPECT_EQ(p.polys.current, p.polys.start);
  EXPECT_EQ(p.vertices.current, p.vertices.start);
  EXPECT_EQ(p.vertexPointers.current, p.vertexPointers.start);
  EXPECT_EQ(p.uvs.current, p.uvs.start);
  EXPECT_EQ(p.uvs2.current, p.uvs2.start);
  EXPECT_EQ(p.colours.current, p.colours.start);
  EXPECT_EQ(p.occluders.current, p.occluders.start);
  EXPECT_EQ(gMeshPolyList, nullptr);
  FreeRenderPools();
}

TEST(RenderPools, FreeAfterAPartialAllocationFreesWhatWasTakenAndCanRepeat) {
  // As if the third allocation had failed: the first two pools are allocated, the rest not.
  FreeRenderPools();
  RenderPools& p = gRenderPools;
  // Start, cursor and limit are set by hand to mimic a finished allocation of four elements. The
  // memory comes from MemAlloc because FreeRenderPools is what releases it.
  p.polys.start = p.polys.current = static_cast<RenderPoly*>(MemAlloc(sizeof(RenderPoly) * 4));
  p.polys.limit = p.polys.start + 4;
  p.vertices.start = p.vertices.current =
      static_cast<RenderVertex*>(MemAlloc(sizeof(RenderVertex) * 4));
  p.vertices.limit = p.vertices.start + 4;
  FreeRenderPools();
  EXPECT_EQ(p.polys.start, nullptr);
  EXPECT_EQ(p.vertices.start, nullptr);
  EXPECT_EQ(p.vertices.current, nullptr);
  EXPECT_EQ(p.vertices.Room(), 0u) << "a freed pool has no room, so nothing writes into it";
  // With the pointers already null, a second call has nothing to release and must not free the
  // same blocks twice.
  FreeRenderPools();
}

TEST(RenderPools, TakesNeverPassTheEnd) {
  RenderVertex block[4];
  RenderPool<RenderVertex> pool{block, block, block + 4, "test"};
  // Of four elements, the first take leaves one. Asking for two then fails without moving the
  // cursor, so a request for one still gets the last element.
  EXPECT_EQ(pool.Take(3), block);
  EXPECT_EQ(pool.Take(2), nullptr);
  EXPECT_EQ(pool.current, block + 3) << "a failed take takes nothing";
  EXPECT_EQ(pool.Take(1), block + 3);
  EXPECT_EQ(pool.Take(1), nullptr);
  // A default-constructed pool has no storage and must refuse, not hand out an address.
  RenderPool<RenderVertex> unallocated;
  EXPECT_EQ(unallocated.Take(1), nullptr);
}

// Guard elements after a small pool show a clip that does not fit never writes past it.
struct SmallPools {
  static constexpr int kGuard = 8;
  RenderVertex vertices[3 + kGuard];
  RenderVertex* pointers[4 + kGuard];
  float uvs[100 + kGuard];
  // The limits stop short of the arrays: 3 of 11 vertices, 4 of 12 pointers and 100 of 108 floats
  // can be taken. The rest are guards.
  RenderPool<RenderVertex> vertexPool{vertices, vertices, vertices + 3, "vertices"};
  RenderPool<RenderVertex*> pointerPool{pointers, pointers, pointers + 4, "vertex pointers"};
  RenderPool<float> uvPool{uvs, uvs, uvs + 100, "uvs"};
  SmallPools() {
    // Every element gets a known value, so any write beyond a limit shows up as a changed guard.
    for (RenderVertex& v : vertices) v = RenderVertex{-7, -7, -7, -7};
    for (RenderVertex*& p : pointers) p = nullptr;
    for (float& f : uvs) f = -7;
  }
  // The result points at this object's own pools, so it must not outlive the object.
  ClipPools Pools() { return ClipPools{nullptr, &vertexPool, &pointerPool, &uvPool, nullptr, nullptr}; }
  void ExpectGuardsUntouched() {
    for (int i = 3; i < 3 + kGuard; ++i) EXPECT_EQ(vertices[i].x, -7.0f);
    for (int i = 4; i < 4 + kGuard; ++i) EXPECT_EQ(pointers[i], nullptr);
    for (int i = 100; i < 100 + kGuard; ++i) EXPECT_EQ(uvs[i], -7.0f);
  }
};

TEST(RenderPools, FullPoolDropsThePolygonCountsItAndWarnsOnce) {
  ResetDroppedPolyCount();
  std::string log;
  // The capture holds a pointer to the local string, so it is detached below before the string
  // goes out of scope.
  os::SetDebugCapture(&log);
  SmallPools small;
  const ClipPools pools = small.Pools();
  // Each of these needs two new corners and four pointers: the first fits, the rest not.
  TestPoly a({{0, 0, 5, 0}, {30, 0, 20, 0}, {0, 30, 20, 0}}, kPolyTextured);
  TestPoly b({{0, 0, 5, 0}, {30, 0, 20, 0}, {0, 30, 20, 0}}, kPolyTextured);
  TestPoly c({{0, 0, 5, 0}, {30, 0, 20, 0}, {0, 30, 20, 0}}, kPolyTextured);
  // All corners have a depth of 20 or more, so this one needs nothing from the pools and survives
  // although they are full.
  TestPoly whole({{0, 0, 50, 0}, {30, 0, 20, 0}, {0, 30, 20, 0}}, kPolyTextured);
  RenderVertex** bCorners = b.poly.vertices;
  RenderPoly* out = ClipPolysZ(Link({&a.poly, &b.poly, &c.poly, &whole.poly}), kNearPlaneZ,
                               1000.0f, pools);
  // The first clipped triangle leaves one free vertex and no free pointers, so the second and
  // third are dropped. The untouched polygon comes out ahead of the clipped one, although it was
  // linked last.
  EXPECT_EQ(ListOf(out), (std::vector<RenderPoly*>{&whole.poly, &a.poly}));
  EXPECT_EQ(DroppedPolyCount(), 2u);
  EXPECT_EQ(b.poly.vertices, bCorners) << "a dropped polygon keeps its own arrays";
  EXPECT_EQ(small.vertexPool.Used(), 2u) << "the dropped polygons gave back what they took";
  EXPECT_EQ(small.pointerPool.Used(), 4u);
  small.ExpectGuardsUntouched();
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("polygon dropped"), std::string::npos);
  // The first and last match being at the same position proves that two drops logged a single
  // warning.
  EXPECT_EQ(log.find("polygon dropped"), log.rfind("polygon dropped")) << "warned once: " << log;
  ResetDroppedPolyCount();
  EXPECT_EQ(DroppedPolyCount(), 0u);
}

TEST(RenderPools, ViewportClipThatRunsOutGivesBackEveryEdgesTakings) {
  ResetDroppedPolyCount();
  SmallPools small;
  // Left edge fits (two corners, four pointers); the top edge then finds the pools full.
  TestPoly t({{-10, 50, 0.1f, 0}, {50, -10, 0.1f, 0}, {50, 60, 0.1f, 0}}, kPolyTextured);
  RenderPoly* list = &t.poly;
  RenderPoly* last = nullptr;
  // The corner at x = -10 is cut first, leaving one vertex and no pointers. The corner at y = -10
  // then cannot be cut, so the takings of the earlier edge must be undone too.
  ClipPolysToViewport(&list, &last, 0, 0, 100, 100, small.Pools());
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(DroppedPolyCount(), 1u);
  EXPECT_EQ(small.vertexPool.Used(), 0u);
  EXPECT_EQ(small.pointerPool.Used(), 0u);
  EXPECT_EQ(small.uvPool.Used(), 0u);
  small.ExpectGuardsUntouched();
  ResetDroppedPolyCount();
}

class Occluders : public FramePools {};

TEST_F(Occluders, TerrainPolygonsOverlappingARectangleWriteDepth) {
  TestPoly overlapping({{90, 90, 0.1f, 0}, {150, 95, 0.1f, 0}, {95, 150, 0.1f, 0}}, kPolyTerrain);
  // Same corners as the overlapping triangle, so only the missing terrain flag can explain a
  // different result.
  TestPoly notTerrain({{90, 90, 0.1f, 0}, {150, 95, 0.1f, 0}, {95, 150, 0.1f, 0}}, 0);
  TestPoly apart({{300, 300, 0.1f, 0}, {350, 300, 0.1f, 0}, {300, 350, 0.1f, 0}}, kPolyTerrain);
  RenderPoly* list = Link({&overlapping.poly, &notTerrain.poly, &apart.poly});
  MarkOccludedPolys(list);
  EXPECT_EQ(overlapping.poly.flags & kPolyDepthWrite, 0u) << "no rectangle, no change";

  // Taking the element is what makes the rectangle count; the first call above saw an empty pool.
  OccluderRect* r = gRenderPools.occluders.Take(1);
  *r = OccluderRect{100, 100, 200, 200};  // top, left, bottom, right
  MarkOccludedPolys(list);
  EXPECT_NE(overlapping.poly.flags & kPolyDepthWrite, 0u);
  EXPECT_EQ(notTerrain.poly.flags & kPolyDepthWrite, 0u);
  EXPECT_EQ(apart.poly.flags & kPolyDepthWrite, 0u);
}

}  // namespace
