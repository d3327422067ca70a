// The 3DNow! forms of the software pipeline's five replaceable stages beside the software forms:
// over seeded random inputs in the game's ranges the agreement the packed forms promise, and
// where they switch back to the x87 unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/soft/amd3dnow_soft_pipeline.h"
#include "render/soft/soft_pipe_fixture.h"
#include "render/soft/soft_pipeline.h"

using namespace softpipe_test;

namespace {

// The polygons below contain -0.0f on purpose, and only a comparison of bits tells it from 0.0f.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class Amd3dnSoft : public ::testing::Test {
 protected:
  // Each test gets a new fixture and so starts from the same seed.
  std::mt19937 gen{46};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
  // Camera-space corners: depths from 10 to 10^5, inside a view a little wider than the screen.
  std::vector<RenderVertex> CameraVertices(int n) {
    std::vector<RenderVertex> v(n);
    for (RenderVertex& r : v) {
      // An even spread of the logarithm gives near depths the same share as far ones: 10 to 100
      // comes up as often as 10000 to 100000.
      const float z = std::exp(Uniform(std::log(10.0f), std::log(100000.0f)));
      // Multiplying by z keeps x/z within 1.2 and y/z within 1 at every depth.
      r = {Uniform(-1.2f, 1.2f) * z, Uniform(-1.0f, 1.0f) * z, z, Uniform(0, 255)};
    }
    return v;
  }
};

TEST_F(Amd3dnSoft, TransformIsWithinTheRoundingOfTheSoftwareSumAndKeepsW) {
  Matrix34 m;
  const double a = 0.7, b = -0.4;
  // A rotation built from two turns, with the translation in the fourth column. The first
  // translation is as large as the coordinates themselves, so terms of opposite sign can cancel
  // and show the rounding.
  const float r[3][4] = {{float(std::cos(a)), 0, float(std::sin(a)), 131072.0f},
                         {float(std::sin(a) * std::sin(b)), float(std::cos(b)),
                          float(-std::cos(a) * std::sin(b)), -70000.0f},
                         {float(-std::sin(a) * std::cos(b)), float(std::sin(b)),
                          float(std::cos(a) * std::cos(b)), 4096.0f}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = r[i][j];
  std::vector<RenderVertex> in(300);
  for (RenderVertex& v : in)
    v = {Uniform(-131072, 131072), Uniform(-131072, 131072), Uniform(-131072, 131072), Uniform(0, 1)};
  // The 7 stands in the shade field, which carries w in this pipeline; the transform must not
  // write it.
  std::vector<RenderVertex> generic(in.size()), packed(in.size(), RenderVertex{0, 0, 0, 7.0f});
  soft::TransformVertices(m, in.data(), in.data() + in.size(), generic.data());
  amd3dnow::soft::TransformVertices(m, in.data(), in.data() + in.size(), packed.data());
  for (size_t i = 0; i < in.size(); ++i) {
    const float* g = &generic[i].x;
    const float* p = &packed[i].x;
    for (int c = 0; c < 3; ++c) {
      // The tolerance follows the sizes of the terms because a cancelled sum keeps the rounding of
      // its large parts. Terms adding up to 262144 allow 0.125.
      const double sum = std::fabs(r[c][0] * in[i].x) + std::fabs(r[c][1] * in[i].y) +
                         std::fabs(r[c][2] * in[i].z) + std::fabs(r[c][3]);
      EXPECT_LE(std::fabs(double(p[c]) - g[c]), std::ldexp(sum, -21)) << i << " " << c;
    }
    EXPECT_EQ(packed[i].shade, 7.0f);
  }
  std::vector<RenderVertex> inPlace = in;
  // Reading and writing one array must give the same positions, and each vertex keeps its own w.
  amd3dnow::soft::TransformVertices(m, inPlace.data(), inPlace.data() + inPlace.size(), inPlace.data());
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(Bits(inPlace[i].x), Bits(packed[i].x));
    EXPECT_EQ(Bits(inPlace[i].z), Bits(packed[i].z));
    EXPECT_EQ(inPlace[i].shade, in[i].shade);
  }
}

