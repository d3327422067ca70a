// The 3DNow! screen-rectangle clipper beside the generic one: the same output for the same
// input (lists, order, tail, corners, attributes, pool use), its own outcode rule on the right
// and bottom bounds, and where it switches back to the x87 unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/clip_polys_z.h"
#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

using ClipFn = void (*)(RenderPoly**, RenderPoly**, float, float, float, float, const ClipPools&);

struct Rect {
  float left, top, right, bottom;
};

// Everything a clip leaves behind, by value, so that two runs over the same pools compare.
struct ClipResult {
  std::vector<int> list;  // input positions of the output polygons
  int tail = -1;
  std::vector<uint32_t> bits;  // per output polygon: count, corners (pool places), attributes
  size_t vertices = 0, pointers = 0, uvs = 0, colours = 0, dropped = 0;
  bool operator==(const ClipResult&) const = default;
};

ClipResult Clip(ClipFn fn, RenderPoly* head, Rect r) {
  ClipResult out;
  const std::vector<RenderPoly*> input = ListOf(head);
  const auto place = [&](RenderPoly* p) { return int(std::find(input.begin(), input.end(), p) - input.begin()); };
  RenderPoly* tail = nullptr;
  fn(&head, &tail, r.left, r.top, r.right, r.bottom, FrameClipPools());
  out.tail = tail ? place(tail) : -1;
  for (RenderPoly* p : ListOf(head)) {
    out.list.push_back(place(p));
    out.bits.push_back(uint32_t(p->vertexCount));
    for (int i = 0; i < p->vertexCount; ++i) {
      const RenderVertex& v = *p->vertices[i];
      const RenderPool<RenderVertex>& pool = gRenderPools.vertices;
      const bool pooled = p->vertices[i] >= pool.start && p->vertices[i] < pool.current;
      out.bits.push_back(pooled ? uint32_t(p->vertices[i] - pool.start) : ~0u);
      for (float f : {v.x, v.y, v.z, v.shade}) out.bits.push_back(std::bit_cast<uint32_t>(f));
    }
    const uint64_t data = PolyHasColours(*p) ? p->vertexCount : PolyUVSets(*p) * 2 * p->vertexCount;
    for (uint64_t i = 0; i < data; ++i) out.bits.push_back(std::bit_cast<uint32_t>(p->vertexData[i]));
  }
  out.vertices = gRenderPools.vertices.Used();
  out.pointers = gRenderPools.vertexPointers.Used();
  out.uvs = gRenderPools.uvs.Used();
  out.colours = gRenderPools.colours.Used();
  out.dropped = DroppedPolyCount();
  return out;
}

// Projected polygons around and across a 640 x 480 screen; some corners lie exactly on a bound
// of the rectangle (the right and bottom ones among them) or at −0.0.
struct ScreenPolys {
  std::vector<std::unique_ptr<TestPoly>> polys;
  RenderPoly* head = nullptr;
  ScreenPolys(uint32_t seed, int count, Rect r) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> screen(-150.0f, 790.0f), w(0.00001f, 0.1f),
        uv(0.0f, 256.0f);
    std::uniform_int_distribution<int> snap(0, 11);
    const float onBound[] = {r.left, r.top, r.right, r.bottom, -0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
      std::vector<Corner> corners(3 + i % 4);
      for (Corner& c : corners) {
        c = {screen(gen), screen(gen), w(gen), 0.0f, uv(gen), uv(gen)};
        const int s = snap(gen);
        if (s < 6) (s % 2 ? c.y : c.x) = onBound[s];
      }
      const uint32_t flags = i % 6 == 5 ? kPolyColourIndexed : kPolyTextured;
      polys.push_back(std::make_unique<TestPoly>(corners, flags, i % 5 == 0 ? 1 + i % 7 : 0));
    }
    std::vector<RenderPoly*> list;
    for (auto& p : polys) list.push_back(&p->poly);
    for (size_t i = 0; i < list.size(); ++i) list[i]->next = i + 1 < list.size() ? list[i + 1] : nullptr;
    head = list[0];
  }
};

class Amd3dnClip : public FramePools {
 protected:
  // Runs both forms on equal inputs from the same pool state.
  void ExpectSameAsGeneric(const std::function<RenderPoly*(int form)>& make, Rect r) {
    const ClipResult generic = Clip(&::ClipPolysToViewport, make(0), r);
    ResetRenderPools();
    ResetDroppedPolyCount();
    const ClipResult packed = Clip(&amd3dnow::ClipPolysToViewport, make(1), r);
    EXPECT_FALSE(generic.list.empty());
    EXPECT_EQ(generic.tail, generic.list.empty() ? -1 : generic.list.back());
    EXPECT_TRUE(generic == packed);
  }
};

class Amd3dnClipRects : public Amd3dnClip, public ::testing::WithParamInterface<Rect> {};

