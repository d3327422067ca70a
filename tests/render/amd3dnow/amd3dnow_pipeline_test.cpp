// The 3DNow! vertex routines beside the generic ones: their own edge cases, and over seeded
// random inputs in the game's ranges the agreement the packed forms promise.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/test_polys.h"
#include "render/vertex_pipeline.h"

namespace {

// Comparing bit patterns is stricter than comparing floats: 0.0f and -0.0f differ here although ==
// calls them equal, and a NaN matches an identical NaN.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A rotation by three angles followed by a translation.
Matrix34 RotationAndTranslation(double yaw, double pitch, double roll, float tx, float ty, float tz) {
  const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch),
               cr = std::cos(roll), sr = std::sin(roll);
  // This is the product yaw about y, times pitch about x, times roll about z, so the roll acts on
  // a point first. With all three angles at 0 every entry comes out as exactly one or zero, which
  // the identity test needs for its exact sums.
  const double r[3][3] = {{cy * cr + sy * sp * sr, -cy * sr + sy * sp * cr, sy * cp},
                          {cp * sr, cp * cr, -sp},
                          {-sy * cr + cy * sp * sr, sy * sr + cy * sp * cr, cy * cp}};
  Matrix34 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = float(r[i][j]);
  m.m[0][3] = tx;
  m.m[1][3] = ty;
  m.m[2][3] = tz;
  return m;
}

class Amd3dnPipeline : public ::testing::Test {
 protected:
  // The seed is fixed and googletest builds a new fixture for each test, so a test draws the same
  // numbers whichever other tests ran before it.
  std::mt19937 gen{46};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
  Matrix34 RandomMatrix() {
    return RotationAndTranslation(Uniform(0, 6.3f), Uniform(-1.6f, 1.6f), Uniform(0, 6.3f),
                                  Uniform(-131072, 131072), Uniform(-131072, 131072),
                                  Uniform(-131072, 131072));
  }
  // The braces fix the order of the draws as x, y, z, shade; changing it changes the inputs of the
  // tests that use this.
  std::vector<RenderVertex> RandomVertices(int n) {
    std::vector<RenderVertex> v(n);
    for (RenderVertex& r : v)
      r = {Uniform(-131072, 131072), Uniform(-131072, 131072), Uniform(-131072, 131072),
           Uniform(0, 255)};
    return v;
  }
  // Projected records: screen positions near a 640 x 480 view and depths from 10 to 10^5.
  std::vector<RenderVertex> RandomCameraVertices(int n) {
    std::vector<RenderVertex> v(n);
    for (RenderVertex& r : v) {
      // A uniform logarithm spreads the depths evenly over the decades. A plain uniform draw would
      // put fewer than one depth in a thousand below 100, where the projection moves a point most.
      const float z = std::exp(Uniform(std::log(10.0f), std::log(100000.0f)));
      // Scaling by z bounds the ratios x/z and y/z at every depth. With the projection test's
      // scale of 277, x lands within 320 ± 332.4.
      r = {Uniform(-1.2f, 1.2f) * z, Uniform(-1.0f, 1.0f) * z, z, Uniform(0, 255)};
    }
    return v;
  }
};

