// The pixel pipeline: colour, alpha and texture combine modes, chroma key, alpha test,
// blending, dithering and the depth test with its bias, each against hand-computed pixels.

#include "glide_fixture.h"
#include "platform/glide/wdepth.h"

namespace glide_test {
namespace {

// Integer rounding to nearest for products that aren't negative: Scale(200, 191) is (38200 + 127)
// / 255 = 150, where plain division would give 149. Division truncates towards zero, so a negative
// product needs 127 subtracted instead, as the blend case in ColourCombineModes does.
int Scale(int a, int b) { return (a * b + 127) / 255; }  // round(a * b / 255)
// Gives the colour that Pixel() reads back after (r, g, b) has been stored in 565: low bits are
// cut off, then FromPixel repeats the high bits. (200, 100, 50) becomes (206, 101, 49). Each
// channel must lie in 0 ... 255, or its bits would spill into the neighbouring field.
Rgb Quant(int r, int g, int b) { return FromPixel(uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))); }

// Every case runs with the shortcuts for the common combine modes and with the general
// combine arithmetic: both must give the same pixels.
class PipelineTest : public GlideTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The path is chosen before the base class opens the device; GlideTest::TearDown sets it back to
  // false, so the choice does not carry over to the next test.
  void SetUp() override {
    glide::ForceGeneralPixelPath(GetParam());
    GlideTest::SetUp();
    // Leaves depth at 0xFFFF and the depth mask off, so a test that wants depth writes has to turn
    // the mask on itself.
    Clear(0);
    // TMU 0: a flat 2 x 2 texture of (200, 100, 50) with alpha 160 (ARGB 4444 cannot hold it:
    // use AP88 with a palette).
    GuTexPalette pal{};
    // Palette entries hold red in bits 16 to 23 and blue in the low byte, although the window was
    // opened with ABGR constants.
    pal.data[1] = 0x00C86432;  // 200, 100, 50
    pal.data[2] = 0x00FF00FF;  // magenta
    grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &pal);
    SetTexture(1, 160);
  }
  // All four texels: palette index and alpha.
  static void SetTexture(int index, int alpha) {
    // Static storage keeps the pointer in info valid after the return. Each call rewrites the same
    // four texels and downloads them again to address 0 of TMU 0, replacing the texture before.
    static uint16_t texels[4];
    // AP88 has alpha in the high byte and the palette index in the low one: index 1 with alpha 160
    // is 0xA001.
    for (auto& t : texels) t = uint16_t(index | (alpha << 8));
    GrTexInfo info{GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_AP_88, texels};
    grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
    grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  }
  // A quad with iterated colour (64, 128, 255), alpha 96, textured 0 ... 256.
  static void Draw(float oow = 1.0f, float x = 0, float y = 0) {
    // All four vertices share one colour and all texels are equal, so every covered pixel should
    // get the same result and the tests can sample just one, mostly (3, 3).
    Quad(x, y, x + 8, y + 8, 64, 128, 255, 96, oow, 256, 256);
  }
  // Shows the combined alpha as grey: colour white, blended source alpha over zero.
  static void ShowAlpha() {
    // With the colour fixed at white, the blend gives 255 * alpha / 255 + 0: an alpha of 160
    // appears as grey 160, whatever was in the buffer. Only the colour combine and the blend are
    // set here, so the caller is free to vary the alpha combine.
    grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                   GR_COMBINE_OTHER_NONE, false);
    grConstantColorValue(0x40FFFFFF | 0);  // white; its alpha (0x40) serves the constant-alpha cases
    grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  }
};

// The expected colour is in full 8-bit channels; the loop passes it through Quant before
// comparing.
struct ColorCase {
  const char* what;
  int function, factor, local, other;
  bool invert;
  Rgb expect;
};

