// Soft-font text on the 3D display: glyph cells, textured glyph quads and frame-buffer text.

#include "backend_fixture.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

namespace glide_backend_test {
namespace {

// A font of `height` rows whose glyph g is `widths[g]` wide and filled with `fill[g]`.
struct TestFont {
  std::vector<int32_t> widths, offsets;
  std::vector<uint8_t> pixels;
  SoftFont font;
  TestFont(int height, std::vector<int32_t> w, std::vector<uint8_t> fill) : widths(std::move(w)) {
    int stride = 0;
    for (int32_t x : widths) {
      offsets.push_back(stride);
      stride += x;
    }
    pixels.assign(std::size_t(stride) * height, 0);
    for (int g = 0; g < int(widths.size()); ++g)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < widths[g]; ++x) pixels[std::size_t(y) * stride + offsets[g] + x] = fill[g];
    font.stride = stride;
    font.height = height;
    font.count = int32_t(widths.size());
    font.widths = widths.data();
    font.offsets = offsets.data();
    font.pixels = pixels.data();
  }
  ~TestFont() { FreeSoftFontTextures(&font); }
};

class SoftTextTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    saved = SoftText();
    SoftText() = SoftTextState();
    SoftText().styleCodes = 8;
    ClearFrame(0);
    background = Pixel(0, 0);
  }
  void TearDown() override {
    SoftText() = saved;
    BackendTest::TearDown();
  }
  SoftTextState saved;
  Rgb background{};
};

TEST_F(SoftTextTest, GlyphCellsFollowTheFontsSize) {
  TestFont f(7, {5, 12, 3}, {10, 64, 1});
  BuildSoftFontTextures(&f.font);
  ASSERT_NE(f.font.glyphTextures, nullptr);
  EXPECT_EQ(f.font.cellWidth, 16);
  EXPECT_EQ(f.font.cellHeight, 8);
  const TexRecord* rec = f.font.glyphRecord;
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->aspect, GR_ASPECT_2x1);
  EXPECT_EQ(rec->largeLod, GR_LOD_16);
  EXPECT_EQ(rec->smallLod, GR_LOD_16);
  EXPECT_EQ(rec->format, GR_TEXFMT_ALPHA_8);
  EXPECT_EQ(rec->size, 128u);
  const uint8_t* a = f.font.glyphTextures[0].alpha;
  EXPECT_EQ(a[0], 40);  // 10 x 4
  EXPECT_EQ(a[4], 40);
  EXPECT_EQ(a[5], 0);                                 // beyond the glyph
  EXPECT_EQ(a[7 * 16], 0);                            // the row under the font
  EXPECT_EQ(f.font.glyphTextures[1].alpha[11], 248);  // 64 becomes 248
  FreeSoftFontTextures(&f.font);
  EXPECT_EQ(f.font.glyphTextures, nullptr);
  EXPECT_EQ(f.font.glyphRecord, nullptr);
  FreeSoftFontTextures(&f.font);  // safe without textures
}

TEST_F(SoftTextTest, GlyphsWiderThanACellAreCutToIt) {
  TestFont f(20, {24, 2}, {33, 33});
  BuildSoftFontTextures(&f.font);
  ASSERT_NE(f.font.glyphTextures, nullptr);
  EXPECT_EQ(f.font.cellWidth, 16);
  EXPECT_EQ(f.font.cellHeight, 16);
  EXPECT_EQ(f.font.glyphTextures[0].alpha[15], 132);
  EXPECT_EQ(f.font.glyphTextures[0].alpha[15 * 16 + 15], 132);
  SoftText().current = &f.font;
  RenderSoftText("\x01");  // a glyph index beyond the font: nothing
}

