// The 16-bit w-depth value, the fog table's w values and generators, and fog as the device
// applies it, against the formulas of the hardware written out independently here.

#include <cmath>

#include "glide_fixture.h"
#include "platform/glide/wdepth.h"

namespace glide_test {
namespace {

// The w-depth value literally: 1/w as fixed point with 32 fraction bits.
uint16_t ReferenceWDepth(double oow) {
  if (oow >= 1.0) return 0;
  uint32_t t = uint32_t(oow * 4294967296.0);
  if ((t >> 16) == 0) return 0xFFFF;
  int e = __builtin_clz(t);
  uint32_t v = (uint32_t(e) << 12) | ((~t >> (19 - e)) & 0xFFF);
  return uint16_t(v == 0xFFFF ? v : v + 1);
}

double ReferenceW(int i) { return std::pow(2.0, 3 + (i >> 2)) / (8 - (i & 3)); }

TEST(WDepth, MatchesTheFixedPointFormula) {
  const float cases[] = {0.999999f, 0.875f, 0.5f, 0.4999f, 1.0f / 3.0f, 0.25f, 0.1f,
                         1e-3f, 1e-4f, 3.0e-5f, 1.0f / 65536.0f, 1.6e-5f, 1.0f / 65537.0f,
                         1e-6f, 0.7f, 0.123456f, 0.0009765625f};
  for (float oow : cases) EXPECT_EQ(glide::WDepthFromOow(oow), ReferenceWDepth(oow)) << "1/w " << oow;
}

TEST(WDepth, EdgesAndFarthest) {
  EXPECT_EQ(glide::WDepthFromOow(1.0f), 0);  // w <= 1: nearest
  EXPECT_EQ(glide::WDepthFromOow(65536.0f), 0);
  EXPECT_EQ(glide::WDepthFromOow(0.0f), 0xFFFF);
  EXPECT_EQ(glide::WDepthFromOow(-0.5f), 0xFFFF);
  EXPECT_EQ(glide::WDepthFromOow(std::nanf("")), 0xFFFF);
  EXPECT_EQ(glide::WDepthFromOow(0.5f), 0x1000);  // w = 2
  // Larger w is farther, so the value grows with w.
  uint16_t last = 0;
  for (double w = 1.01; w < 60000; w *= 1.07) {
    uint16_t v = glide::WDepthFromOow(float(1.0 / w));
    EXPECT_GE(v, last) << w;
    last = v;
  }
}

TEST(FogTable, WOfEachEntry) {
  const struct {
    int i;
    float w;
  } cases[] = {{0, 1.0f}, {1, 1.142857f}, {2, 1.333333f}, {3, 1.6f}, {4, 2.0f}, {60, 32768.0f}, {61, 37449.14f}, {62, 43690.67f}, {63, 52428.8f}};
  for (const auto& c : cases) EXPECT_NEAR(guFogTableIndexToW(c.i), c.w, c.w * 1e-6) << c.i;
  // Every entry's w has the w-depth value that selects exactly that entry, with weight 0.
  for (int i = 0; i < 64; ++i) {
    uint16_t v = glide::WDepthFromOow(float(1.0 / ReferenceW(i)));
    EXPECT_EQ(v >> 10, i) << i;
    EXPECT_EQ((v >> 2) & 0xFF, 0) << i;
  }
}

TEST(FogTable, Exp2Generator) {
  for (float density : {0.0f, 0.0004f, 0.002f, 0.05f}) {
    GrFog_t table[64];
    guFogGenerateExp2(table, density);
    for (int i = 0; i < 64; ++i) {
      double d = density * ReferenceW(i);
      double expect = 255.0 * (1.0 - std::exp(-(d * d)));
      EXPECT_EQ(table[i], int(std::min(255.0, std::floor(expect)))) << "density " << density << " entry " << i;
    }
    if (density == 0.0f) {
      for (int i = 0; i < 64; ++i) EXPECT_EQ(table[i], 0);
    }
  }
}

TEST(FogTable, ExpGeneratorEndsAt255) {
  GrFog_t table[64];
  guFogGenerateExp(table, 0.0002f);
  EXPECT_EQ(table[63], 255);
  EXPECT_LT(table[0], table[40]);
}

TEST(FogTable, InterpolationBetweenEntries) {
  uint8_t table[64];
  for (int i = 0; i < 64; ++i) table[i] = uint8_t(i * 4);
  const struct {
    uint16_t w;
    int f;
  } cases[] = {
      {0x0000, 0},                                      // entry 0
      {0x0400, 4},                                      // entry 1 exactly
      {0x0400 | (128 << 2), (4 * 128 + 8 * 128) >> 8},  // halfway to entry 2
      {0xFC00, 252},                                    // last entry
      {0xFFFF, (252 * 1 + 255 * 255) >> 8},             // towards the 255 after the last
  };
  for (const auto& c : cases) EXPECT_EQ(glide::FogFromTable(table, c.w), c.f) << std::hex << c.w;
}

// Fog in a drawn pixel: after the combine, before blending.
class FogDrawTest : public GlideTest {};

int FogChannel(int c, int fog, int f) {
  double v = c + (fog - c) * f / 255.0;
  return int(std::floor(v + 0.5));
}

TEST_F(FogDrawTest, TableFogAtDepthsOfTheTable) {
  GrFog_t table[64];
  for (int i = 0; i < 64; ++i) table[i] = GrFog_t(i * 4);
  grFogTable(table);
  grFogColorValue(0x00FF8000);  // ABGR: blue 255, green 128, red 0
  grFogMode(GR_FOG_WITH_TABLE);
  const int entries[] = {0, 8, 20, 33, 50, 63};
  for (int n = 0; n < 6; ++n) {
    float w = float(ReferenceW(entries[n]));
    Quad(float(n * 20), 0, float(n * 20 + 10), 10, 200, 100, 40, 255, 1.0f / w);
    int f = entries[n] * 4;
    Rgb expect = FromPixel(uint16_t(((FogChannel(200, 0, f) >> 3) << 11) | ((FogChannel(100, 128, f) >> 2) << 5) |
                                    (FogChannel(40, 255, f) >> 3)));
    EXPECT_EQ(Pixel(n * 20 + 5, 5), expect) << "entry " << entries[n];
  }
}

TEST_F(FogDrawTest, FogComesBeforeBlending) {
  Clear(0x00000080);  // red 128 below
  GrFog_t table[64];
  for (auto& e : table) e = 255;  // full fog everywhere
  grFogTable(table);
  grFogColorValue(0x00000040);  // fog: red 64
  grFogMode(GR_FOG_WITH_TABLE);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  Quad(0, 0, 8, 8, 0, 0, 0, 255, 0.01f);
  // The black source becomes the fog colour, then is added to what lies below.
  EXPECT_EQ(Pixel(4, 4).r, FromPixel(uint16_t(((128 + 64) >> 3) << 11)).r);
}

TEST_F(FogDrawTest, FogOffLeavesTheColour) {
  GrFog_t table[64];
  for (auto& e : table) e = 255;
  grFogTable(table);
  grFogColorValue(0x00FFFFFF);
  grFogMode(GR_FOG_DISABLE);
  Quad(0, 0, 8, 8, 0, 0, 0, 255, 0.01f);
  EXPECT_EQ(Pixel(4, 4), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace glide_test