TEST_P(PipelineTest, ColourCombineModes) {
  grConstantColorValue(0x80102030);  // ABGR: red 0x30, green 0x20, blue 0x10
  // In the blend case the texture alpha 160 weighs the difference between texture and iterated
  // colour. Red is 64 + (160 * 136 + 127) / 255 = 149; green has a negative difference, so 127 is
  // subtracted to round it: 128 + (160 * -28 - 127) / 255 = 110.
  const ColorCase cases[] = {
      {"texture x (1 - iterated)", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL,
       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, false,
       Rgb{Scale(200, 191), Scale(100, 127), Scale(50, 0)}},
      {"255 - iterated", GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_ITERATED,
       GR_COMBINE_OTHER_NONE, true, Rgb{191, 127, 0}},
      {"iterated", GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
       GR_COMBINE_OTHER_NONE, false, Rgb{64, 128, 255}},
      {"texture", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
       GR_COMBINE_OTHER_TEXTURE, false, Rgb{200, 100, 50}},
      {"constant", GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
       GR_COMBINE_OTHER_NONE, false, Rgb{0x30, 0x20, 0x10}},
      {"texture x constant", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_CONSTANT,
       GR_COMBINE_OTHER_TEXTURE, false, Rgb{Scale(200, 0x30), Scale(100, 0x20), Scale(50, 0x10)}},
      {"texture x iterated", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
       GR_COMBINE_OTHER_TEXTURE, false, Rgb{Scale(200, 64), Scale(100, 128), Scale(50, 255)}},
      {"blend texture over iterated by texture alpha", GR_COMBINE_FUNCTION_BLEND, GR_COMBINE_FACTOR_TEXTURE_ALPHA,
       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, false,
       Rgb{64 + (160 * (200 - 64) + 127) / 255, 128 + (160 * (100 - 128) - 127) / 255,
           255 + (160 * (50 - 255) - 127) / 255}},
      {"zero", GR_COMBINE_FUNCTION_ZERO, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
       GR_COMBINE_OTHER_TEXTURE, false, Rgb{0, 0, 0}},
  };
  // The cases draw over one another without a clear, so each expectation also needs the new quad
  // to replace the previous one completely.
  for (const ColorCase& c : cases) {
    grColorCombine(c.function, c.factor, c.local, c.other, c.invert);
    Draw();
    EXPECT_EQ(Pixel(3, 3), Quant(c.expect.r, c.expect.g, c.expect.b)) << c.what;
  }
}

// The expected value is the combined alpha, 0 ... 255, which ShowAlpha turns into a grey level.
struct AlphaCase {
  const char* what;
  int function, factor, local, other;
  int expect;
};

TEST_P(PipelineTest, AlphaCombineModes) {
  ShowAlpha();
  // The two products come to Scale(160, 96) = 60 and Scale(160, 0x40) = 40, far enough apart to
  // tell vertex alpha from constant alpha after the cut to 565.
  const AlphaCase cases[] = {
      {"texture alpha", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
       GR_COMBINE_OTHER_TEXTURE, 160},
      {"texture x vertex alpha", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA,
       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, Scale(160, 96)},
      {"texture x constant alpha", GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA,
       GR_COMBINE_LOCAL_CONSTANT, GR_COMBINE_OTHER_TEXTURE, Scale(160, 0x40)},
      {"constant", GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
       GR_COMBINE_OTHER_NONE, 0x40},
      {"iterated", GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
       GR_COMBINE_OTHER_NONE, 96},
  };
  for (const AlphaCase& c : cases) {
    grAlphaCombine(c.function, c.factor, c.local, c.other, false);
    Draw();
    // A grey does not read back with equal channels, because green keeps six bits: 160 becomes 165
    // in red and blue but 162 in green. Quant accounts for this.
    EXPECT_EQ(Pixel(3, 3), Quant(c.expect, c.expect, c.expect)) << c.what;
  }
}

TEST_P(PipelineTest, TextureUnitCombine) {
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  // TMU 1 holds intensity 40; TMU 0 passes it on (scale other by one) or inverts its own.
  uint8_t grey[4] = {40, 40, 40, 40};
  GrTexInfo info{GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, grey};
  // Both units use address 0, each in its own memory: the texture of TMU 0 from SetUp must survive
  // this download, as the second half of the test reads it.
  grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexSource(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  Draw();
  EXPECT_EQ(Pixel(3, 3), Quant(40, 40, 40));
  // Now TMU 0 selects its own texel and inverts the colour only, not the alpha: 255 - (200, 100,
  // 50) = (55, 155, 205). Intensity 40 from TMU 1 must no longer show.
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, true, false);
  Draw();
  EXPECT_EQ(Pixel(3, 3), Quant(55, 155, 205));
}

