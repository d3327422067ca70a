// The scan converter: the fill rule, spans of every kind and length, the gradient limits, the
// perspective correction, the flag combinations of the passes, fog sampling and the polygon
// counter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "render/frame_counters.h"
#include "render/soft/scan_spans.h"
#include "render/soft/zbuffer.h"
#include "soft_fixture.h"

using namespace soft_test;

namespace {

class SoftScanConvert : public ::testing::Test {
 protected:
  void SetUp() override { BuildTables(RampPalette()); }
  void TearDown() override {
    FreeFogTables();
    FreeScanTables();
  }
};

uint8_t Checker(int u, int v) { return uint8_t(((u + v) & 1) ? 0x27 : 0x43); }
uint8_t UTexel(int u, int) { return uint8_t(u); }

// Every pixel drawn by the first list or the second, never by both.
TEST_F(SoftScanConvert, TrianglesSharingAnEdgeCoverItOnce) {
  const std::vector<std::vector<Corner>> shapes = {
      {{10.3f, 5.7f}, {3.1f, 40.2f}, {50.9f, 33.3f}},
      {{10.3f, 5.7f}, {50.9f, 33.3f}, {61.5f, 2.25f}},
  };
  Frame a(80, 50), b(80, 50);
  Poly p0(0, shapes[0], nullptr, 1), p1(0, shapes[1], nullptr, 2);
  a.Draw(&p0, false);
  b.Draw(&p1, false);
  int both = 0, either = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    both += a.pixels[i] && b.pixels[i];
    either += a.pixels[i] || b.pixels[i];
  }
  EXPECT_EQ(both, 0);
  EXPECT_GT(a.Count(1), 400);
  EXPECT_GT(b.Count(2), 300);
  // The quad as one polygon draws exactly the union.
  Frame q(80, 50);
  Poly quad(0, {{10.3f, 5.7f}, {3.1f, 40.2f}, {50.9f, 33.3f}, {61.5f, 2.25f}}, nullptr, 3);
  q.Draw(&quad, false);
  EXPECT_EQ(q.Count(3), either);
  for (size_t i = 0; i < a.pixels.size(); ++i) ASSERT_EQ(q.pixels[i] != 0, a.pixels[i] || b.pixels[i]) << i;
}

// The left and right edges are chosen once per polygon: past the row where the two cross, the
// spans are empty, and the edges never trade places (the lower half of the bow tie stays blank).
TEST_F(SoftScanConvert, LeftAndRightAreDecidedOncePerPolygon) {
  Frame f(30, 30);
  Poly bowTie(0, {{2.5f, 2.5f}, {22.5f, 22.5f}, {2.5f, 22.5f}, {22.5f, 2.5f}}, nullptr, 7);
  f.Draw(&bowTie, false);
  int upper = 0, lower = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (f.At(x, y) == 7) ++(y <= 12 ? upper : lower);
  EXPECT_GT(upper, 80);
  EXPECT_EQ(lower, 0);
}

TEST_F(SoftScanConvert, BoundariesOnPixelCentresFollowTheFillRule) {
  Frame f(20, 20);
  Poly p(0, {{2, 2}, {2, 6}, {7, 6}, {7, 2}}, nullptr, 9);
  f.Draw(&p, false);
  // Rows 3 … 6 and columns 3 … 7: the top row and left column on the boundary stay out.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(f.At(x, y) == 9, y >= 3 && y <= 6 && x >= 3 && x <= 7) << x << "," << y;
}

TEST_F(SoftScanConvert, DegeneratePolygonsDrawNothing) {
  Frame f(20, 20);
  Poly flat(0, {{2, 5.1f}, {3, 5.7f}, {9, 5.2f}}, nullptr, 9);  // one floor(y)
  Poly thin(0, {{4, 1}, {4, 12}, {4, 15}}, nullptr, 9);         // no width
  Poly two(0, {{4, 1}, {8, 12}}, nullptr, 9);                   // two corners
  flat.poly.next = &thin.poly;
  thin.poly.next = &two.poly;
  gPolygonCounter = 0;
  f.Draw(&flat, false);
  EXPECT_EQ(f.Count(9), 0);
  EXPECT_EQ(gPolygonCounter, 3);  // every polygon counts, drawn or not
}

// Spans of 1 … 33 pixels of every colour span kind write exactly their pixels.
class SoftScanSpanLengths : public SoftScanConvert, public ::testing::WithParamInterface<int> {};

