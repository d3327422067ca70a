// What the device writes: texture formats and filters, perspective, the stage operations and
// arguments, the alpha test, the blend factors, the depth functions and switches, dithering
// and the three target formats. Expected values come from the formulas, not from the device.

#include <cmath>

#include "d3d_fixture.h"

namespace d3d_test {
namespace {

using namespace d3d;

// Draws small shapes under one set of device states at a time and compares raw target pixels with
// values worked out here. M brings the product of two 0 to 255 channels back to that scale, Argb
// packs four channels and Ch takes one out, so the formulas run channel by channel. The first
// fixture opens an 8888 target, where a pixel shows its four channels at full depth; the second
// leaves the format to its tests. Several loops clear the target in each round, so that a pixel
// left by the round before can't pass for a new one.
int M(int a, int b) { return int(std::lround(a * b / 255.0)); }  // round(a b / 255)
// Nothing is masked: a channel above 255 or below 0 would spill into its neighbours, so callers
// clamp first.
uint32_t Argb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
// With i = 2 the shift is 24 - 16 = 8, so 0x12345678 gives 0x56.
int Ch(uint32_t c, int i) { return int((c >> (24 - 8 * i)) & 0xFF); }  // 0 alpha, 1 red, 2 green, 3 blue

class D3dDeviceShadingTest : public D3dDeviceTest {
 protected:
  void SetUp() override { Open(os::PixelFormatArgb8888(), 32, 32); }
  // Sets operation and arguments for colour and alpha together, so nothing of an earlier
  // combination stays in stage 0. Filter and address modes are left as they were.
  void Stage(uint32_t colorOp, uint32_t c1, uint32_t c2, uint32_t alphaOp, uint32_t a1, uint32_t a2) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, a1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, a2);
  }
  // With a single texel, wrapped and clamped coordinates land on the same colour, so the
  // rectangle's coordinates don't matter.
  void Bind1x1(uint32_t argb) { device->SetTexture(0, MakeTexture(os::PixelFormatArgb8888(), 1, 1, {argb})); }
};