TEST_F(SoftTextTest, TexturedTextStepsByGlyphAndLine) {
  TestFont f(7, {5, 6, 4}, {64, 64, 64});
  f.font.map['A'] = 0;
  f.font.map['B'] = 1;
  f.font.map['C'] = 2;
  BuildSoftFontTextures(&f.font);
  SoftText().current = SoftText().defaultFont = &f.font;
  SoftText().penX = 100;
  SoftText().penY = 50;
  Record();
  RenderSoftText("AB\nC");
  glide::StopRecording();
  std::vector<std::pair<double, double>> corners;
  for (const glide::RecordedCall& c : glide::RecordedCalls())
    if (c.name == "grDrawTriangle") corners.emplace_back(c.args[0], c.args[1]);
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners[0], (std::pair<double, double>{100, 50}));
  EXPECT_EQ(corners[2], (std::pair<double, double>{106, 50}));  // after A: 5 + 1
  EXPECT_EQ(corners[4], (std::pair<double, double>{100, 58}));  // the default font's line is 7 + 1
  // Drawn in the fixed colour (246, 169, 48) where the glyph is opaque.
  const Rgb c = Pixel(101, 52);
  EXPECT_NEAR(c.r, 246, 8);
  EXPECT_NEAR(c.g, 169, 4);
  EXPECT_NEAR(c.b, 48, 8);
  EXPECT_EQ(SoftText().penX, 100);  // the pen does not move
}

TEST_F(SoftTextTest, FreedGlyphTexturesLeaveTheBlockList) {
  TestFont f(5, {5}, {64});
  BuildSoftFontTextures(&f.font);
  SoftText().current = &f.font;
  f.font.map['x'] = 0;
  RenderSoftText("x");
  const TexRecord* rec = f.font.glyphRecord;
  bool held = false;
  for (const TmuBlockView& b : TmuBlockList()) held = held || b.texture == rec;
  ASSERT_TRUE(held);
  FreeSoftFontTextures(&f.font);
  for (const TmuBlockView& b : TmuBlockList()) EXPECT_NE(b.texture, rec);
}

TEST_F(SoftTextTest, FrameBufferTextWithoutStyleCodesDrawsEveryCharacter) {
  TestFont f(5, {3, 2}, {1, 1});
  f.font.map['A'] = 0;
  f.font.map['\n'] = 1;
  SoftText().current = &f.font;
  SoftText().textColour = kRed;
  SoftText().styleCodes = 0;  // before a font is selected nothing is a style code
  SoftText().penX = 10;
  SoftText().penY = 20;
  RenderSoftTextLfb("A\nA");
  // A at 10..11 (its last column is background in a font other than the default one), the
  // new line glyph at 14, the second A at 17.
  EXPECT_EQ(Pixel(10, 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(Pixel(12, 20), background);
  EXPECT_EQ(Pixel(14, 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(Pixel(17, 24), (Rgb{255, 0, 0}));
  EXPECT_EQ(Pixel(10, 26), background);
  // With the style codes in force the new line moves the text down.
  SoftText().styleCodes = 8;
  SoftText().penY = 100;
  RenderSoftTextLfb("A\nA");
  EXPECT_EQ(Pixel(10, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(Pixel(10, 105), (Rgb{255, 0, 0}));
}

TEST_F(SoftTextTest, FrameBufferTextStaysInsideTheClipAndTheBuffer) {
  TestFont f(5, {4}, {1});
  f.font.map['A'] = 0;
  SoftText().current = &f.font;
  SoftText().textColour = kGreen;
  SoftText().transparent = 0;
  SoftText().backColour = kBlue;
  // Corners of the buffer and beyond: nothing outside is written (and nothing crashes).
  for (auto [x, y] : {std::pair{-2, -2}, std::pair{637, 477}, std::pair{-100, 200}, std::pair{5000, -5000}}) {
    SoftText().penX = x;
    SoftText().penY = y;
    RenderSoftTextLfb("AAAA");
  }
  EXPECT_EQ(Pixel(0, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(Pixel(639, 479), (Rgb{0, 255, 0}));
  // Clipped: rows above the clip top and columns right of the clip are not written.
  ClearFrame(0);
  SoftText().penX = 100;
  SoftText().penY = 100;
  SoftText().clipOn = 1;
  SoftText().clipLeft = 100;
  SoftText().clipTop = 102;
  SoftText().clipRight = 103;
  SoftText().clipBottom = 200;
  RenderSoftTextLfb("AA");
  EXPECT_EQ(Pixel(100, 101), background);
  EXPECT_EQ(Pixel(100, 102), (Rgb{0, 255, 0}));
  EXPECT_EQ(Pixel(103, 102), background);
}

}  // namespace
}  // namespace glide_backend_test