TEST_P(PipelineTest, ChromaKeyDropsTheKeyColourBeforeCombining) {
  Clear(0x00000080);  // red 128 below
  // This combine changes the key colour on purpose: magenta (255, 0, 255) times (191, 127, 0)
  // gives (191, 0, 0). A key compared after the combine would not match, and the quad would be
  // drawn.
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grChromakeyValue(0x00FF00FF);
  SetTexture(2, 255);  // magenta texels
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
  Draw();
  EXPECT_EQ(Pixel(3, 3), Quant(128, 0, 0));  // dropped, although the combine darkens it
  // The same quad without the key shows that the key alone dropped it.
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
  Draw();
  EXPECT_EQ(Pixel(3, 3), Quant(Scale(255, 191), 0, Scale(255, 0)));
  // Another texel colour passes the key.
  SetTexture(1, 255);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
  // Drawn 20 pixels to the right, where only the red clear lies, so the result cannot be left over
  // from the quads before.
  Draw(1.0f, 20, 0);
  EXPECT_EQ(Pixel(23, 3), Quant(Scale(200, 191), Scale(100, 127), 0));
}

TEST_P(PipelineTest, AlphaTestAgainstTheReference) {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  // The alpha test sees the combined alpha, so this routes the texture alpha to it unchanged and
  // SetTexture sets the tested value directly.
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  // The depth test lets everything pass, which leaves the alpha test as the only reason for a
  // pixel to be missing.
  grDepthBufferFunction(GR_CMP_ALWAYS);
  grDepthMask(true);
  grAlphaTestFunction(GR_CMP_GREATER);
  grAlphaTestReferenceValue(0);
  SetTexture(1, 0);  // alpha 0: not drawn, depth untouched
  Draw(0.5f);
  // The parentheses around Rgb{...} are needed: the preprocessor would otherwise split the macro
  // argument at the commas inside the braces.
  EXPECT_EQ(Pixel(3, 3), (Rgb{0, 0, 0}));
  EXPECT_EQ(Depth(3, 3), 0xFFFF);
  // Alpha 1 is the smallest value above the reference 0, so together with alpha 0 it pins down the
  // strict comparison.
  SetTexture(1, 1);
  Draw(0.5f);
  EXPECT_EQ(Pixel(3, 3), Quant(64, 128, 255));
  EXPECT_EQ(Depth(3, 3), 0x1000);
  grAlphaTestReferenceValue(200);
  grAlphaTestFunction(GR_CMP_LESS);
  // 201 < 200 fails, so the pixel stays black; under GR_CMP_ALWAYS the same alpha is drawn,
  // whatever the reference.
  SetTexture(1, 201);
  Clear(0);
  Draw();
  EXPECT_EQ(Pixel(3, 3), (Rgb{0, 0, 0}));
  grAlphaTestFunction(GR_CMP_ALWAYS);
  Draw();
  EXPECT_EQ(Pixel(3, 3), Quant(64, 128, 255));
}

struct BlendCase {
  const char* what;
  int src, dst;
  Rgb expect;  // source (64, 128, 255) alpha 96 over (200, 100, 40) as stored in 565
};

TEST_P(PipelineTest, BlendFunctions) {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  // Blending reads the destination back from 565, so the factors apply to (206, 101, 41) and not
  // to the (200, 100, 40) that was drawn.
  Rgb dst = Quant(200, 100, 40);
  // Source and destination products are rounded separately, then added. For red with source alpha
  // 96, whose complement is 159, that is Scale(64, 96) + Scale(206, 159) = 24 + 128 = 152.
  const BlendCase cases[] = {
      {"one, zero", GR_BLEND_ONE, GR_BLEND_ZERO, Rgb{64, 128, 255}},
      {"src alpha, one minus src alpha", GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA,
       Rgb{Scale(64, 96) + Scale(dst.r, 159), Scale(128, 96) + Scale(dst.g, 159), Scale(255, 96) + Scale(dst.b, 159)}},
      {"src alpha, one", GR_BLEND_SRC_ALPHA, GR_BLEND_ONE,
       Rgb{std::min(255, Scale(64, 96) + dst.r), std::min(255, Scale(128, 96) + dst.g),
           std::min(255, Scale(255, 96) + dst.b)}},
      {"one, one (saturating)", GR_BLEND_ONE, GR_BLEND_ONE,
       Rgb{std::min(255, 64 + dst.r), std::min(255, 128 + dst.g), std::min(255, 255 + dst.b)}},
      {"zero, src colour", GR_BLEND_ZERO, GR_BLEND_SRC_COLOR,
       Rgb{Scale(dst.r, 64), Scale(dst.g, 128), Scale(dst.b, 255)}},
  };
  for (const BlendCase& c : cases) {
    // Blending is switched off for the background quad; otherwise it would mix with the result of
    // the previous case.
    grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
    Quad(0, 0, 8, 8, 200, 100, 40);
    grAlphaBlendFunction(c.src, c.dst, GR_BLEND_ONE, GR_BLEND_ZERO);
    Draw();
    EXPECT_EQ(Pixel(3, 3), Quant(c.expect.r, c.expect.g, c.expect.b)) << c.what;
  }
}