// Replication copies a channel's top bits into the low bits it lacks, so that full scale becomes
// 255. The 565 texel 0x8A51 holds 17, 18, 17: 17 gives 136 | 4 = 140 and 18 gives 72 | 1 = 73. The
// "1555 clear" case keeps its green of 74 although its alpha is 0.
TEST_F(D3dDeviceShadingTest, EachTextureFormatIsWidenedByBitReplication) {
  struct Case {
    const char* name;
    os::PixelFormat format;
    uint32_t texel;
    uint32_t want;
  } cases[] = {
      {"565", os::PixelFormatRgb565(), 0x8A51, Argb(255, (0x11 << 3) | (0x11 >> 2), (0x12 << 2) | (0x12 >> 4), (0x11 << 3) | (0x11 >> 2))},
      {"555", os::PixelFormatRgb555(), (3 << 10) | (30 << 5) | 17, Argb(255, (3 << 3) | (3 >> 2), (30 << 3) | (30 >> 2), (17 << 3) | (17 >> 2))},
      {"1555 opaque", os::PixelFormatArgb1555(), 0x8000 | (31 << 10), Argb(255, 255, 0, 0)},
      {"1555 clear", os::PixelFormatArgb1555(), (9 << 5), Argb(0, 0, (9 << 3) | (9 >> 2), 0)},
      {"4444", os::PixelFormatArgb4444(), 0x7A3C, Argb(0x77, 0xAA, 0x33, 0xCC)},
      {"8888", os::PixelFormatArgb8888(), 0x12345678, 0x12345678},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAll(0, 1.f);
    device->SetTexture(0, MakeTexture(c.format, 1, 1, {c.texel}));
    // Both halves select the texture, so the texel's alpha reaches the target as well. The diffuse
    // colour below is opaque black, which none of the cases expects.
    Stage(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Rect(0, 0, 4, 4, 0xFF000000u);
    EXPECT_EQ(Raw(1, 1), c.want);
  }
}

TEST_F(D3dDeviceShadingTest, ATextureArgumentWithoutTextureIsOpaqueWhite) {
  device->SetTexture(0, nullptr);
  // Modulating by 255 returns the other factor unchanged, so the pixel equals the diffuse colour
  // only if the missing texture counts as 255 in alpha too.
  Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  Rect(0, 0, 4, 4, Argb(200, 10, 20, 30));
  EXPECT_EQ(Raw(1, 1), Argb(200, 10, 20, 30));
}

TEST_F(D3dDeviceShadingTest, EveryOperationAndArgument) {
  const uint32_t d = Argb(100, 200, 60, 10), t = Argb(150, 30, 220, 128), f = Argb(40, 255, 0, 90);
  // The expected result for one channel; da and ta are the diffuse and texture alphas. MODULATE2X
  // and 4X scale the product after it is rounded: for 200 and 30, M gives 24, so 48 and 96, where
  // scaling first would give 47 and 94. The two blends need no clamp, since their weights add up
  // to 255. The -1 matches no channel, so an operation added to the table but not here fails.
  auto op = [&](uint32_t o, int a1, int a2, int da, int ta) -> int {
    switch (o) {
      case D3DTOP_SELECTARG1: return a1;
      case D3DTOP_SELECTARG2: return a2;
      case D3DTOP_MODULATE: return M(a1, a2);
      case D3DTOP_MODULATE2X: return std::min(255, 2 * M(a1, a2));
      case D3DTOP_MODULATE4X: return std::min(255, 4 * M(a1, a2));
      case D3DTOP_ADD: return std::min(255, a1 + a2);
      case D3DTOP_ADDSIGNED: return std::clamp(a1 + a2 - 128, 0, 255);
      case D3DTOP_SUBTRACT: return std::max(0, a1 - a2);
      case D3DTOP_BLENDDIFFUSEALPHA: return M(a1, da) + M(a2, 255 - da);
      case D3DTOP_BLENDTEXTUREALPHA: return M(a1, ta) + M(a2, 255 - ta);
      default: return -1;
    }
  };
  // The low four bits name the source and the higher ones are modifiers. D3DTA_CURRENT falls
  // through to the diffuse colour, which is what stage 0 has as its current value.
  auto arg = [&](uint32_t a) {
    uint32_t v = (a & 0xF) == D3DTA_TEXTURE ? t : (a & 0xF) == D3DTA_TFACTOR ? f
                                                                             : d;
    // Replication copies alpha into the three colours: an alpha of 100 makes 0x64646464. It comes
    // before the complement, which would then invert the replicated value.
    if (a & D3DTA_ALPHAREPLICATE) v = (v & 0xFF000000u) | (v >> 24) * 0x010101u;
    // Inverts alpha along with the colours, each channel becoming 255 minus itself: the texture's
    // 150, 30, 220, 128 turn into 105, 225, 35, 127.
    if (a & D3DTA_COMPLEMENT) v = ~v;
    return v;
  };
  Bind1x1(t);
  device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, f);
  const uint32_t ops[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                          D3DTOP_MODULATE4X, D3DTOP_ADD, D3DTOP_ADDSIGNED, D3DTOP_SUBTRACT,
                          D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA};
  const uint32_t args[] = {D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR,
                           D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE};
  for (uint32_t o : ops)
    for (uint32_t a1 : args)
      for (uint32_t a2 : {uint32_t(D3DTA_DIFFUSE), uint32_t(D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE)}) {
        SCOPED_TRACE(testing::Message() << "op " << o << " args " << a1 << " " << a2);
        // Colour and alpha get the same operation and arguments, so one formula serves the four
        // channels.
        Stage(o, a1, a2, o, a1, a2);
        Rect(0, 0, 4, 4, d);
        const uint32_t got = Raw(1, 1), x1 = arg(a1), x2 = arg(a2);
        // The blend weights come from the plain alphas of d and t, not from the arguments after
        // their modifiers.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Ch(got, c), op(o, Ch(x1, c), Ch(x2, c), Ch(d, 0), Ch(t, 0))) << "channel " << c;
      }
  // DISABLE gives the diffuse colour and alpha.
  Stage(D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_TEXTURE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_TEXTURE);
  // The disabled stage's arguments name the texture, so a device that still read them would give
  // t, not d.
  Rect(0, 0, 4, 4, d);
  EXPECT_EQ(Raw(1, 1), d);
  // An operation the device lacks is refused.
  Stage(17, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  // The refusal is looked for in the draw call's result; what the state calls return is not
  // examined.
  TLVertex v[3] = {V(0, 0), V(4, 0), V(0, 4)};
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, v, 3, 0), D3DERR_UNSUPPORTEDCOLOROPERATION);
}

