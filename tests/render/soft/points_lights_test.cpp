// Point lists, light glows and occluder rectangles.

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/display/display_modes.h"
#include "render/render_pools.h"
#include "render/soft/light_points.h"
#include "render/soft/point_list.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "soft_fixture.h"
#include "ui/hud_detail_services.h"

using namespace soft_test;

namespace {

class SoftScanPoints : public ::testing::Test {
 protected:
  void SetUp() override { BuildTables(RampPalette()); }
  void TearDown() override {
    FreeFogTables();
    FreeScanTables();
  }
  // The whole frame as viewport, the view axis at its centre.
  static PointListView View(int w, int h) {
    PointListView v;
    v.centreX = w / 2.0f;
    v.centreY = h / 2.0f;
    v.scale = w / 2.0f;
    v.aspect = 1.0f;
    v.right = w;
    v.bottom = h;
    return v;
  }
  // Points at the view axis; returns the side of the square drawn (0 for none).
  static int DotSide(Frame& f, float z, const PointListView& v) {
    float point[3] = {0.0f, 0.0f, z};
    uint8_t alive = 1;
    RenderPoly list;
    list.flags = kSoftPointList;
    list.vertexCount = 1;
    list.vertices = reinterpret_cast<RenderVertex**>(point);
    list.vertexData = reinterpret_cast<float*>(&alive);
    list.texture = reinterpret_cast<TextureHandle*>(uintptr_t(0x5A));
    DrawPointList(list, v, f.pixels.data(), f.width, f.depth.data(), f.width);
    const int n = f.Count(0x5A);
    const int side = int(std::lround(std::sqrt(double(n))));
    return side * side == n ? side : -n;
  }
};

struct ClassCase {
  int width;
  int depthClass;  // s = floor(z × K)
  int side;
};
class SoftScanPointClasses : public SoftScanPoints, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(SoftScanPointClasses, TheDepthClassPicksTheDotSize) {
  const ClassCase c = GetParam();
  Frame f(c.width, c.width * 3 / 4);
  // The middle of the class's depth range, so that floor(z × K) is the class.
  const float z = (float(c.depthClass) + 0.5f) / kPointDepthClassFactor;
  EXPECT_EQ(DotSide(f, z, View(f.width, f.height)), c.side) << "z " << z;
}

// 320 wide: 4 × 4 up to 30, 3 × 3 to 50, 2 × 2 to 100, one pixel to 640; any other width halves
// the class first.
INSTANTIATE_TEST_SUITE_P(SoftScanPointClasses, SoftScanPointClasses,
                         ::testing::Values(ClassCase{320, 10, 0}, ClassCase{320, 11, 4}, ClassCase{320, 30, 4},
                                           ClassCase{320, 31, 3}, ClassCase{320, 50, 3}, ClassCase{320, 51, 2},
                                           ClassCase{320, 100, 2}, ClassCase{320, 101, 1}, ClassCase{320, 640, 1},
                                           ClassCase{320, 641, 0}, ClassCase{640, 11, 4}, ClassCase{640, 61, 4},
                                           ClassCase{640, 62, 3}, ClassCase{640, 101, 3}, ClassCase{640, 102, 2},
                                           ClassCase{640, 201, 2}, ClassCase{640, 202, 1}, ClassCase{640, 640, 1}),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                           return "Width" + std::to_string(info.param.width) + "Class" + std::to_string(info.param.depthClass);
                         });

TEST_F(SoftScanPoints, TheAnchorAloneDecidesAndPointsKeepTheirOrder) {
  Frame f(320, 240);
  const PointListView v = View(320, 240);
  const float z = 20.5f / kPointDepthClassFactor;  // 4 × 4 around the centre (160, 120)
  const int D = int(std::floor(z));
  // Anchor entry equal to D: not drawn; one greater: drawn, over a nearer neighbour too.
  f.Z(160, 120) = uint16_t(D);
  EXPECT_EQ(DotSide(f, z, v), 0);
  f.Z(160, 120) = uint16_t(D + 1);
  f.Z(159, 119) = 5;
  EXPECT_EQ(DotSide(f, z, v), 4);
  EXPECT_EQ(f.Z(159, 119), D);
  // Two points on the same anchor and depth: only the first is drawn.
  Frame g(320, 240);
  float points[6] = {0, 0, z, 0, 0, z};
  uint8_t alive[2] = {1, 1};
  RenderPoly list;
  list.flags = kSoftPointListAlt;
  list.vertexCount = 2;
  list.vertices = reinterpret_cast<RenderVertex**>(points);
  list.vertexData = reinterpret_cast<float*>(alive);
  list.texture = reinterpret_cast<TextureHandle*>(uintptr_t(0x21));
  RenderPoly second = list;
  second.texture = reinterpret_cast<TextureHandle*>(uintptr_t(0x22));
  list.next = &second;
  // Through DrawPolyList, with the frame's projection.
  gViewProjection.centreX = 160;
  gViewProjection.centreY = 120;
  gViewProjection.scale = 160;
  gViewProjection.aspect = 1;
  gViewProjection.leftInt = gViewProjection.topInt = 0;
  gViewProjection.rightInt = 320;
  gViewProjection.bottomInt = 240;
  g.Draw(&list);
  EXPECT_EQ(g.Count(0x21), 16);
  EXPECT_EQ(g.Count(0x22), 0);
  // A dead point draws nothing.
  Frame h(320, 240);
  alive[0] = alive[1] = 0;
  h.Draw(&list);
  EXPECT_EQ(h.Count(0x21), 0);
}