TEST_P(PipelineTest, OrderedDitherKeepsTheAverageAndExactLevels) {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  Quad(0, 0, 4, 4, 100, 100, 100);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Raw(x, y) >> 11, 12);  // off: truncated
  grDitherMode(GR_DITHER_4x4);
  // Red 100 lies 1/8 of the way from level 12 (99) to level 13 (107): 2 of 16 pixels take 13.
  // Red 99 is a level itself and stays; red 103 (halfway) takes 13 in 8 of 16.
  const struct {
    int red, upper;
  } cases[] = {{100, 2}, {99, 0}, {103, 8}, {106, 14}};
  // Five-bit levels 12 and 13 expand to 99 and 107, so the expected count is (red - 99) / 8 * 16:
  // red 106 gives 14. The mean then returns the input, as for red 100: (14 * 99 + 2 * 107) / 16 =
  // 100.
  for (const auto& c : cases) {
    Quad(0, 0, 8, 8, float(c.red), 0, 0);
    int upper = 0, sum = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        int r = Raw(x, y) >> 11;
        EXPECT_TRUE(r == 12 || r == 13) << c.red;
        upper += r == 13;
        sum += Pixel(x, y).r;
        EXPECT_EQ(Raw(x + 4, y + 4), Raw(x, y));  // the pattern repeats every 4 pixels
      }
    EXPECT_EQ(upper, c.upper) << "red " << c.red;
    EXPECT_NEAR(sum / 16.0, c.red, 0.5) << "red " << c.red;
  }
  // Blending zero over a dithered exact level changes nothing.
  Quad(0, 0, 8, 8, 99, 0, 0);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  // Dithering is still on, so each pass reads 99, adds nothing and dithers again. Repeating it
  // would expose an upward creep that a single pass might hide.
  for (int n = 0; n < 5; ++n) Quad(0, 0, 8, 8, 0, 0, 0);
  EXPECT_EQ(Pixel(2, 3).r, 99);
}

struct DepthCase {
  const char* what;
  int function;
  int bias;
  float oow;  // of the second quad; the first lies at 1/w 0.5 (w-depth 0x1000)
  bool drawn;
  uint16_t depth;  // what the buffer holds afterwards
};