TEST_F(D3dDeviceShadingTest, AlphaTestComparesWithTheReference) {
  const uint32_t funcs[] = {D3DCMP_NEVER, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_LESSEQUAL,
                            D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
  // The pixel's alpha is the left operand and the reference the right one: LESS passes 99 against
  // 100 and stops 101.
  auto pass = [](uint32_t f, int a, int r) {
    switch (f) {
      case D3DCMP_NEVER: return false;
      case D3DCMP_LESS: return a < r;
      case D3DCMP_EQUAL: return a == r;
      case D3DCMP_LESSEQUAL: return a <= r;
      case D3DCMP_GREATER: return a > r;
      case D3DCMP_NOTEQUAL: return a != r;
      case D3DCMP_GREATEREQUAL: return a >= r;
      default: return true;
    }
  };
  device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, 1);
  for (uint32_t f : funcs)
    for (int alpha : {0, 99, 100, 101, 255}) {
      // A rejected pixel is recognised by the cleared 0, so what an earlier alpha drew has to go
      // first.
      ClearAll(0, 1.f);
      device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, f);
      device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 100);
      // The colours are non-zero so that a pixel that passes with alpha 0, 0x00010203, still
      // differs from the clear.
      Rect(0, 0, 4, 4, Argb(alpha, 1, 2, 3));
      EXPECT_EQ(Raw(1, 1) != 0, pass(f, alpha, 100)) << "func " << f << " alpha " << alpha;
    }
}

TEST_F(D3dDeviceShadingTest, EachBlendFactor) {
  const uint32_t src = Argb(96, 200, 100, 40), dest = Argb(180, 20, 140, 250);
  // The factor for channel c on a scale where 255 is one. For c = 0 the colour factors give the
  // alphas, so SRCCOLOR weighs the alpha channel by 96.
  auto factor = [&](uint32_t b, int c) {
    const int s = Ch(src, c), dd = Ch(dest, c), sa = Ch(src, 0), da = Ch(dest, 0);
    switch (b) {
      case D3DBLEND_ZERO: return 0;
      case D3DBLEND_ONE: return 255;
      case D3DBLEND_SRCCOLOR: return s;
      case D3DBLEND_INVSRCCOLOR: return 255 - s;
      case D3DBLEND_SRCALPHA: return sa;
      case D3DBLEND_INVSRCALPHA: return 255 - sa;
      case D3DBLEND_DESTALPHA: return da;
      case D3DBLEND_INVDESTALPHA: return 255 - da;
      case D3DBLEND_DESTCOLOR: return dd;
      default: return 255 - dd;  // INVDESTCOLOR
    }
  };
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  // Counts through the enumeration, whose ten factors are consecutive; the two loops make 100
  // pairs.
  for (uint32_t sb = D3DBLEND_ZERO; sb <= D3DBLEND_INVDESTCOLOR; ++sb)
    for (uint32_t db = D3DBLEND_ZERO; db <= D3DBLEND_INVDESTCOLOR; ++db) {
      // The pixel is both input and output of the blend, so it must hold dest again before each
      // pair.
      ClearAll(dest, 1.f);
      device->SetRenderState(D3DRENDERSTATE_SRCBLEND, sb);
      device->SetRenderState(D3DRENDERSTATE_DESTBLEND, db);
      Rect(0, 0, 4, 4, src);
      // Each product is rounded by itself and the sum is then capped. SRCALPHA with INVSRCALPHA on
      // red gives M(200, 96) + M(20, 159) = 75 + 12 = 87; ONE with ONE on blue gives 40 + 250,
      // capped at 255.
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Ch(Raw(1, 1), c), std::min(255, M(Ch(src, c), factor(sb, c)) + M(Ch(dest, c), factor(db, c))))
            << "blend " << sb << "/" << db << " channel " << c;
    }
}