TEST_F(Amd3dnSoft, ProjectionKeepsZAndStoresTheEstimateAsW) {
  std::vector<RenderVertex> in = CameraVertices(2000);
  // The last two records are special cases that are found again by position: a point on the axis,
  // then one of zero depth.
  in.push_back({0, 0, 100, 3});
  in.push_back({5, -5, 0, 3});  // dropped by the depth clip: meaningless, yet finite
  std::vector<RenderVertex> generic = in, packed = in;
  // Taken before the software form runs, so the count also shows that this form adds nothing. The
  // two packed calls add one switch each, although the second has an empty range.
  const uint64_t before = simd3dnow::FemmsCount();
  soft::ProjectPoints(generic.data(), generic.data() + generic.size(), 320, 240, 400, 1.2f);
  amd3dnow::soft::ProjectPoints(packed.data(), packed.data() + packed.size(), 320, 240, 400, 1.2f);
  amd3dnow::soft::ProjectPoints(packed.data(), packed.data(), 320, 240, 400, 1.2f);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 2);
  // The zero-depth record is left out, since a tolerance relative to its reciprocal would mean
  // nothing; it is checked on its own below.
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    const RenderVertex &g = generic[i], &p = packed[i];
    EXPECT_EQ(Bits(p.z), Bits(in[i].z));
    // Unlike the projection that replaces z, this one leaves the depth in place and puts its
    // reciprocal into shade. The bits must be the raw estimate's, without refinement.
    EXPECT_EQ(Bits(p.shade), Bits(simd3dnow::Pfrcp(simd3dnow::Mmx::Splat(in[i].z)).Lo()));
    EXPECT_LE(std::fabs(p.shade - g.shade), std::ldexp(g.shade, -14)) << i;
    // The error is measured from the screen centre, because the estimate scales the offset and not
    // the centre. An offset of 400 pixels allows about 0.05.
    EXPECT_LE(std::fabs((p.x - 320) - (g.x - 320)), std::ldexp(std::fabs(g.x - 320), -13) + 1e-3f);
    EXPECT_LE(std::fabs((p.y - 240) - (g.y - 240)), std::ldexp(std::fabs(g.y - 240), -13) + 1e-3f);
  }
  const RenderVertex& axis = packed[in.size() - 2];
  EXPECT_EQ(axis.x, 320.0f);
  EXPECT_EQ(axis.y, 240.0f);
  const RenderVertex& zero = packed.back();
  EXPECT_TRUE(std::isfinite(zero.x) && std::isfinite(zero.y) && std::isfinite(zero.shade));
  // The estimate for zero depth is the largest finite float, and the products with 5 and -5 must
  // not overflow to infinity either.
  EXPECT_EQ(zero.shade, FLT_MAX);
}

// Projected polygons across and around a 640 x 480 screen, every kind the software stages carry:
// plain and perspective textures, shades, second sets; some corners exactly on a bound or at −0.0.
struct SoftScreenPolys {
  // Held by pointer, so the addresses in the list links survive the growth of the vector.
  std::vector<std::unique_ptr<TestPoly>> polys;
  RenderPoly* head = nullptr;
  // The whole set follows from the seed, so two objects with equal arguments hold equal polygons
  // that can be changed independently.
  SoftScreenPolys(uint32_t seed, int count) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> screen(-150.0f, 790.0f), w(0.00001f, 0.1f),
        uv(0.0f, 256.0f);
    std::uniform_int_distribution<int> snap(0, 11);
    const float onBound[] = {0.0f, 0.0f, 639.0f, 479.0f, -0.0f, -0.0f};
    const uint32_t kinds[] = {kPolyTextured, kPolyTextured | kPolyPerspective,
                              kPolyColourIndexed, kPolyTextured | kSoftDepthOffset,
                              kPolyTextured | kPolyPerspective | kSoftSecondShade, 0};
    std::vector<RenderPoly*> list;
    for (int i = 0; i < count; ++i) {
      // Corner counts run from 3 to 7 in steps of five and the kinds in steps of six, so any 30
      // polygons in a row pair each kind with each count.
      std::vector<Corner> corners(3 + i % 5);
      for (Corner& c : corners) {
        c = {screen(gen), screen(gen), 1.0f / w(gen), w(gen), uv(gen), uv(gen), uv(gen), uv(gen)};
        // Half of the twelve values snap a corner, even ones in x and odd ones in y: 2 puts x on
        // 639, 3 puts y on 479, and 4 and 5 give -0.0 in x and y.
        const int s = snap(gen);
        if (s < 6) (s % 2 ? c.y : c.x) = onBound[s];
      }
      polys.push_back(std::make_unique<TestPoly>(kinds[i % 6], corners));
      list.push_back(&polys.back()->poly);
    }
    head = Chain(list);
  }
  // Every float each polygon carries, by value.
  std::vector<uint32_t> Values(RenderPoly* p) const {
    // The count comes first, so that polygons with different numbers of corners never compare
    // equal.
    std::vector<uint32_t> out{uint32_t(p->vertexCount)};
    for (int i = 0; i < p->vertexCount; ++i)
      for (float f : {p->vertices[i]->x, p->vertices[i]->y, p->vertices[i]->z, p->vertices[i]->shade})
        out.push_back(Bits(f));
    // Textured polygons carry two floats per corner, colour-indexed ones one, and the rest none;
    // reading by the flags keeps the loop inside the data. A textured polygon of five corners
    // gives ten.
    const int data = p->flags & kPolyTextured        ? 2 * p->vertexCount
                     : p->flags & kPolyColourIndexed ? p->vertexCount
                                                     : 0;
    for (int i = 0; i < data; ++i) out.push_back(Bits(p->vertexData[i]));
    if (p->flags & (kSoftDepthOffset | kSoftSecondShade))
      for (int i = 0; i < 2 * p->vertexCount; ++i) out.push_back(Bits(p->secondCoords[i]));
    return out;
  }
  // Positions let polygons of two separate sets be compared. A pointer outside the set, null
  // included, gives the size of the set.
  int Place(RenderPoly* p) const {
    return int(std::find_if(polys.begin(), polys.end(), [&](auto& t) { return &t->poly == p; }) -
               polys.begin());
  }
};