TEST_F(SoftScanPoints, DotsThatDoNotFitAreSkippedWhole) {
  // A 4 × 4 dot needs left + 1 <= X < right − 3.
  const float z = 20.5f / kPointDepthClassFactor;
  for (int X : {0, 1, 316, 317}) {
    Frame f(320, 240);
    PointListView v = View(320, 240);
    v.centreX = float(X) + 0.5f;
    EXPECT_EQ(DotSide(f, z, v), (X >= 1 && X < 317) ? 4 : 0) << X;
  }
}

class SoftScanLights : public SoftScanPoints {
 protected:
  void SetUp() override {
    SoftScanPoints::SetUp();
    InstallHudDetailServices();  // the back-end's view distance, as at start-up
    ResetDetailSettings();
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
    gResolutionMode = 2;  // 640 × 480
    gWorldToCamera = Matrix34{};
    gWorldToCamera.m[0][0] = gWorldToCamera.m[1][1] = gWorldToCamera.m[2][2] = 1.0f;
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    ClearLightPoints();
  }
  void TearDown() override {
    FreeRenderPools();
    SoftScanPoints::TearDown();
  }
};

TEST_F(SoftScanLights, NearLightsAddNothingAndTheTwentyFirstIsRefused) {
  const float near[3] = {0, 0, 100};
  EXPECT_EQ(AddLightPoint(near, 50, 4, 0, 0), 1);
  EXPECT_EQ(gLightPointCount, 0);
  const float ahead[3] = {0, 0, 1000};
  for (int i = 0; i < kMaxLightPoints; ++i) ASSERT_EQ(AddLightPoint(ahead, 50, 4, 0, 0), 1) << i;
  EXPECT_EQ(gLightPointCount, 20);
  EXPECT_EQ(AddLightPoint(ahead, 50, 4, 0, 0), 0);
  ClearLightPoints();
  SetDetailOption(6, 0);
  EXPECT_EQ(AddLightPoint(ahead, 50, 4, 0, 0), 0);
}

TEST_F(SoftScanLights, AGlowBrightensBySurfaceDepthAndKeepsItsShapeWhenCut) {
  gViewProjection.scale = 320.0f;
  const float at[3] = {0, 0, 1024};
  ASSERT_EQ(AddLightPoint(at, 100, 10, 0, 0), 1);
  ASSERT_EQ(gLightPointCount, 1);
  const LightPoint& l = gLightPoints[0];
  // The box of a 100-unit sphere at depth 1024: 320 × 100 / 1024 = 31.25 pixels each way.
  EXPECT_EQ(l.left, 288);
  EXPECT_EQ(l.right, 352);
  EXPECT_EQ(l.top, 208);
  EXPECT_EQ(l.bottom, 272);
  Frame f(640, 480, 0x22);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) f.Z(x, y) = x <= 320 ? 1024 : 0xFFFF;
  SetScanTargetSize(640, 480);
  DrawLightPoints(f.pixels.data(), 640, f.depth.data(), 640);
  // At the centre on a surface at the light's depth the level is the intensity: 10 steps up.
  EXPECT_EQ(f.At(320, 240), 0x2C);
  EXPECT_EQ(f.At(300, 240), 0x22 + 6);  // u = 12 / 32 − 1: level floor(100 (1 − u²) / 10)
  // Where no depth was written the pixel stays, and so it does outside the box.
  EXPECT_EQ(f.At(330, 240), 0x22);
  EXPECT_EQ(f.At(319, 200), 0x22);
  // A glow cut by the viewport's left edge starts its terms where the uncut box would be.
  ClearLightPoints();
  const float edge[3] = {992, 0, 1024};  // centre at column 10
  ASSERT_EQ(AddLightPoint(edge, 100, 10, 0, 0), 1);
  const LightPoint& cut = gLightPoints[0];
  EXPECT_EQ(cut.left, 0);
  const float kx = 2.0f / 63.0f, u0 = 21 * kx - 1;  // unclipped box −21 … 42
  EXPECT_FLOAT_EQ(cut.columnStart, 100 - 100 * u0 * u0);
}