// Holds the packed transform to three things: closeness to the generic sum, the exact bits of its
// own grouping in x, and the same result when source and destination are one array.
TEST_F(Amd3dnPipeline, TransformIsWithinTheRoundingOfTheGenericSum) {
  for (int round = 0; round < 50; ++round) {
    const Matrix34 m = RandomMatrix();
    const std::vector<RenderVertex> in = RandomVertices(200);
    std::vector<RenderVertex> generic(in.size(), RenderVertex{0, 0, 0, -7.0f});
    // The -7 marks the shade, which the routine must leave alone; a store of four floats per
    // vertex would overwrite it.
    std::vector<RenderVertex> packed(in.size(), RenderVertex{0, 0, 0, -7.0f});
    TransformVertices(m, in.data(), in.data() + in.size(), generic.data());
    amd3dnow::TransformVertices(m, in.data(), in.data() + in.size(), packed.data());
    // With one array for both, a form that stored the new x before reading the old one for y and z
    // would go wrong here.
    std::vector<RenderVertex> inPlace = in;
    amd3dnow::TransformVertices(m, inPlace.data(), inPlace.data() + inPlace.size(), inPlace.data());
    for (size_t i = 0; i < in.size(); ++i) {
      const float* g = &generic[i].x;
      const float* p = &packed[i].x;
      for (int row = 0; row < 3; ++row) {
        const float* r = m.m[row];
        // The bound grows with the sizes of the four terms, not with their sum, because large
        // terms can cancel to a small result and still leave their rounding behind. Terms adding
        // up to 131072 allow a difference of 0.0625.
        const double magnitude = std::fabs(r[0] * in[i].x) + std::fabs(r[1] * in[i].y) +
                                 std::fabs(r[2] * in[i].z) + std::fabs(r[3]);
        ASSERT_LE(std::fabs(double(p[row]) - g[row]), magnitude * 0x1p-21) << i << " row " << row;
      }
      // The grouping is the packed pairs': (m0·x + m2·z) + (m1·y + m3).
      const float* r = m.m[0];
      ASSERT_EQ(Bits(packed[i].x), Bits((r[0] * in[i].x + r[2] * in[i].z) + (r[1] * in[i].y + r[3])));
      ASSERT_EQ(packed[i].shade, -7.0f);
      ASSERT_EQ(Bits(inPlace[i].x), Bits(packed[i].x));
      ASSERT_EQ(Bits(inPlace[i].y), Bits(packed[i].y));
      ASSERT_EQ(Bits(inPlace[i].z), Bits(packed[i].z));
      // In place, the shade that must survive is the input's own, not the marker.
      ASSERT_EQ(inPlace[i].shade, in[i].shade);
    }
  }
}

// The inputs and sums are whole numbers or halves, so nothing rounds and plain equality is enough.
TEST_F(Amd3dnPipeline, TransformWithIdentityRotationAddsTheTranslation) {
  const Matrix34 m = RotationAndTranslation(0, 0, 0, 5.0f, -3.0f, 100.0f);
  std::vector<RenderVertex> v = {{1.0f, 2.0f, 3.0f, 9.0f}, {-10.0f, 0.5f, 1000.0f, 8.0f}};
  amd3dnow::TransformVertices(m, v.data(), v.data() + v.size(), v.data());
  EXPECT_EQ(v[0].x, 6.0f);
  EXPECT_EQ(v[0].y, -1.0f);
  EXPECT_EQ(v[0].z, 103.0f);
  EXPECT_EQ(v[0].shade, 9.0f);
  EXPECT_EQ(v[1].x, -5.0f);
  EXPECT_EQ(v[1].y, -2.5f);
  EXPECT_EQ(v[1].z, 1100.0f);
  EXPECT_EQ(v[1].shade, 8.0f);
}

TEST_F(Amd3dnPipeline, EmptyRangesWriteNothingAndEachCallSwitchesOnce) {
  RenderVertex v{1.0f, 2.0f, 3.0f, 4.0f}, out{7.0f, 7.0f, 7.0f, 7.0f};
  // The counter keeps running across calls, so the test compares against a starting value. Four
  // calls with nothing to do must still switch once each, giving before + 4; ten vertices in one
  // call then add one, not ten.
  const uint64_t before = simd3dnow::FemmsCount();
  amd3dnow::TransformVertices(RotationAndTranslation(0, 0, 0, 1, 1, 1), &v, &v, &out);
  amd3dnow::ProjectPoints(&v, &v, 320, 240, 300, 1);
  amd3dnow::ScaleUVsByW(nullptr);
  EXPECT_EQ(amd3dnow::CullBackFacesScreen(nullptr), nullptr);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 4);
  // A loop that handled a vertex before testing for the end would have overwritten these values.
  EXPECT_EQ(out.x, 7.0f);
  EXPECT_EQ(out.z, 7.0f);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 3.0f);
  std::vector<RenderVertex> many = RandomCameraVertices(10);
  amd3dnow::ProjectPoints(many.data(), many.data() + many.size(), 320, 240, 300, 1);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 5);
}