TEST_F(D3dDeviceShadingTest, DepthFunctionsAndSwitches) {
  struct Case {
    uint32_t func;
    bool passLess, passEqual, passGreater;
  } cases[] = {{D3DCMP_NEVER, 0, 0, 0}, {D3DCMP_LESS, 1, 0, 0}, {D3DCMP_EQUAL, 0, 1, 0}, {D3DCMP_LESSEQUAL, 1, 1, 0}, {D3DCMP_GREATER, 0, 0, 1}, {D3DCMP_NOTEQUAL, 1, 0, 1}, {D3DCMP_GREATEREQUAL, 0, 1, 1}, {D3DCMP_ALWAYS, 1, 1, 1}};
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
  for (const Case& c : cases) {
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, c.func);
    const float stored = 0.5f;
    // The order matches zs: the new depth is nearer than, equal to and farther than the stored
    // 0.5.
    const bool wants[3] = {c.passLess, c.passEqual, c.passGreater};
    const float zs[3] = {0.25f, stored, 0.75f};
    for (int k = 0; k < 3; ++k) {
      ClearAll(0, stored);
      Rect(0, 0, 4, 4, 0xFF112233u, zs[k]);
      EXPECT_EQ(Raw(1, 1) != 0, wants[k]) << "func " << c.func << " case " << k;
      // Depths are rounded to 16 bits. The clear's 0.5 is 32767.5, which lround takes up to 32768;
      // a passing 0.25 stores 16384 and 0.75 stores 49151. A failing pixel must leave the clear's
      // value.
      EXPECT_EQ(Z(1, 1), wants[k] ? uint16_t(std::lround(zs[k] * 65535.0)) : uint16_t(32768)) << c.func;
    }
  }
  // Writes off: tested, not stored. Test off: drawn, not stored either.
  device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  ClearAll(0, 0.5f);
  // 0.25 passes LESS against 0.5, so the colour changes while the depth stays at the clear's
  // value.
  Rect(0, 0, 4, 4, 0xFF112233u, 0.25f);
  EXPECT_EQ(Raw(1, 1), 0xFF112233u);
  EXPECT_EQ(Z(1, 1), 32768);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
  ClearAll(0, 0.5f);
  // 0.9 would fail LESS against 0.5, so the drawn pixel shows the function is not consulted; the
  // depth stays although writes are on.
  Rect(0, 0, 4, 4, 0xFF445566u, 0.9f);
  EXPECT_EQ(Raw(1, 1), 0xFF445566u);
  EXPECT_EQ(Z(1, 1), 32768);
}

