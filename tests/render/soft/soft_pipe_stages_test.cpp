// The per-corner stages of the software pipeline: the orders of summation of the transforms,
// the projection, the near rejection, the perspective scaling and the back-face cull.

#include <cmath>
#include <limits>

#include "render/soft/soft_pipeline.h"
#include "soft_pipe_fixture.h"

using namespace softpipe_test;

namespace {

// A matrix whose sums give different results in different orders.
Matrix34 Skewed() {
  Matrix34 m;
  // Floats near 1e8 are 8 apart, so adding 1 to 1e8 is lost in rounding: (1e8 + 1) - 1e8 gives 0,
  // but (1e8 - 1e8) + 1 gives 1. A changed order of summation therefore shows up as a whole unit.
  const float v[3][4] = {{1e8f, 1.0f, -1e8f, 0.5f}, {-1e8f, 1e8f, 1.0f, 0.25f}, {1.0f, -1e8f, 1e8f, 3.0f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = v[r][c];
  return m;
}

}  // namespace

// The expected values are compared exactly, so the brackets below are part of the contract: x and
// y add their terms in the order x, y, z, while z starts from its z term.
TEST(SoftPipeTransform, VerticesSumInTheirOwnOrderAndWorkInPlace) {
  const Matrix34 m = Skewed();
  const float(&r)[3][4] = m.m;
  RenderVertex in[2] = {{1.0f, 1.0f, 1.0f, 7.0f}, {0.5f, -2.0f, 3.0f, 9.0f}};
  RenderVertex out[2] = {{0, 0, 0, 42.0f}, {0, 0, 0, 43.0f}};
  soft::TransformVertices(m, in, in + 2, out);
  for (int i = 0; i < 2; ++i) {
    const float x = in[i].x, y = in[i].y, z = in[i].z;
    EXPECT_EQ(out[i].x, ((r[0][0] * x + r[0][1] * y) + r[0][2] * z) + r[0][3]);
    EXPECT_EQ(out[i].y, ((r[1][0] * x + r[1][1] * y) + r[1][2] * z) + r[1][3]);
    // For the corner (1, 1, 1) this is ((1e8 - 1e8) + 1) + 3 = 4, where starting from the x term
    // would give 3.
    EXPECT_EQ(out[i].z, ((r[2][2] * z + r[2][1] * y) + r[2][0] * x) + r[2][3]);
  }
  // The transform leaves the target's shade alone; the 7 of the input corner is not copied over.
  EXPECT_EQ(out[0].shade, 42.0f);
  // The order matters for this matrix: the generic order gives another z.
  EXPECT_NE(out[0].z, ((r[2][0] * 1.0f + r[2][1] * 1.0f) + r[2][2] * 1.0f) + r[2][3]);
  // With source and target the same, all three coordinates of a corner must be read before the
  // first is written, or y and z would be computed from the new x.
  soft::TransformVertices(m, in, in + 2, in);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(in[i].x, out[i].x);
    EXPECT_EQ(in[i].y, out[i].y);
    EXPECT_EQ(in[i].z, out[i].z);
  }
}

TEST(SoftPipeTransform, PointsSumInTheirOwnOrder) {
  const Matrix34 m = Skewed();
  const float(&r)[3][4] = m.m;
  const Vector3 p[1] = {{1.0f, 1.0f, 1.0f}};
  RenderVertex out[1] = {{0, 0, 0, 5.0f}};
  soft::TransformPoints(m, p, p + 1, out);
  const float x = 1, y = 1, z = 1;
  EXPECT_EQ(out[0].x, ((r[0][1] * y + r[0][2] * z) + r[0][0] * x) + r[0][3]);
  // Here the order differs from that of TransformVertices: for (1, 1, 1) the 1 is lost against
  // -1e8 and the result is 0.25, where the vertex order would give 1.25.
  EXPECT_EQ(out[0].y, ((r[1][0] * x + r[1][2] * z) + r[1][1] * y) + r[1][3]);
  EXPECT_EQ(out[0].z, ((r[2][1] * y + r[2][2] * z) + r[2][0] * x) + r[2][3]);
  EXPECT_EQ(out[0].shade, 5.0f);
}

struct RejectCase {
  const char* name;
  float z;
  bool kept;
};

class SoftPipeRejectNear : public ::testing::TestWithParam<RejectCase> {};

// The other two corners lie beyond the plane at 10, so the middle one alone settles whether the
// whole polygon is kept.
TEST_P(SoftPipeRejectNear, OneCornerDecides) {
  TestPoly poly(0, {{0, 0, 20}, {0, 0, GetParam().z}, {0, 0, 30}});
  RenderPoly* list = soft::RejectNearPolys(&poly.poly, 1, 10.0f);
  EXPECT_EQ(list == &poly.poly, GetParam().kept);
}

// NaN fails every ordered comparison, so only a test of the form "keep if z >= near" drops it;
// "reject if z < near" would let it through.
INSTANTIATE_TEST_SUITE_P(SoftPipeRejectNear, SoftPipeRejectNear,
                         ::testing::Values(RejectCase{"JustInFront", 9.99f, false},
                                           RejectCase{"OnThePlane", 10.0f, true},
                                           RejectCase{"Beyond", 10.5f, true},
                                           RejectCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept polygons are linked at the head of the list, hence the reverse order. A polygon without
// corners has none that could fail, so it stays. A count of zero or below yields an empty list.
TEST(SoftPipeRejectNear, KeepsInReverseOrderAndEmptyPolygons) {
  TestPoly polys[3] = {TestPoly(0, {{0, 0, 20}}), TestPoly(0, {{0, 0, 5}}), TestPoly(0, {})};
  // The function takes a contiguous array and links its elements, so the addresses expected below
  // are those of the copies, not of polys.
  RenderPoly array[3] = {polys[0].poly, polys[1].poly, polys[2].poly};
  RenderPoly* list = soft::RejectNearPolys(array, 3, 10.0f);
  EXPECT_EQ(ListOf(list), (std::vector<RenderPoly*>{&array[2], &array[0]}));
  EXPECT_EQ(soft::RejectNearPolys(array, 0, 10.0f), nullptr);
  EXPECT_EQ(soft::RejectNearPolys(array, -3, 10.0f), nullptr);
}

TEST(SoftPipeProject, CentreAndWAndTheYOrder) {
  RenderVertex v[3] = {{0, 0, 100, 0}, {50, -30, 200, 0}, {1, 1, 0, 0}};
  const float cx = 320, cy = 240, scale = 554.25f, aspect = 1.3f;
  soft::ProjectPoints(v, v + 3, cx, cy, scale, aspect);
  EXPECT_EQ(v[0].x, cx);
  EXPECT_EQ(v[0].y, cy);
  EXPECT_EQ(v[0].z, 100.0f);
  EXPECT_EQ(v[0].shade, 0.01f);
  const float w = 1.0f / 200.0f;
  // Traced: x = 320 - 0.005 * 50 * 554.25, about 181.4, so a positive x goes left of the centre;
  // in the next line the negative y goes below it, to about 348.1. The grouping of the factors
  // matters, as the comparison is exact.
  EXPECT_EQ(v[1].x, cx - (w * 50.0f) * scale);
  EXPECT_EQ(v[1].y, cy - ((w * scale) * aspect) * -30.0f);
  EXPECT_EQ(v[1].z, 200.0f);
  // A dead corner at z = 0 gets infinities and nothing traps.
  EXPECT_TRUE(std::isinf(v[2].shade));
}

// The factor is each corner's own shade: 4 * 0.5 = 2 and 8 * 0.25 = 2. The second set of a keeps
// its 3 and 5, and b, without the perspective flag, keeps its 4.
TEST(SoftPipeScaleUVs, OnlyPerspectivePolygonsAndOnlyTheFirstSet) {
  TestPoly a(kPolyTextured | kPolyPerspective | kSoftSecondShade,
             {{0, 0, 10, 0.5f, 4, 8, 3, 5}, {0, 0, 10, 0.25f, 4, 8, 3, 5}, {0, 0, 10, 2, 4, 8, 3, 5}});
  TestPoly b(kPolyTextured, {{0, 0, 10, 0.5f, 4, 8}, {0, 0, 10, 0.5f, 4, 8}, {0, 0, 10, 0.5f, 4, 8}});
  soft::ScaleUVsByW(Chain({&a.poly, &b.poly}));
  EXPECT_EQ(a.U(0), 2.0f);
  EXPECT_EQ(a.Vc(1), 2.0f);
  EXPECT_EQ(a.U(2), 8.0f);
  EXPECT_EQ(a.poly.secondCoords[0], 3.0f);
  EXPECT_EQ(a.poly.secondCoords[5], 5.0f);
  EXPECT_EQ(b.U(0), 4.0f);
  soft::ScaleUVsByW(nullptr);
}

struct CullCase {
  const char* name;
  Corner a, b, c;
  bool kept;
};

class SoftPipeCull : public ::testing::TestWithParam<CullCase> {};

TEST_P(SoftPipeCull, TheWindingDecides) {
  const CullCase& k = GetParam();
  TestPoly poly(0, {k.a, k.b, k.c});
  // The cull walks the next links instead of taking a count, so the list has to be ended here.
  poly.poly.next = nullptr;
  EXPECT_EQ(soft::CullBackFacesScreen(&poly.poly) == &poly.poly, k.kept);
}

// The cross product of a-b and a-c is -100 for the front-facing triangle, 100 for the reversed one
// and 0 for the collinear one. Zero and NaN both count as not facing.
INSTANTIATE_TEST_SUITE_P(
    SoftPipeCull, SoftPipeCull,
    ::testing::Values(CullCase{"FrontFacing", {0, 0, 1}, {0, 10, 1}, {10, 0, 1}, true},
                      CullCase{"Reversed", {0, 0, 1}, {10, 0, 1}, {0, 10, 1}, false},
                      CullCase{"Collinear", {0, 0, 1}, {5, 5, 1}, {10, 10, 1}, false},
                      CullCase{"NotANumber", {std::numeric_limits<float>::quiet_NaN(), 0, 1}, {0, 10, 1}, {10, 0, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each survivor goes to the head of the new list, so a, b, c come out as c, b, a. Two corners span
// no area and have no winding, so that polygon drops out from the middle without breaking the
// chain.
TEST(SoftPipeCull, OutputRunsInReverseAndShortPolygonsDrop) {
  TestPoly a(0, {{0, 0, 1}, {0, 10, 1}, {10, 0, 1}});
  TestPoly b(0, {{0, 0, 1}, {0, 10, 1}, {10, 0, 1}});
  TestPoly c(0, {{0, 0, 1}, {0, 10, 1}, {10, 0, 1}});
  TestPoly twoCorners(0, {{0, 0, 1}, {0, 10, 1}});
  RenderPoly* list = soft::CullBackFacesScreen(Chain({&a.poly, &b.poly, &twoCorners.poly, &c.poly}));
  EXPECT_EQ(ListOf(list), (std::vector<RenderPoly*>{&c.poly, &b.poly, &a.poly}));
  EXPECT_EQ(soft::CullBackFacesScreen(nullptr), nullptr);
}