TEST_F(Amd3dnPipeline, ProjectionUsesTheEstimateForDepthAndPosition) {
  const float cx = 320.0f, cy = 240.0f, scale = 277.0f, aspect = 0.8333f;
  const std::vector<RenderVertex> in = RandomCameraVertices(2000);
  std::vector<RenderVertex> generic = in, packed = in;
  ProjectPoints(generic.data(), generic.data() + generic.size(), cx, cy, scale, aspect);
  amd3dnow::ProjectPoints(packed.data(), packed.data() + packed.size(), cx, cy, scale, aspect);
  // The product is rounded once, before it meets y. Multiplying by scale and then by aspect could
  // round differently and fail the bit comparison below.
  const float sa = scale * aspect;
  for (size_t i = 0; i < in.size(); ++i) {
    // The expected reciprocal comes from the same estimate routine, with the depth in both halves
    // and the low one read back.
    const float r = simd3dnow::Pfrcp(simd3dnow::Mmx::Splat(in[i].z)).Lo();
    ASSERT_EQ(Bits(packed[i].z), Bits(r)) << i;
    // After projection z holds the reciprocal depth. For a depth of 10 it is about 0.1, and the
    // estimate may be off by about 0.000006.
    ASSERT_LE(std::fabs(double(packed[i].z) - generic[i].z), generic[i].z * 0x1p-14) << i;
    ASSERT_EQ(Bits(packed[i].x), Bits(cx - (in[i].x * r) * scale)) << i;
    ASSERT_EQ(Bits(packed[i].y), Bits(cy - (in[i].y * r) * sa)) << i;
    // As offsets from the centre the positions carry the estimate's error.
    const double offX = std::fabs(generic[i].x - cx), offY = std::fabs(generic[i].y - cy);
    // The first term is the estimate's relative error on the offset; the second, about 0.001
    // pixel, covers rounding near the centre, where the offset vanishes. An offset of 320 pixels
    // allows about 0.0205.
    ASSERT_LE(std::fabs(double(packed[i].x) - generic[i].x), offX * 0x1p-14 + 0x1p-10) << i;
    ASSERT_LE(std::fabs(double(packed[i].y) - generic[i].y), offY * 0x1p-14 + 0x1p-10) << i;
    ASSERT_EQ(packed[i].shade, in[i].shade);
  }
}

// Depths of 0 and -0 must still give finite records. An ordinary division would yield infinity,
// and zero times infinity a NaN for the record at the origin, which instead has to land exactly on
// the centre.
TEST_F(Amd3dnPipeline, ProjectionOfTheAxisAndOfZeroDepth) {
  std::vector<RenderVertex> v = {{0.0f, 0.0f, 100.0f, 1.0f}, {0.0f, 0.0f, 10.0f, 2.0f}, {50.0f, -20.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 4.0f}, {5.0f, 5.0f, -0.0f, 5.0f}};
  amd3dnow::ProjectPoints(v.data(), v.data() + v.size(), 320.0f, 240.0f, 300.0f, 1.2f);
  EXPECT_EQ(v[0].x, 320.0f);
  EXPECT_EQ(v[0].y, 240.0f);
  EXPECT_EQ(Bits(v[1].z), 0x3DCCCC00u);  // the estimate of 1/10, not the rounded 0.1
  EXPECT_NE(v[1].z, 0.1f);
  for (const RenderVertex& r : v) {
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
  }
  EXPECT_EQ(v[3].x, 320.0f);
  EXPECT_EQ(v[3].y, 240.0f);
  EXPECT_EQ(v[4].shade, 5.0f);
}