// The falloff is walked by the exact first and second differences of R (1 − u² − v²), so the
// glow is the same on both sides of its centre. (A first difference of 2 R k − 2 R k² t + k², as
// once written down, drifts by (R + 1) k² per step and brightens the lower and right halves.)
TEST_F(SoftScanLights, TheGlowIsSymmetricAboutItsCentre) {
  gViewProjection.scale = 320.0f;
  const float at[3] = {0, 0, 1024};
  ASSERT_EQ(AddLightPoint(at, 100, 31, 0, 0), 1);
  const LightPoint& l = gLightPoints[0];
  ASSERT_EQ(l.right - l.left, 64);
  ASSERT_EQ(l.bottom - l.top, 64);
  EXPECT_FLOAT_EQ(l.rowStep, 2 * 100 * (1 / 32.0f) - 100 * (1 / 1024.0f));
  Frame f(640, 480, 0x20);
  for (uint16_t& z : f.depth) z = 1024;
  SetScanTargetSize(640, 480);
  DrawLightPoints(f.pixels.data(), 640, f.depth.data(), 640);
  // u = 0 at column left + 32, v = 0 at row top + 32.
  const int cx = l.left + 32, cy = l.top + 32;
  for (int a = 1; a < 32; ++a) {
    EXPECT_EQ(f.At(cx - a, cy), f.At(cx + a, cy)) << a;
    EXPECT_EQ(f.At(cx, cy - a), f.At(cx, cy + a)) << a;
    EXPECT_EQ(f.At(cx - a, cy - a), f.At(cx + a, cy + a)) << a;
  }
}

// A glow reaching past the depth buffer's width (the viewport is wider) reads no depth there:
// the buffers below end with the glow's last row, so a read past its width leaves them.
TEST_F(SoftScanLights, ColumnsPastTheDepthRowAreNotRead) {
  gViewProjection.scale = 320.0f;
  const float at[3] = {960, 0, 1024};  // centre at column 20, row 240
  ASSERT_EQ(AddLightPoint(at, 100, 10, 0, 0), 1);
  const LightPoint& l = gLightPoints[0];
  ASSERT_EQ(l.left, 0);
  ASSERT_EQ(l.right, 52);
  const int w = 40, h = l.bottom;
  std::vector<uint8_t> pixels(std::size_t(w) * h, 0x22);
  std::vector<uint16_t> depth(std::size_t(w) * h, 1024);
  SetScanTargetSize(w, h);
  DrawLightPoints(pixels.data(), w, depth.data(), w);
  // Column 39 on the centre row: u = 50 × 2 / 63 − 1, level floor(100 (1 − u²) / 10) = 6.
  EXPECT_EQ(pixels[std::size_t(240) * w + 39], 0x22 + 6);
  EXPECT_EQ(pixels[std::size_t(240) * w + 20], 0x22 + 9);  // u = 31 × 2 / 63 − 1
}

TEST_F(SoftScanLights, LevelsAreClampedAndClimbThenGlow) {
  const float at[3] = {0, 0, 1000};
  ASSERT_EQ(AddLightPoint(at, 100, 200, 0, 0), 1);  // far above level 31
  Frame f(640, 480, 0x22);
  for (uint16_t& z : f.depth) z = 1000;
  SetScanTargetSize(640, 480);
  DrawLightPoints(f.pixels.data(), 640, f.depth.data(), 640);
  EXPECT_EQ(f.At(320, 240), gShadeTable[63 * 256 + 0x22]);
}

TEST_F(SoftScanLights, OccluderRectanglesAreClampedAndLimited) {
  const int16_t whole[4] = {-5, -5, 10000, 10000};
  AddOccluderRect(nullptr, whole);
  ASSERT_EQ(gRenderPools.occluders.Used(), 1u);
  const OccluderRect& r = gRenderPools.occluders.start[0];
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_EQ(r.right, 640);
  const int16_t above[4] = {-20, 10, -1, 30};
  AddOccluderRect(nullptr, above);
  EXPECT_EQ(gRenderPools.occluders.Used(), 1u);
  const int16_t small[4] = {1, 2, 3, 4};
  for (int i = 0; i < 60; ++i) AddOccluderRect(nullptr, small);
  EXPECT_EQ(gRenderPools.occluders.Used(), 50u);
  // A stored glow hands its box on.
  ResetRenderPools();
  gViewProjection.scale = 320.0f;
  const float at[3] = {0, 0, 1024};
  ASSERT_EQ(AddLightPoint(at, 100, 10, 0, 0), 1);
  ASSERT_EQ(gRenderPools.occluders.Used(), 1u);
  EXPECT_EQ(gRenderPools.occluders.start[0].left, 288);
}

}  // namespace