TEST_P(PipelineTest, DepthFunctionsWithBias) {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  // This is 0x0CCD (3277). With bias +1024 it becomes 4301, beyond the stored 0x1000 (4096), so
  // the nearer quad fails the less test.
  uint16_t nearer = glide::WDepthFromOow(0.6f);
  // The bias is added before the comparison, and the biased value is what gets stored: 4096 - 512
  // = 3584. With bias -30000 the sum is -25904 and must clamp to 0; wrapped to 16 bits it would be
  // 39632 and fail the test.
  const DepthCase cases[] = {
      {"less, equal depth", GR_CMP_LESS, 0, 0.5f, false, 0x1000},
      {"less-or-equal, equal depth", GR_CMP_LEQUAL, 0, 0.5f, true, 0x1000},
      {"less, nearer", GR_CMP_LESS, 0, 0.6f, true, nearer},
      {"less, equal depth with bias -512", GR_CMP_LESS, -512, 0.5f, true, 0x1000 - 512},
      {"less, nearer with bias +1024", GR_CMP_LESS, 1024, 0.6f, false, 0x1000},
      {"not-equal, equal depth", GR_CMP_NOTEQUAL, 0, 0.5f, false, 0x1000},
      {"not-equal, farther", GR_CMP_NOTEQUAL, 0, 0.25f, true, 0x2000},
      {"less, bias below zero clamps", GR_CMP_LESS, -30000, 0.5f, true, 0},
  };
  for (const DepthCase& c : cases) {
    Clear(0);
    grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    // Clear has just turned the mask off, and the case before may have left a bias and another
    // function, so all depth state is set again before the first quad.
    grDepthMask(true);
    grDepthBiasLevel(0);
    grDepthBufferFunction(GR_CMP_LESS);
    Quad(0, 0, 8, 8, 255, 0, 0, 255, 0.5f);
    // Every expectation below is relative to this depth, so the test stops here if the first quad
    // did not store it.
    ASSERT_EQ(Depth(3, 3), 0x1000);
    grDepthBufferFunction(c.function);
    grDepthBiasLevel(int16_t(c.bias));
    Quad(0, 0, 8, 8, 0, 255, 0, 255, c.oow);
    EXPECT_EQ(Pixel(3, 3), c.drawn ? (Rgb{0, 255, 0}) : (Rgb{255, 0, 0})) << c.what;
    EXPECT_EQ(Depth(3, 3), c.depth) << c.what;
  }
}

TEST_P(PipelineTest, DepthMaskAndDisabledDepth) {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LESS);
  grDepthMask(false);
  Quad(0, 0, 8, 8, 255, 0, 0, 255, 0.5f);
  EXPECT_EQ(Pixel(3, 3), (Rgb{255, 0, 0}));
  EXPECT_EQ(Depth(3, 3), 0xFFFF);  // tested, not written
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grDepthMask(true);
  // At 1/w 0.001 the w-depth lies between 0x9000 and 0xA000, well below 0xFFFF, so a write would
  // be visible even though the mask is on.
  Quad(0, 0, 8, 8, 0, 0, 255, 255, 0.001f);
  EXPECT_EQ(Pixel(3, 3), (Rgb{0, 0, 255}));
  EXPECT_EQ(Depth(3, 3), 0xFFFF);  // neither tested nor written
}

TEST_P(PipelineTest, ClearFillsTheClipWindowWithColourAndDepth) {
  // The right and bottom edges are exclusive: (2, 2) and (5, 5) are inside the window, (6, 6) is
  // outside.
  grClipWindow(2, 2, 6, 6);
  grDepthMask(true);
  grBufferClear(0x00FF0000, 0, 0x1234);  // ABGR: blue
  EXPECT_EQ(Pixel(2, 2), (Rgb{0, 0, 255}));
  EXPECT_EQ(Depth(5, 5), 0x1234);
  EXPECT_EQ(Pixel(6, 6), (Rgb{0, 0, 0}));
  EXPECT_EQ(Depth(1, 1), 0xFFFF);
  grDepthMask(false);
  // The depth argument 0 differs from the stored 0x1234, so a clear that ignored the mask would
  // show up.
  grBufferClear(0x000000FF, 0, 0);  // red; depth not cleared with the mask off
  EXPECT_EQ(Pixel(3, 3), (Rgb{255, 0, 0}));
  EXPECT_EQ(Depth(3, 3), 0x1234);
}

TEST_P(PipelineTest, ColourFormatOfConstants) {
  // The same constant read as ARGB.
  Open(GR_RESOLUTION_320x240, GR_COLORFORMAT_ARGB);
  // Open has reset the device since SetUp, so the test relies on the constant colour alone and not
  // on the texture loaded there.
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  // Read as ABGR this constant would be blue, so a red pixel proves that the window's colour
  // format is applied.
  grConstantColorValue(0x00FF0000);
  Draw();
  EXPECT_EQ(Pixel(3, 3), (Rgb{255, 0, 0}));
}

// Bool() supplies false and true, so each PipelineTest runs twice; the generator names the runs
// Shortcuts and General, which shows in the output which path failed.
INSTANTIATE_TEST_SUITE_P(Paths, PipelineTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "General" : "Shortcuts"; });

}  // namespace
}  // namespace glide_test