// Projected polygons in a ring of the screen with layered and plain texture sets.
struct ProjectedPolys {
  // The polygons are held by pointer so that their addresses, which the list links store, stay
  // valid while the vector grows.
  std::vector<std::unique_ptr<TestPoly>> polys;
  RenderPoly* head = nullptr;
  // Generators with equal seeds build equal sets. The tests need two, because the routines change
  // texture values and links in place.
  ProjectedPolys(std::mt19937& gen, int count) {
    std::uniform_real_distribution<float> screen(-100.0f, 740.0f), w(0.00001f, 0.1f), uv(0.0f, 256.0f);
    for (int i = 0; i < count; ++i) {
      std::vector<Corner> corners(3 + i % 3);
      for (Corner& c : corners) c = {screen(gen), screen(gen), w(gen), 0.0f, uv(gen), uv(gen)};
      // Polygons 0, 4, 8 and so on lack the perspective flag, so the scaler has to skip some in
      // the middle of a list.
      uint32_t flags = kPolyTextured | ((i % 4) ? kPolyPerspective : 0);
      // Every fifth polygon gets 1 to 7 further texture sets: polygon 5 gets 6, polygon 10 gets 4.
      polys.push_back(std::make_unique<TestPoly>(corners, flags, i % 5 == 0 ? 1 + i % 7 : 0));
    }
    std::vector<RenderPoly*> list;
    for (auto& p : polys) list.push_back(&p->poly);
    for (size_t i = 0; i < list.size(); ++i) list[i]->next = i + 1 < list.size() ? list[i + 1] : nullptr;
    head = list.empty() ? nullptr : list[0];
  }
  std::vector<uint32_t> UVBits() const {
    std::vector<uint32_t> out;
    for (const auto& p : polys) {
      // Each set holds a pair of floats per corner, so a triangle with three sets yields 18.
      const uint64_t n = PolyUVSets(p->poly) * 2 * p->poly.vertexCount;
      for (uint64_t i = 0; i < n; ++i) out.push_back(Bits(p->poly.vertexData[i]));
    }
    return out;
  }
};

TEST_F(Amd3dnPipeline, ScaleUVsByWGivesTheGenericBits) {
  std::mt19937 a(7), b(7);
  ProjectedPolys generic(a, 300), packed(b, 300);
  ScaleUVsByW(generic.head);
  amd3dnow::ScaleUVsByW(packed.head);
  EXPECT_EQ(generic.UVBits(), packed.UVBits());
}

TEST_F(Amd3dnPipeline, ScaleUVsByWScalesEverySetOfPerspectivePolygonsOnly) {
  // The flat polygon has the same w values as the layered one, so only the missing flag can keep
  // its coordinates at 2 and 4.
  TestPoly flat({{0, 0, 0.5f, 0, 2, 4}, {1, 0, 0.25f, 0, 2, 4}, {0, 1, 2.0f, 0, 2, 4}}, kPolyTextured);
  TestPoly layered({{0, 0, 0.5f, 0, 2, 4}, {1, 0, 0.25f, 0, 2, 4}, {0, 1, 2.0f, 0, 2, 4}},
                   kPolyTextured | kPolyPerspective, 2);
  RenderPoly* head = Link({&flat.poly, &layered.poly});
  amd3dnow::ScaleUVsByW(head);
  EXPECT_EQ(flat.poly.vertexData[0], 2.0f);
  EXPECT_EQ(flat.poly.vertexData[5], 4.0f);
  const float w[3] = {0.5f, 0.25f, 2.0f};
  for (int set = 0; set < 3; ++set)
    for (int k = 0; k < 3; ++k) {
      // The sets lie one after another, each with all its corners. Set 1, corner 2 is at index 10
      // and becomes (2 + 100) * 2 = 204.
      EXPECT_EQ(layered.poly.vertexData[2 * (set * 3 + k)], (2.0f + 100.0f * set) * w[k]) << set << k;
      EXPECT_EQ(layered.poly.vertexData[2 * (set * 3 + k) + 1], (4.0f + 100.0f * set) * w[k]) << set << k;
    }
}