TEST_P(Amd3dnClipRects, OutputIsTheGenericClippersOverRandomPolygons) {
  std::vector<std::unique_ptr<ScreenPolys>> inputs;
  for (int form = 0; form < 2; ++form) inputs.push_back(std::make_unique<ScreenPolys>(46, 400, GetParam()));
  ExpectSameAsGeneric([&](int form) { return inputs[form]->head; }, GetParam());
  EXPECT_GT(gRenderPools.vertices.Used(), 100u);  // the inputs did get clipped
}

INSTANTIATE_TEST_SUITE_P(Amd3dnClip, Amd3dnClipRects,
                         ::testing::Values(Rect{0, 0, 639, 479}, Rect{-5, -0.5f, 639.5f, 479.5f},
                                           Rect{80, 60, 560, 420}));

// A terrain triangle of seven layers through the near plane, projected so that each corner of
// the clipped quadrilateral lies beyond a different edge: eight corners of eight sets, 64 pairs.
TEST_F(Amd3dnClip, LayeredTriangleCutByAllFourEdgesKeepsEverySet) {
  std::vector<std::unique_ptr<TestPoly>> tris;
  ExpectSameAsGeneric(
      [&](int) {
        tris.push_back(std::make_unique<TestPoly>(
            std::vector<Corner>{{10, 15, 5, 0, 0, 0}, {-20, 0, 20, 100, 64, 0}, {0, -20, 20, 200, 0, 64}},
            kPolyTextured | kPolyTerrain, kMaxDecalLayers));
        TestPoly& t = *tris.back();
        RenderPoly* list = ClipTerrainPolysZ(&t.poly, kNearPlaneZ, 20000.0f, FrameClipPools(), nullptr);
        ProjectPoints(t.OwnVertices(), t.OwnVerticesEnd(), 320, 240, 100, 1);
        ProjectPoints(gRenderPools.vertices.start, gRenderPools.vertices.current, 320, 240, 100, 1);
        return list;
      },
      Rect{270, 170, 390, 310});
  RenderPoly& t = tris.back()->poly;
  ASSERT_EQ(t.vertexCount, 8);
  EXPECT_EQ(DroppedPolyCount(), 0u);
  for (int i = 0; i < 8; ++i)
    for (int k = 1; k <= kMaxDecalLayers; ++k) {
      EXPECT_NEAR(U(t, i, k), U(t, i) + 100.0f * k, 1e-3f) << i << " " << k;
      EXPECT_NEAR(V(t, i, k), V(t, i) + 100.0f * k, 1e-3f) << i << " " << k;
    }
}

TEST_F(Amd3dnClip, CornersOnTheRightAndBottomBoundsEnterNoPass) {
  TestPoly onBounds({{639, 100, 1, 0}, {300, 479, 1, 0}, {-0.0f, -0.0f, 1, 0}}, kPolyTextured);
  RenderVertex** arrays = onBounds.poly.vertices;
  const uint64_t before = simd3dnow::FemmsCount();
  RenderPoly* head = &onBounds.poly;
  RenderPoly* tail = nullptr;
  amd3dnow::ClipPolysToViewport(&head, &tail, 0, 0, 639, 479, FrameClipPools());
  EXPECT_EQ(head, &onBounds.poly);
  EXPECT_EQ(tail, &onBounds.poly);
  EXPECT_EQ(onBounds.poly.vertices, arrays);
  EXPECT_EQ(onBounds.poly.vertexCount, 3);
  EXPECT_EQ(gRenderPools.vertices.Used() + gRenderPools.vertexPointers.Used(), 0u);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 1);  // only the closing switch
}

TEST_F(Amd3dnClip, DropsWhatLiesBeyondRaisesNegativeBoundsAndSwitchesPerClippedPolygon) {
  TestPoly beyond({{700, 10, 1, 0}, {720, 10, 1, 0}, {710, 30, 1, 0}}, 0);
  TestPoly crossing({{-1, 10, 1, 0}, {20, 10, 1, 0}, {10, 30, 1, 0}}, 0);
  TestPoly inside({{1, 10, 1, 0}, {20, 10, 1, 0}, {10, 30, 1, 0}}, 0);
  RenderPoly* head = Link({&beyond.poly, &crossing.poly, &inside.poly});
  RenderPoly* tail = nullptr;
  const uint64_t before = simd3dnow::FemmsCount();
  amd3dnow::ClipPolysToViewport(&head, &tail, -5, -5, 639, 479, FrameClipPools());
  EXPECT_EQ(ListOf(head), (std::vector<RenderPoly*>{&inside.poly, &crossing.poly}));
  EXPECT_EQ(tail, &crossing.poly);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 3);  // two polygons clipped, one closing
  ASSERT_EQ(crossing.poly.vertexCount, 4);
  int onZero = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(crossing.poly.vertices[i]->x, 0.0f);
    onZero += crossing.poly.vertices[i]->x == 0.0f;
  }
  EXPECT_EQ(onZero, 2);

  RenderPoly* empty = nullptr;
  tail = &inside.poly;
  amd3dnow::ClipPolysToViewport(&empty, &tail, 0, 0, 639, 479, FrameClipPools());
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(tail, nullptr);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 4);
}

}  // namespace
