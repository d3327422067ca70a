#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/os/debug.h"
#include "render/clip_polys_z.h"
#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

class WorstCaseClip : public FramePools {};

// A terrain triangle with the most light layers a cell takes, one corner behind the near plane,
// projected so that each corner of the clipped quadrilateral lies beyond a different edge of the
// viewport: the near plane and every edge each add a corner, eight corners of eight (u, v) sets
// at the end, more than any polygon of fewer layers or planes needs.
TEST_F(WorstCaseClip, TerrainTriangleWithSevenLayersThroughTheNearPlaneAndFourEdges) {
  // With centre (320, 240), scale 100 and aspect 1: B projects to (420, 240), C to (320, 340);
  // the near-plane corners to (320, 140) and about (253, 207).
  TestPoly t({{10, 15, 5, 0, 0, 0}, {-20, 0, 20, 100, 64, 0}, {0, -20, 20, 200, 0, 64}},
             kPolyTextured | kPolyTerrain, kMaxDecalLayers);
  RenderPoly* list =
      ClipTerrainPolysZ(&t.poly, kNearPlaneZ, 20000.0f, FrameClipPools(), nullptr);
  ASSERT_EQ(list, &t.poly);
  ASSERT_EQ(t.poly.vertexCount, 4);
  ProjectPoints(t.OwnVertices(), t.OwnVerticesEnd(), 320, 240, 100, 1);
  ProjectPoints(gRenderPools.vertices.start, gRenderPools.vertices.current, 320, 240, 100, 1);

  RenderPoly* last = nullptr;
  ClipPolysToViewport(&list, &last, 270, 170, 390, 310, FrameClipPools());
  ASSERT_EQ(list, &t.poly);
  EXPECT_EQ(DroppedPolyCount(), 0u);
  ASSERT_EQ(t.poly.vertexCount, 8);
  EXPECT_EQ(t.poly.layerCount, static_cast<uint32_t>(kMaxDecalLayers));
  for (int i = 0; i < 8; ++i) {
    const RenderVertex& v = *t.poly.vertices[i];
    EXPECT_TRUE(v.x >= 270 && v.x <= 390 && v.y >= 170 && v.y <= 310) << v.x << ", " << v.y;
    EXPECT_GT(v.z, 0.0f);
    for (int k = 1; k <= kMaxDecalLayers; ++k) {
      EXPECT_NEAR(U(t.poly, i, k), U(t.poly, i) + 100.0f * k, 1e-3f) << i << " " << k;
      EXPECT_NEAR(V(t.poly, i, k), V(t.poly, i) + 100.0f * k, 1e-3f) << i << " " << k;
    }
  }
  // The near plane made two corners and each edge two more; the arrays were copied at 4, 5, 6,
  // 7 and 8 corners, every copy with all eight sets.
  EXPECT_EQ(gRenderPools.vertices.Used(), 10u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 4u + 5 + 6 + 7 + 8);
  EXPECT_EQ(gRenderPools.uvs.Used(), 2u * kMaxClipUVSets * (4 + 5 + 6 + 7 + 8));
}

TEST_F(WorstCaseClip, PolygonBeyondTheWorkingRoomIsDroppedNotOverrun) {
  std::string log;
  os::SetDebugCapture(&log);
  // 30 corners, one behind the plane: the clip would make 31.
  std::vector<Corner> corners;
  for (int i = 0; i < 30; ++i) {
    const float a = 6.2831853f * i / 30;
    corners.push_back(Corner{100 * std::cos(a), 100 * std::sin(a), i == 0 ? 5.0f : 11.0f, 0});
  }
  TestPoly many(corners, kPolyTextured);
  // Fits when nothing needs clipping: the working room is only used by a clip.
  TestPoly manyInFront(std::vector<Corner>(corners.begin() + 1, corners.end()), kPolyTextured);
  // More layers than a polygon may carry.
  TestPoly layers({{0, 0, 5, 0}, {30, 0, 20, 0}, {0, 30, 20, 0}}, kPolyTextured,
                  kMaxDecalLayers + 1);
  RenderPoly* out = ClipPolysZ(Link({&many.poly, &manyInFront.poly, &layers.poly}), kNearPlaneZ,
                               1000.0f, FrameClipPools());
  EXPECT_EQ(ListOf(out), (std::vector<RenderPoly*>{&manyInFront.poly}));
  EXPECT_EQ(DroppedPolyCount(), 2u);
  EXPECT_EQ(gRenderPools.vertices.Used(), 0u);
  EXPECT_EQ(gRenderPools.vertexPointers.Used(), 0u);
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("too many corners"), std::string::npos) << log;
}

}  // namespace