TEST_F(Amd3dnPipeline, CullKeepsWhatTheGenericKeepsInTheSameOrder) {
  std::mt19937 a(11), b(11);
  ProjectedPolys generic(a, 500), packed(b, 500);
  std::vector<RenderPoly*> keptGeneric = ListOf(CullBackFacesScreen(generic.head));
  std::vector<RenderPoly*> keptPacked = ListOf(amd3dnow::CullBackFacesScreen(packed.head));
  ASSERT_EQ(keptGeneric.size(), keptPacked.size());
  // Random corners wind either way. These limits catch a cull that keeps nearly all or nearly
  // none, which would make the comparison say little.
  EXPECT_GT(keptGeneric.size(), 100u);
  EXPECT_LT(keptGeneric.size(), 400u);
  for (size_t i = 0; i < keptGeneric.size(); ++i) {
    // The two sets live at different addresses, so a kept polygon is matched by its position in
    // its own set.
    const size_t g = std::find_if(generic.polys.begin(), generic.polys.end(),
                                  [&](auto& p) { return &p->poly == keptGeneric[i]; }) -
                     generic.polys.begin();
    ASSERT_EQ(&packed.polys[g]->poly, keptPacked[i]) << i;
  }
}

TEST_F(Amd3dnPipeline, CullDecidesByTheProductsAndRewritesEveryLink) {
  // With edges taken from the first corner, x1*y2 - y1*x2 is -100 for front, 100 for back and 0
  // for line. Only the first is kept, so a polygon without area is dropped too.
  TestPoly front({{0, 0, 1, 0}, {0, 10, 1, 0}, {10, 0, 1, 0}}, 0);
  TestPoly back({{0, 0, 1, 0}, {10, 0, 1, 0}, {0, 10, 1, 0}}, 0);
  TestPoly line({{0, 0, 1, 0}, {5, 5, 1, 0}, {10, 10, 1, 0}}, 0);
  const uint64_t before = simd3dnow::FemmsCount();
  EXPECT_EQ(amd3dnow::CullBackFacesScreen(Link({&front.poly, &back.poly, &line.poly})), &front.poly);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 1);
  // A kept polygon is put before those already kept; front was the first, so its link becomes
  // null. Dropped polygons also have their link overwritten, so a caller can't walk the old list
  // afterwards.
  EXPECT_EQ(front.poly.next, nullptr);
  EXPECT_EQ(back.poly.next, &front.poly);  // the kept head when it was visited
  EXPECT_EQ(line.poly.next, &front.poly);

  TestPoly back2({{0, 0, 1, 0}, {10, 0, 1, 0}, {0, 10, 1, 0}}, 0);
  // The call above changed this link to front, so the list is joined again by hand.
  back.poly.next = &back2.poly;
  back2.poly.next = nullptr;
  EXPECT_EQ(amd3dnow::CullBackFacesScreen(&back.poly), nullptr);
  EXPECT_EQ(back.poly.next, nullptr);
  EXPECT_EQ(back2.poly.next, nullptr);

  TestPoly a({{0, 0, 1, 0}, {0, 10, 1, 0}, {10, 0, 1, 0}}, 0);
  TestPoly b({{0, 0, 1, 0}, {0, 20, 1, 0}, {20, 0, 1, 0}}, 0);
  TestPoly c({{5, 5, 1, 0}, {5, 15, 1, 0}, {15, 5, 1, 0}}, 0);
  // Putting each kept polygon at the head reverses the order.
  const std::vector<RenderPoly*> want = {&c.poly, &b.poly, &a.poly};
  EXPECT_EQ(ListOf(amd3dnow::CullBackFacesScreen(Link({&a.poly, &b.poly, &c.poly}))), want);
}

}  // namespace