TEST_P(SoftScanSpanLengths, EveryKindWritesExactlyTheSpan) {
  const int n = GetParam();
  Texture tex(64, 4, UTexel);
  for (uint32_t flags : {0u, uint32_t(kPolyColourIndexed), uint32_t(kPolyTextured), uint32_t(kPolyTextured | kPolyPerspective)}) {
    for (int start : {3, 4, 5, 6}) {
      Frame f(64, 4, 0xEE);
      std::vector<Corner> c = Rect(start, 1, n, 1, 256.0f);
      for (Corner& k : c) {
        k.u = k.x - start + 0.5f + 0.01f;  // texel = column − start
        k.v = 1.5f;
        k.shade = 16.0f + (k.x - start + 0.5f);
      }
      Poly p(flags | kPolyDepthWrite, c, (flags & kPolyTextured) ? &tex.handle : nullptr, 0x31);
      f.Draw(&p);
      for (int x = 0; x < 64; ++x) {
        const bool in = x >= start && x < start + n;
        ASSERT_EQ(f.At(x, 0), 0xEE);
        ASSERT_EQ(f.At(x, 2), 0xEE);
        ASSERT_EQ(f.At(x, 1) != 0xEE, in) << "flags " << flags << " start " << start << " x " << x;
        ASSERT_EQ(f.Z(x, 1) != 0xFFFF, in) << "depth, flags " << flags << " x " << x;
        if (!in) continue;
        int want = 0x31;
        if (flags == kPolyColourIndexed) want = 16 + x - start;
        if (flags & kPolyTextured) want = x - start;
        ASSERT_NEAR(f.At(x, 1), want, (flags & kPolyPerspective) ? 1 : 0) << "flags " << flags << " x " << x;
        ASSERT_EQ(f.Z(x, 1), 256) << x;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SoftScanSpanLengths, SoftScanSpanLengths, ::testing::Range(1, 34));

// The passes run over spans of 1 … 33 pixels and touch exactly those.
TEST_P(SoftScanSpanLengths, PassesTouchExactlyTheSpan) {
  const int n = GetParam();
  std::vector<uint8_t> colourTable(256);
  for (int i = 0; i < 256; ++i) colourTable[i] = uint8_t(i ^ 1);
  for (uint32_t flags : {0x19u, 0x119u, 0x219u, 0x819u, 0x419u, 0x400u, 0x101u}) {
    Frame f(64, 3, 0x55);
    Poly p(flags & ~1u, Rect(7, 1, n, 1, 500.0f), nullptr, 0x34);
    p.poly.colourTable = colourTable.data();
    f.Draw(&p);
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(f.At(x, 1) != 0x55, x >= 7 && x < 7 + n) << std::hex << "flags " << flags << std::dec << " x " << x;
  }
}

struct GradientCase {
  const char* name;
  float dudx, dvdx, dvdy;
  bool drawn;
};
class SoftScanGradientLimits : public SoftScanConvert, public ::testing::WithParamInterface<GradientCase> {};

// An affine triangle with the given per-pixel and per-row gradients of u and v.
TEST_P(SoftScanGradientLimits, AffineTexturesBeyondTheLimitsAreSkipped) {
  const GradientCase c = GetParam();
  Texture tex(4, 4, Checker);
  Frame f(16, 16);
  auto corner = [&](float x, float y) {
    Corner k{x, y};
    k.u = c.dudx * x;
    k.v = c.dvdx * x + c.dvdy * y;
    return k;
  };
  Poly p(kPolyTextured, {corner(1, 1), corner(1, 9), corner(9, 9)}, &tex.handle);
  f.Draw(&p, false);
  EXPECT_EQ(f.Count(0) < 256, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(SoftScanGradientLimits, SoftScanGradientLimits,
                         ::testing::Values(GradientCase{"DuDx30001", 30001.0f, 0, 0, false},
                                           GradientCase{"DuDx30000_9", 30000.9f, 0, 0, true},
                                           GradientCase{"DvDxMinus30000", 0, -30000.0f, 0, false},
                                           GradientCase{"DvDxMinus29999", 0, -29999.0f, 0, true},
                                           GradientCase{"DvDyMinus30000", 0, 0, -30000.0f, true},
                                           GradientCase{"DvDyMinus30001", 0, 0, -30001.0f, false}),
                         [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

// A 20-pixel perspective span hits the exact u at its 17th pixel (one block on) and its last.
TEST_F(SoftScanConvert, PerspectiveIsExactAtPixels16And19) {
  Texture tex(256, 2, UTexel);
  Frame f(40, 4);
  // u runs 0 … 200 across 20 pixels while the depth runs 100 … 400.
  std::vector<Corner> c = {{9.5f, 0.5f, 100.0f}, {9.5f, 1.5f, 100.0f}, {29.5f, 1.5f, 400.0f}, {29.5f, 0.5f, 400.0f}};
  c[0].u = c[1].u = 0.0f;
  c[2].u = c[3].u = 200.0f;
  for (Corner& k : c) k.v = 0.5f;
  Poly p(kPolyTextured | kPolyPerspective, c, &tex.handle);
  f.Draw(&p, false);
  // At pixel x, the screen fraction is t = (x − 9.5) / 20 and u = 200 t / z … in 1/z space.
  auto exactU = [](int x) {
    const float t = (float(x) - 9.5f) / 20.0f;
    const float w = (1.0f - t) / 100.0f + t / 400.0f;
    const float uz = t * 200.0f / 400.0f;
    return uz / w;
  };
  EXPECT_EQ(f.At(10 + 16, 1), int(std::floor(exactU(26))));
  EXPECT_EQ(f.At(10 + 19, 1), int(std::floor(exactU(29))));
  EXPECT_EQ(f.At(10, 1), int(std::floor(exactU(10))));
  // In between the walk is affine: monotonic.
  for (int x = 11; x < 30; ++x) EXPECT_GE(f.At(x, 1), f.At(x - 1, 1)) << x;
}

TEST_F(SoftScanConvert, DepthTestAndWriteKeepTheNearest) {
  Frame f(16, 4);
  Poly far(0x18, Rect(2, 1, 8, 1, 600.0f), nullptr, 0x11);
  Poly near(0x18, Rect(5, 1, 8, 1, 300.0f), nullptr, 0x22);
  Poly equal(0x18, Rect(0, 1, 16, 1, 300.0f), nullptr, 0x33);
  far.poly.next = &near.poly;
  near.poly.next = &equal.poly;
  f.Draw(&far);
  // The nearer span wins where both lie; the one at an equal depth fails there.
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(f.At(x, 1), x >= 5 && x < 13 ? 0x22 : 0x33) << x;
    EXPECT_EQ(f.Z(x, 1), 300) << x;
  }
}

TEST_F(SoftScanConvert, ColourKeyedTexturesLeaveTransparentTexelsAndTheirDepth) {
  Texture tex(16, 1, [](int u, int) { return uint8_t(u % 3 == 0 ? 254 : 0x45); });
  std::vector<Corner> c = Rect(0, 1, 16, 1, 200.0f);
  for (Corner& k : c) {
    k.u = k.x + 0.5f;
    k.v = 0.5f;
  }
  // 0x119: keyed, depth tested and written.
  Frame f(16, 3, 0x77);
  for (int x = 0; x < 16; ++x) f.Z(x, 1) = x < 8 ? 100 : 0xFFFF;
  Poly keyed(0x119, c, &tex.handle);
  f.Draw(&keyed);
  for (int x = 0; x < 16; ++x) {
    const bool shown = x >= 8 && x % 3 != 0;
    EXPECT_EQ(f.At(x, 1), shown ? 0x45 : 0x77) << x;
    EXPECT_EQ(f.Z(x, 1), shown ? 200 : (x < 8 ? 100 : 0xFFFF)) << x;
  }
  // 0x101 with no depth buffer: every texel but 254.
  Frame g(16, 3, 0x77);
  Poly image(0x101, c, &tex.handle);
  g.Draw(&image, false);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(g.At(x, 1), x % 3 ? 0x45 : 0x77) << x;
  // A list drawn without a depth buffer ignores the depth bits.
  Frame h(16, 3, 0x77);
  Poly tested(0x119, c, &tex.handle);
  h.Draw(&tested, false);
  EXPECT_EQ(h.Count(0x45), 10);
}

TEST_F(SoftScanConvert, RemapTranslucencyAndDepthOffset) {
  std::vector<uint8_t> table(256);
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  Frame f(16, 4, 0x25);
  Poly remap(kSoftRemap, Rect(0, 0, 16, 1), nullptr, 0x10);
  remap.poly.colourTable = table.data();
  Poly glass(kSoftTranslucent, Rect(0, 1, 16, 1), nullptr, 40);  // row 40 steps 8 up the ramp
  remap.poly.next = &glass.poly;
  f.Draw(&remap);
  EXPECT_EQ(f.Count(0xEF), 16);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(f.At(x, 1), 0x2D) << x;

  // Depth offset: depth − 4 × second texel, wrapping in 16 bits; larger than the depth wraps to
  // a far value that fails the test.
  Texture second(16, 1, [](int u, int) { return uint8_t(u < 8 ? 10 : 200); });
  Frame g(16, 3);
  for (int x = 0; x < 16; ++x) g.Z(x, 1) = 500;
  std::vector<Corner> c = Rect(0, 1, 16, 1, 520.0f);
  for (Corner& k : c) {
    k.u2 = k.x + 0.5f;
    k.v2 = 0.5f;
  }
  Poly offset(kSoftDepthOffset | kSoftDepthTest | kPolyDepthWrite, c, nullptr, 0x66);
  offset.poly.secondTexture = &second.handle;
  g.Draw(&offset);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(g.At(x, 1), x < 8 ? 0x66 : 0) << x;
    EXPECT_EQ(g.Z(x, 1), x < 8 ? 480 : 500) << x;
  }
  // With no pass to run, the offset's polygon draws straight into the frame and its depth never
  // reaches the depth buffer.
  Frame k(16, 3);
  Poly alone(kSoftDepthOffset, c, nullptr, 0x67);
  alone.poly.secondTexture = &second.handle;
  k.Draw(&alone);
  EXPECT_EQ(k.Count(0x67), 16);
  EXPECT_EQ(k.Z(3, 1), 0xFFFF);
  // Without a second texture the offset is ignored.
  Frame h(16, 3);
  Poly bare(kSoftDepthOffset | kPolyDepthWrite, Rect(0, 1, 16, 1, 520.0f), nullptr, 0x66);
  h.Draw(&bare);
  EXPECT_EQ(h.Z(3, 1), 520);
}

TEST_F(SoftScanConvert, FogAloneWorksInPlaceAndWritesDepth) {
  Frame f(32, 3);
  Poly fogged(kSoftFog, Rect(0, 1, 32, 1, 17500.0f), nullptr, 0x45);  // beyond 17152: table 7
  f.Draw(&fogged);
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(f.At(x, 1), 10) << x;
    EXPECT_EQ(f.Z(x, 1), 17500) << x;
  }
  Frame g(32, 3);
  Poly near(kSoftFog, Rect(0, 1, 32, 1, 400.0f), nullptr, 0x45);
  g.Draw(&near);
  EXPECT_EQ(g.Count(0x45), 32);
}

// The fog table changes once per group of four, sampled two pixels before the group; a 17th
// pixel is position 15 of a partial run and keeps the table of the first run's last sample.
TEST_F(SoftScanConvert, FogGroupsOfASeventeenPixelSpan) {
  ScanPoly p;
  p.flags = kSoftFog;
  p.passes = true;
  uint8_t dest[64] = {};
  ScanSpan span;
  span.x0 = 0;
  span.x1 = 17;
  span.destRow = dest;
  uint8_t colour[64];
  uint16_t depth[64];
  for (int i = 0; i < 17; ++i) {
    colour[i] = 0x45;
    depth[i] = uint16_t((60 + i) * 256);  // step i: table max(0, i − 0) from depth step 60
  }
  RunSpanPasses(p, span, colour, depth);
  auto fogged = [](int step) { return gFogTables[(step < 60 ? 0 : std::min(step - 60, 7)) * 256 + 0x45]; };
  const int sample[17] = {0, 0, 0, 0, 2, 2, 2, 2, 6, 6, 6, 6, 10, 10, 10, 10, 14};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(colour[i], fogged(60 + sample[i])) << i;
}

TEST_F(SoftScanConvert, ZBufferClearFillsExactlyTheBytes) {
  for (size_t offset : {0u, 1u, 5u, 31u}) {
    for (size_t count : {0u, 1u, 3u, 26u, 64u, 200u}) {
      alignas(32) uint8_t block[320];
      std::memset(block, 0x12, sizeof block);
      ClearZBuffer(block + 32 + offset, count);
      for (size_t i = 0; i < sizeof block; ++i) {
        const bool inside = i >= 32 + offset && i < 32 + offset + count;
        ASSERT_EQ(block[i], inside ? 0xFF : 0x12) << offset << " " << count << " " << i;
      }
    }
  }
  ASSERT_EQ(AllocScreenBuffer16(320, 240), 1);
  ClearZBuffer(GetScreenBuffer16(), 320 * 240 * 2);
  EXPECT_EQ(GetScreenBuffer16()[0], 0xFFFF);
  EXPECT_EQ(GetScreenBuffer16()[320 * 240 - 1], 0xFFFF);
  FreeScreenBuffer16();
  EXPECT_EQ(GetScreenBuffer16(), nullptr);
}

// Texels are never read outside the texture, whatever the coordinates.
TEST_F(SoftScanConvert, CoordinatesOutsideTheTextureAreClamped) {
  Texture tex(8, 8, [](int u, int v) { return uint8_t(v * 8 + u); });
  Frame f(32, 32);
  std::vector<Corner> c = Rect(0, 0, 32, 32);
  const float uv[4][2] = {{-50, -50}, {-50, 90}, {90, 90}, {90, -50}};
  for (int i = 0; i < 4; ++i) {
    c[i].u = uv[i][0];
    c[i].v = uv[i][1];
  }
  Poly p(kPolyTextured, c, &tex.handle);
  f.Draw(&p, false);
  EXPECT_EQ(f.At(0, 0), 0);
  EXPECT_EQ(f.At(31, 31), 63);
  Poly persp(kPolyTextured | kPolyPerspective, c, &tex.handle);
  f.Draw(&persp, false);
  EXPECT_EQ(f.At(31, 31), 63);
}

}  // namespace
