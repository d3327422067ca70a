// Polygons of any corners (far outside, behind the eye, not a number) and every attribute run
// through the whole software mesh path with small pools: nothing is written outside a pool and
// every survivor fits the clippers' limits.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "render/soft/soft_pipeline.h"
#include "soft_pipe_fixture.h"

using namespace softpipe_test;

namespace {

// Fixed, so every run of a build draws the same numbers and a failing round can be repeated.
uint32_t gSeed = 12345;
uint32_t Next() {
  gSeed = gSeed * 1103515245u + 12345u;
  // The multiplication wraps modulo 2^32. The shift drops the low bits, which repeat quickly in
  // such a generator, and leaves a value below 2^24.
  return gSeed >> 8;
}

// NaN, an infinity and zero each come up about once in eight calls; the rest are whole numbers
// from -100000 to 100000, about half of them scaled down to within ±1000.
float AnyCoordinate() {
  switch (Next() % 8) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity() * ((Next() & 1) ? 1.0f : -1.0f);
    case 2: return 0.0f;
    default: return (float(Next() % 200001) - 100000.0f) * ((Next() & 1) ? 0.01f : 1.0f);
  }
}

}  // namespace

TEST(SoftPipeRobustness, AnyPolygonsThroughTheWholePathStayWithinThePools) {
  const uint32_t flagChoices[] = {0, kPolyTextured, kPolyTextured | kPolyPerspective, kPolyColourIndexed,
                                  kPolyTextured | kSoftSecondShade, kPolyTextured | kPolyDecalLayers};
  for (int round = 0; round < 300; ++round) {
    Pools pools;
    // Small pools, so that many polygons meet a full one.
    pools.polys.pool.limit = pools.polys.pool.start + Next() % 40;
    // A remainder of 0 leaves the pool full from the start.
    pools.vertices.pool.limit = pools.vertices.pool.start + Next() % 60;
    pools.pointers.pool.limit = pools.pointers.pool.start + Next() % 120;
    // The copies in array point at data owned by the TestPoly objects, so each object sits on the
    // heap, where growth of this vector cannot move it.
    std::vector<std::unique_ptr<TestPoly>> polys;
    std::vector<RenderPoly> array;
    for (int p = 0; p < 8; ++p) {
      std::vector<Corner> corners(Next() % 27);
      for (Corner& c : corners) c = Corner{AnyCoordinate(), AnyCoordinate(), AnyCoordinate(), 0, AnyCoordinate(), AnyCoordinate(), 1, 2};
      const uint32_t flags = flagChoices[Next() % 6];
      polys.push_back(std::make_unique<TestPoly>(flags, corners));
      if (flags & kPolyDecalLayers) {
        polys.back()->coords.assign(2 * corners.size() * 3, 1.0f);
        polys.back()->poly.vertexData = polys.back()->coords.data();
        polys.back()->poly.layerCount = 2;
      }
      array.push_back(polys.back()->poly);
    }
    // Marks where the Z clipper's new vertices begin. They need projecting like the polygons' own
    // corners, while the viewport clipper's come later, already in screen space.
    RenderVertex* const added = pools.vertices.pool.current;
    RenderPoly* list = soft::ClipMeshPolysZ(array.data(), int(array.size()), 10.0f, 17512.0f, pools.Clip());
    for (auto& p : polys) soft::ProjectPoints(p->vertices.data(), p->vertices.data() + p->vertices.size(), 320, 240, 554, 1);
    soft::ProjectPoints(added, pools.vertices.pool.current, 320, 240, 554, 1);
    // Must follow the projection: it multiplies by shade, which ProjectPoints sets to 1/z.
    soft::ScaleUVsByW(list);
    list = soft::CullBackFacesScreen(list);
    RenderPoly* tail = nullptr;
    soft::ClipPolysToViewport(&list, &tail, -0.5f, -0.5f, 638.0f, 478.0f, pools.Clip());
    for (RenderPoly* p = list; p; p = p->next) {
      EXPECT_GE(p->vertexCount, 3);
      EXPECT_LE(p->vertexCount, kMaxClipCorners);
    }
    // Equality is allowed, since a pool may be filled exactly to its limit.
    EXPECT_LE(pools.polys.pool.current, pools.polys.pool.limit);
    EXPECT_LE(pools.vertices.pool.current, pools.vertices.pool.limit);
    EXPECT_LE(pools.pointers.pool.current, pools.pointers.pool.limit);
  }
}