TEST_F(Amd3dnSoft, TextureScalingAndCullGiveTheSoftwareResults) {
  SoftScreenPolys generic(7, 500), packed(7, 500);
  soft::ScaleUVsByW(generic.head);
  amd3dnow::soft::ScaleUVsByW(packed.head);
  // Every polygon is compared, not just the perspective ones, so a change to one that should stay
  // untouched shows too. This comes before the cull, which works on the scaled lists.
  for (size_t i = 0; i < generic.polys.size(); ++i)
    ASSERT_EQ(generic.Values(&generic.polys[i]->poly), packed.Values(&packed.polys[i]->poly)) << i;
  const std::vector<RenderPoly*> keptGeneric = ListOf(soft::CullBackFacesScreen(generic.head));
  const std::vector<RenderPoly*> keptPacked = ListOf(amd3dnow::soft::CullBackFacesScreen(packed.head));
  ASSERT_EQ(keptGeneric.size(), keptPacked.size());
  EXPECT_GT(keptGeneric.size(), 100u);
  for (size_t i = 0; i < keptGeneric.size(); ++i)
    EXPECT_EQ(generic.Place(keptGeneric[i]), packed.Place(keptPacked[i])) << i;
}

TEST_F(Amd3dnSoft, ScreenClipGivesTheSoftwareClippersOutputAndPoolUse) {
  SoftScreenPolys generic(11, 400);
  // Each form gets pools of its own, so equal use at the end means that both took the same amount.
  Pools pools;
  RenderPoly *gList = generic.head, *gTail = nullptr;
  soft::ClipPolysToViewport(&gList, &gTail, 0, 0, 639, 479, pools.Clip());
  // The software output is recorded in list order, and the packed output is then checked against
  // it entry by entry.
  std::vector<std::vector<uint32_t>> gValues;
  std::vector<int> gOrder;
  for (RenderPoly* p : ListOf(gList)) {
    gOrder.push_back(generic.Place(p));
    gValues.push_back(generic.Values(p));
  }
  const size_t gUsed = pools.UsedTotal(), gVertices = pools.vertices.pool.Used();
  // New vertices show that the inputs really crossed the bounds; otherwise both forms could agree
  // by passing everything through.
  EXPECT_GT(gVertices, 100u);
  SoftScreenPolys packed(11, 400);
  RenderPoly *qList = packed.head, *qTail = nullptr;
  Pools packedPools;
  amd3dnow::soft::ClipPolysToViewport(&qList, &qTail, 0, 0, 639, 479, packedPools.Clip());
  std::vector<int> qOrder;
  for (RenderPoly* p : ListOf(qList)) {
    qOrder.push_back(packed.Place(p));
    ASSERT_EQ(packed.Values(p), gValues[qOrder.size() - 1]) << qOrder.size() - 1;
  }
  EXPECT_EQ(qOrder, gOrder);
  EXPECT_EQ(packed.Place(qTail), generic.Place(gTail));
  EXPECT_EQ(packedPools.UsedTotal(), gUsed);
  EXPECT_EQ(packedPools.vertices.pool.Used(), gVertices);
}

TEST_F(Amd3dnSoft, ScreenClipSwitchesAfterEveryPolygonsOutcodes) {
  TestPoly a(0, {{10, 10, 1}, {20, 10, 1}, {10, 20, 1}});
  TestPoly b(0, {{0, 0, 1}, {639, 0, 1}, {0, 479, 1}});  // on the bounds: inside
  TestPoly c(0, {{30, 30, 1}, {40, 30, 1}, {30, 40, 1}});
  Pools pools;
  RenderPoly *list = Chain({&a.poly, &b.poly, &c.poly}), *tail = nullptr;
  const uint64_t before = simd3dnow::FemmsCount();
  amd3dnow::soft::ClipPolysToViewport(&list, &tail, 0, 0, 639, 479, pools.Clip());
  // Three polygons give three switches and the end of the call one more, although none of them
  // needs clipping.
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 4);
  EXPECT_EQ(pools.UsedTotal(), 0u);
  EXPECT_EQ(ListOf(list).size(), 3u);
  // The polygon that came first ends up last, so the output list runs in reverse.
  EXPECT_EQ(tail, &a.poly);

  // An empty list still costs one switch, and the tail left from the call above must be cleared.
  RenderPoly* empty = nullptr;
  amd3dnow::soft::ClipPolysToViewport(&empty, &tail, 0, 0, 639, 479, pools.Clip());
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(tail, nullptr);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 5);
  // The volatile keeps the product from being worked out at compile time, so it is computed after
  // the call.
  volatile double x = 3.0;
  EXPECT_EQ(x * 0.5, 1.5);  // the x87 unit serves at once
}

}  // namespace