TEST_F(D3dDeviceShadingTest, BilinearAndPointFiltersWithWrapAndClamp) {
  // 2 x 2 texture: red ramps across, green down.
  const std::vector<uint32_t> texels = {Argb(255, 0, 0, 0), Argb(255, 200, 0, 0), Argb(255, 0, 100, 0),
                                        Argb(255, 200, 100, 0)};
  device->SetTexture(0, MakeTexture(os::PixelFormatArgb8888(), 2, 2, texels));
  Stage(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  // Resolves an index outside the 2 x 2 texture. For x = -1 wrapping gives -1 & 1 = 1, the
  // opposite edge, and clamping gives 0.
  auto texel = [&](int x, int y, bool clamp) {
    x = clamp ? std::clamp(x, 0, 1) : (x & 1);
    y = clamp ? std::clamp(y, 0, 1) : (y & 1);
    return texels[size_t(y) * 2 + x];
  };
  // A rectangle 16 wide mapping tu 0 ... 2 (two repeats) and tv 0 ... 2.
  for (bool clamp : {false, true})
    for (bool linear : {false, true}) {
      SCOPED_TRACE(testing::Message() << "clamp " << clamp << " linear " << linear);
      device->SetTextureStageState(0, D3DTSS_ADDRESS, clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
      device->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
      ClearAll(0, 1.f);
      Rect(0, 0, 16, 16, 0xFFFFFFFFu, 0.5f, 0, 0, 2, 2);
      for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 16; ++px) {
          // Texel space: 16 pixels span 4 texels, centres at half-integer coordinates.
          const double u = (px + 0.5) / 16.0 * 4.0, v = (py + 0.5) / 16.0 * 4.0;
          uint32_t want;
          if (!linear) {
            // Pixel 8 has u = 2.125, so index 2, which wraps to texel 0 and clamps to texel 1.
            want = texel(int(std::floor(u)), int(std::floor(v)), clamp);
          } else {
            // Fixed point with eight fraction bits, moved back half a texel because texel centres
            // lie at half-integers. Pixel 0 has u = 0.125: 32 - 128 = -96, which splits into texel
            // -1 and fraction 160. The shift has to round down for negative values. Wrapped, red
            // is then (200 * 96 + 0 * 160) >> 8 = 75.
            const int u8 = int(std::floor(u * 256)) - 128, v8 = int(std::floor(v * 256)) - 128;
            const int x0 = u8 >> 8, y0 = v8 >> 8, fu = u8 & 255, fv = v8 & 255;
            want = 0;
            for (int c = 0; c < 4; ++c) {
              // Truncates at each step, so the order counts: across both rows first, then down
              // between the two results.
              auto lerp = [](int a, int b, int f) { return (a * (256 - f) + b * f) >> 8; };
              const int top = lerp(Ch(texel(x0, y0, clamp), c), Ch(texel(x0 + 1, y0, clamp), c), fu);
              const int bottom = lerp(Ch(texel(x0, y0 + 1, clamp), c), Ch(texel(x0 + 1, y0 + 1, clamp), c), fu);
              want |= uint32_t(lerp(top, bottom, fv)) << (24 - 8 * c);
            }
          }
          ASSERT_EQ(Raw(px, py), want) << px << "," << py;
        }
    }
}

TEST_F(D3dDeviceShadingTest, TextureCoordinatesArePerspectiveCorrectUnlessRhwIsUnusable) {
  // A 256 x 1 ramp: texel i has blue i. A quad whose right side lies four times farther.
  std::vector<uint32_t> ramp(256);
  // The blue byte of a drawn pixel is thereby the index of the texel it came from.
  for (int i = 0; i < 256; ++i) ramp[size_t(i)] = Argb(255, 0, 0, i);
  device->SetTexture(0, MakeTexture(os::PixelFormatArgb8888(), 256, 1, ramp));
  Stage(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  for (float rightRhw : {0.25f, 0.f}) {
    ClearAll(0, 1.f);
    const float w0 = 1.f, w1 = rightRhw;
    Fan({V(0, 0, 0.5f, ~0u, 0, 0, w0), V(32, 0, 0.5f, ~0u, 1, 0, w1), V(32, 8, 0.5f, ~0u, 1, 1, w1),
         V(0, 8, 0.5f, ~0u, 0, 1, w0)});
    for (int px = 0; px < 32; ++px) {
      const double t = (px + 0.5) / 32.0;
      // tu times rhw and rhw itself are linear across the screen, and their quotient is the
      // coordinate. For pixel 16 with a right rhw of 0.25, t is 0.515625 and u is 0.1289 / 0.6133
      // = 0.2102, so texel 53.
      const double u = rightRhw > 0 ? (t * w1) / ((1 - t) * w0 + t * w1) : t;  // 0 ... 1
      const double texelU = u * 256.0;
      // Here a tiny difference in precision would move the floor to the neighbouring texel.
      if (std::fabs(texelU - std::round(texelU)) < 0.01) continue;  // on a texel boundary
      EXPECT_EQ(int(Raw(px, 4) & 0xFF), int(std::floor(texelU))) << "pixel " << px << " rhw " << rightRhw;
    }
  }
}

class D3dDeviceTargetTest : public D3dDeviceTest {};

// Narrow targets drop the low bits without rounding, and alpha with them: 0x12, 0xC4, 0x7F become
// 2, 49, 15 in 565, which is 0x162F. The 8888 target keeps the alpha of 0x80.
TEST_F(D3dDeviceTargetTest, EachTargetFormatTakesTheColourItHolds) {
  struct Case {
    const char* name;
    os::PixelFormat format;
    uint32_t want;
  } cases[] = {{"565", os::PixelFormatRgb565(), (0x12u >> 3) << 11 | (0xC4u >> 2) << 5 | (0x7Fu >> 3)},
               {"555", os::PixelFormatRgb555(), (0x12u >> 3) << 10 | (0xC4u >> 3) << 5 | (0x7Fu >> 3)},
               {"8888", os::PixelFormatArgb8888(), 0x8012C47Fu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.format, 16, 16);
    Rect(0, 0, 8, 8, 0x8012C47Fu);
    EXPECT_EQ(Raw(3, 3), c.want);
    // Outside the 8 x 8 rectangle, so it must still be zero.
    EXPECT_EQ(Raw(9, 9), 0u);
  }
}

TEST_F(D3dDeviceTargetTest, DitheringPicksTheUpperLevelByTheOrderedMatrix) {
  // Ranks 0 to 15, each once, indexed by row and then column.
  const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto widen5 = [](int k) { return (k << 3) | (k >> 2); };
  auto widen6 = [](int k) { return (k << 2) | (k >> 4); };
  // Finds the highest level k whose widened value is not above v, then takes the next one if v
  // lies far enough into the gap. Rank d asks for more than (2d + 1) / 32 of the gap, written as a
  // product to stay in integers.
  auto level = [](int v, int bits, int d, auto widen) {
    const int top = (1 << bits) - 1;
    int k = 0;
    while (k < top && widen(k + 1) <= v) ++k;
    // The top level has no upper neighbour, and a value that a level hits exactly is not dithered.
    if (k < top && widen(k) != v && (v - widen(k)) * 32 > (2 * d + 1) * (widen(k + 1) - widen(k))) ++k;
    return k;
  };
  for (bool is565 : {true, false}) {
    Open(is565 ? os::PixelFormatRgb565() : os::PixelFormatRgb555(), 8, 8);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    // Red 0x63 and blue 0x08 are exactly levels 12 and 1 of five bits, so only green varies. In
    // 565 green 133 lies between 130 and 134: 3 * 32 = 96 exceeds (2d + 1) * 4 up to rank 11. In
    // 555 it lies between 132 and 140, and only ranks 0 and 1 go up.
    const int r = 0x63, g = 0x85, b = 0x08;
    Rect(0, 0, 8, 8, Argb(255, r, g, b));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The matrix is tied to the pixel's position and repeats every four pixels, twice each way
        // on this target.
        const int d = bayer[y & 3][x & 3];
        const uint32_t want = is565 ? uint32_t(level(r, 5, d, widen5) << 11 | level(g, 6, d, widen6) << 5 | level(b, 5, d, widen5))
                                    : uint32_t(level(r, 5, d, widen5) << 10 | level(g, 5, d, widen5) << 5 | level(b, 5, d, widen5));
        ASSERT_EQ(Raw(x, y), want) << x << "," << y << (is565 ? " 565" : " 555");
      }
  }
}

}  // namespace
}  // namespace d3d_test
