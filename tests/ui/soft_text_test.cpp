// Soft fonts (the built-in font, .cst files) and soft text drawn into an 8-bit buffer.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/display/display.h"
#include "platform/os/crand.h"
#include "render/backend.h"
#include "ui/shell_globals.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "render/soft_text_state.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A 40 x 20 byte buffer as the locked 8-bit target.
struct ByteTarget {
  static constexpr int kW = 40, kH = 20;
  // Rows follow each other without padding, since the pitch is kW too. The vector must keep its
  // size while the target lives, because gLockedPixels points straight into it.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kW) * kH, 0);
  uint8_t* savedPixels;
  int savedPitch, savedW, savedH;
  // Takes over the four gLocked globals and keeps their old values; the destructor puts them back,
  // so no later drawing reaches a dead buffer.
  ByteTarget() : savedPixels(gLockedPixels), savedPitch(gLockedPitch), savedW(gLockedWidth), savedH(gLockedHeight) {
    gLockedPixels = bytes.data();
    gLockedPitch = kW;
    gLockedWidth = kW;
    gLockedHeight = kH;
  }
  ~ByteTarget() {
    gLockedPixels = savedPixels;
    gLockedPitch = savedPitch;
    gLockedWidth = savedW;
    gLockedHeight = savedH;
  }
  uint8_t At(int x, int y) const { return bytes[size_t(y) * kW + x]; }
  // One character per pixel, from x0 up to but not including x1: a dot for 0, otherwise the last
  // decimal digit, so 7 and 17 look alike. Tests of larger values use At.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x < x1; ++x) s += At(x, y) ? char('0' + At(x, y) % 10) : '.';
    return s;
  }
};

// A font of two glyphs of 3 x 2: glyph 0 = columns {64, 0, 8}, glyph 1 all 32; 'a' -> 0,
// everything else -> 1.
struct TinyFont {
  int32_t widths[2] = {3, 3};
  int32_t offsets[2] = {0, 3};
  // Two rows of stride 6 with the glyphs side by side. A glyph's row r starts at r * 6 plus its
  // offset, so glyph 1 starts at 3 and 9.
  uint8_t pixels[12] = {64, 0, 8, 32, 32, 32, 64, 0, 8, 32, 32, 32};
  SoftFont font;
  TinyFont() {
    font.stride = 6;
    font.height = 2;
    font.count = 2;
    std::memset(font.map, 1, sizeof font.map);
    font.map['a'] = 0;
    font.widths = widths;
    font.offsets = offsets;
    font.pixels = pixels;
  }
  ~TinyFont() {
    // The arrays are the test's: only what the font built itself is freed.
    font.widths = font.offsets = nullptr;
    font.pixels = nullptr;
    font.Release();
  }
};

class UiCoreSoftTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SoftText().styleCodes = 8;
  }
  void TearDown() override {
    FreeSoftFont();
    UiTest::TearDown();
  }
  void WriteBytes(const char* name, const std::vector<uint8_t>& b) {
    std::ofstream out(dir / "fonts" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
};

TEST_F(UiCoreSoftTextTest, TheBuiltInFontFoldsCaseAndMapsUnknownCodesTo124) {
  SoftFont* font = SelectSoftFont(nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->height, 5);
  EXPECT_EQ(font->count, 125);
  EXPECT_EQ(font->stride, 625);
  EXPECT_EQ(font->map[uint8_t('q')], font->map[uint8_t('Q')]);
  // Letters count from 0 and digits from 26, so 'q' is 16 and '7' is 26 + 7 = 33. Codes without a
  // glyph share the last one, 124.
  EXPECT_EQ(font->map[uint8_t('q')], 16);
  EXPECT_EQ(font->map[uint8_t('7')], 33);
  EXPECT_EQ(font->map[uint8_t('\'')], 59);
  EXPECT_EQ(font->map[0xC9], 60 + 9);
  for (int c : {int('&'), int('@'), int('{'), int('~'), 0x7f, 0x80, 0xBF, 1}) EXPECT_EQ(font->map[c], 124) << c;
  // The designs: 'I' is three columns wide, '.' one; pixels are 255.
  EXPECT_EQ(font->widths[8], 3);
  EXPECT_EQ(font->widths[36], 1);
  EXPECT_EQ(font->offsets[9], font->offsets[8] + 3);
  EXPECT_EQ(font->pixels[font->offsets[0] + 1], 255);  // the top of 'A'
  EXPECT_EQ(font->pixels[font->offsets[0]], 0);
  EXPECT_EQ(SoftText().styleCodes, 8);
  EXPECT_EQ(SoftText().current, font);
}

TEST_F(UiCoreSoftTextTest, AMissingBuiltInFileLeavesEmptyGlyphs) {
  // The file has to go before SelectSoftFont, which reads it. The font is still built with 5 wide
  // glyphs, so text takes up room but shows nothing.
  std::filesystem::remove(dir / "fonts" / "softfont.txt");
  SoftFont* font = SelectSoftFont(nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->count, 125);
  EXPECT_EQ(font->widths[0], 5);
  for (int i = 0; i < font->stride * font->height; ++i) ASSERT_EQ(font->pixels[i], 0);
}

TEST_F(UiCoreSoftTextTest, MeasuringTwoLinesInTheDefaultFont) {
  SoftFont* font = SelectSoftFont(nullptr);
  ASSERT_NE(font, nullptr);
  int w = 0, h = 0;
  // Each character takes its width and one spacing column, the last one too: "AI" is 5 + 3 + 2 =
  // 10 and "A.I" is 5 + 1 + 3 + 3 = 12, so the second line decides. Two lines of 5 rows with one
  // row between them give 11.
  font->MeasureText("AI\nA.I", w, h);
  const int first = font->widths[0] + font->widths[8] + 2;
  const int second = font->widths[0] + font->widths[36] + font->widths[8] + 3;
  EXPECT_EQ(w, std::max(first, second));
  EXPECT_EQ(h, 11);
  font->MeasureText("A\a\bI", w, h);
  EXPECT_EQ(w, first);
  EXPECT_EQ(font->CharWidth("\n"), 0);
  EXPECT_EQ(font->CharWidth("A"), 6);
}

TEST_F(UiCoreSoftTextTest, PlainTextWithAndWithoutBackground) {
  TinyFont f;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(7);
  SetSoftTextBackColour(3);
  // 'a' covers columns 1 to 3 and 'b' 5 to 7, with column 4 as spacing. Pixel values 64 and 8 both
  // come out as 7: the plain style only asks whether a pixel is set.
  DrawSoftTextAt(1, 1, "ab");
  EXPECT_EQ(t.Row(1, 0, 10), ".7.7.777..");
  std::fill(t.bytes.begin(), t.bytes.end(), 0);
  SetSoftTextTransparent(0);
  DrawSoftTextAt(1, 1, "ab");
  // Empty pixels take the background; after a set pixel (not of the last character) the
  // pixel to its right too, which fills the spacing column.
  EXPECT_EQ(t.Row(1, 0, 10), ".7373777..");
}

TEST_F(UiCoreSoftTextTest, TheBraceIsAGlyphUnlessTheStringHoldsAStyleCode) {
  TinyFont f;
  f.font.map[uint8_t('}')] = 0;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(7);
  DrawSoftTextAt(0, 0, "}a");
  EXPECT_EQ(t.Row(0, 0, 8), "7.7.7.7.");
  // A string with only '}' and '~' does not count as holding style codes, though '}' asked about
  // by itself does. That keeps the brace printable in ordinary text.
  EXPECT_EQ(SoftTextHasStyleCodes("}~"), 0);
  EXPECT_EQ(IsSoftTextStyleCode('}'), 1);
  std::fill(t.bytes.begin(), t.bytes.end(), 0);
  // With a '\t' in the string '}' switches to the coverage ramp: base 16 + (pixel - 1) >> 2.
  SoftText().sharedEffects = NewSoftTextEffects();
  // The brace now takes no column, so 'a' starts at 0. Its pixels 64 and 8 give (64 - 1) >> 2 = 15
  // and (8 - 1) >> 2 = 1 above the base.
  DrawSoftTextAt(0, 0, "}a\t\t");
  EXPECT_EQ(t.At(0, 0), 16 + 15);
  EXPECT_EQ(t.At(2, 0), 16 + 1);
  EXPECT_EQ(t.At(3, 0), 0);
}

TEST_F(UiCoreSoftTextTest, ClippedRowsAndColumns) {
  TinyFont f;
  f.font.height = 2;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(5);
  // Left 2 and top 3 are inclusive, right 6 is not. The glyphs cover columns 0 to 2 and 4 to 6, so
  // 2, 4 and 5 are left.
  SetSoftTextClip(2, 3, 6, 20);
  DrawSoftTextAt(0, 2, "bb");  // row 2 is above the clip top, row 3 is drawn
  EXPECT_EQ(t.Row(2, 0, 8), "........");
  EXPECT_EQ(t.Row(3, 0, 8), "..5.55..");
  EXPECT_EQ(EnableSoftTextClip(0), 1);
  EXPECT_EQ(EnableSoftTextClip(0), 0);
  // Without clipping nothing is written outside the buffer either.
  DrawSoftTextAt(38, 19, "bbbb");
  DrawSoftTextAt(-5, -1, "bbbb");
  EXPECT_EQ(t.At(39, 19), 5);
}

TEST_F(UiCoreSoftTextTest, ALineFeedGoesBackToThePenOneLineDown) {
  TinyFont f;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(4);
  DrawSoftTextAt(2, 0, "b\nb");
  EXPECT_EQ(t.Row(0, 0, 6), "..444.");
  EXPECT_EQ(t.Row(2, 0, 6), "..444.");  // the line advance is the font height (not the default font)
  SetSoftTextClip(0, 0, 40, 2);
  std::fill(t.bytes.begin(), t.bytes.end(), 0);
  DrawSoftTextAt(2, 0, "b\nb");
  EXPECT_EQ(t.Row(2, 0, 6), "......");
}

TEST_F(UiCoreSoftTextTest, StyleCodesWithoutTheirTablesDrawPlain) {
  TinyFont f;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(9);
  // Each code is swallowed without taking a column, and the 'b' after it keeps the text colour
  // because there are no effect tables to use.
  for (const char* text : {"\rb", "\fb", "~b"}) {
    std::fill(t.bytes.begin(), t.bytes.end(), 0);
    DrawSoftTextAt(0, 0, text);
    EXPECT_EQ(t.Row(0, 0, 4), "999.") << int(text[0]);
  }
}

TEST_F(UiCoreSoftTextTest, TheFontsOwnTablesDriveTheRandomAndRampStyles) {
  TinyFont f;
  os::Srand(11);
  f.font.BuildEffectTables(160, 16);
  const SoftTextEffects* fx = f.font.effects;
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->mask, 15);
  EXPECT_EQ(fx->rows, 2);
  // 16.16 fixed point: 16 colours over 2 rows make a step of 8 colours per row.
  EXPECT_EQ(fx->rowStep, (16 << 16) / 2);
  EXPECT_EQ(fx->blend, nullptr);
  // The same sequence of the game's generator gives the same tables.
  os::Srand(11);
  std::vector<int> want;
  // Rand gives 0 to 32767, which this scales to 0 to 15. The random table has to be the first
  // thing BuildEffectTables draws, or the replayed sequence would not line up.
  for (int i = 0; i < 16; ++i) want.push_back(160 + os::Rand() * 16 / 32768);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fx->random[i], want[size_t(i)]) << i;
  // Row j draws from [a, b): rows of 2 give 0..11 and 8..16.
  for (int k = 0; k < 256; ++k) {
    EXPECT_GE(fx->perRow[0][k], 160);
    EXPECT_LT(fx->perRow[0][k], 160 + 11);
    EXPECT_GE(fx->perRow[1][k], 160 + 8);
    EXPECT_LT(fx->perRow[1][k], 176);
  }
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SoftText().shimmerPhase = 3;
  DrawSoftTextAt(0, 0, "\vb\nb");
  // Row ramp: ((rowStep * row) >> 16 + phase) & mask + base.
  EXPECT_EQ(t.At(0, 0), 160 + 3);
  EXPECT_EQ(t.At(0, 1), 160 + ((8 + 3) & 15));
  EXPECT_EQ(t.At(0, 2), 160 + 3);  // the ramp repeats on every line
  DrawSoftTextAt(0, 5, "\fb");
  // This table is indexed by glyph row and then column, without the phase. The random style below
  // starts one entry after the phase, at 4.
  EXPECT_EQ(t.At(1, 5), fx->perRow[0][1]);
  EXPECT_EQ(t.At(2, 6), fx->perRow[1][2]);
  DrawSoftTextAt(0, 8, "\rb");
  EXPECT_EQ(t.At(0, 8), fx->random[(3 + 1) & 15]);
}

TEST_F(UiCoreSoftTextTest, BlendTablesNeverPick253AndGiveZeroWhenNothingIsNear) {
  dd::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = dd::PaletteEntry{255, 255, 255, 0};
  entries[253] = dd::PaletteEntry{10, 10, 10, 0};
  entries[7] = dd::PaletteEntry{0, 0, 0, 0};
  entries[9] = dd::PaletteEntry{20, 20, 20, 0};
  entries[100] = dd::PaletteEntry{0, 0, 0, 0};  // a later tie loses
  gScreenPaletteObject->SetEntries(0, 0, 256, entries);
  BuildSoftTextBlendTables(256, 9, 0, 0);
  const SoftTextEffects* fx = SoftText().sharedEffects;
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->blend, nullptr);
  EXPECT_EQ(fx->target, 9);
  // From black toward grey 20: 1/16 of the way is 1.25, nearest black (7); the last level is 9.
  EXPECT_EQ(fx->blend[7][0], 7);
  EXPECT_EQ(fx->blend[7][15], 9);
  // Halfway from 20 toward 20 is 20; 253 (10) is never taken even where it is nearest.
  for (int i = 0; i < 16; ++i) EXPECT_NE(fx->blend[9][i], 253);
  // Only 253 lies within 256 (squared 65536) of black: a blend toward black gives 0 there.
  for (int i = 0; i < 256; ++i) entries[i] = dd::PaletteEntry{255, 255, 255, 0};
  entries[253] = dd::PaletteEntry{0, 0, 0, 0};
  gScreenPaletteObject->SetEntries(0, 0, 256, entries);
  // White lies 3 * 255 * 255 = 195075 from black, beyond the limit of 65536, and 253 is barred, so
  // no entry is left to choose.
  BuildSoftTextBlendTables(256, 253, 0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fx->blend[253][i], 0) << i;
}

TEST_F(UiCoreSoftTextTest, ADotCstRoundTripAndTheBlendStyle) {
  // stride 4, height 2, count 2; 'x' -> 1.
  std::vector<uint8_t> b;
  auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  // The file holds stride, height and count as 32-bit numbers, low byte first, then the 256 byte
  // map, all widths, all offsets and stride times height pixels, here 8.
  put(4);
  put(2);
  put(2);
  for (int c = 0; c < 256; ++c) b.push_back(c == 'x' ? 1 : 0);
  put(1);
  put(3);
  put(0);
  put(1);
  for (uint8_t p : {1, 64, 0, 33, 0, 5, 9, 0}) b.push_back(p);
  WriteBytes("t.cst", b);
  SoftFont font;
  ASSERT_TRUE(font.Load("fonts\\t.cst"));
  EXPECT_EQ(font.stride, 4);
  EXPECT_EQ(font.count, 2);
  EXPECT_EQ(font.map[uint8_t('x')], 1);
  EXPECT_EQ(font.widths[1], 3);
  EXPECT_EQ(font.offsets[1], 1);
  EXPECT_EQ(font.pixels[7], 0);
  EXPECT_EQ(font.pixels[6], 9);
  // Through shared blend tables: blend[target][(pixel - 1) >> 2].
  BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
  SetCurrentSoftFont(&font);
  ByteTarget t;
  // The blend depends on what the buffer already holds, so it is filled with a known index: in
  // that row of the table 64 reads level 15 and 33 level 8. The empty middle pixel leaves the 20
  // alone.
  std::fill(t.bytes.begin(), t.bytes.end(), 20);
  DrawSoftTextAt(0, 0, "x");
  const SoftTextEffects* fx = SoftText().sharedEffects;
  EXPECT_EQ(t.At(0, 0), fx->blend[20][(64 - 1) >> 2]);
  EXPECT_EQ(t.At(2, 0), fx->blend[20][(33 - 1) >> 2]);
  EXPECT_EQ(t.At(1, 0), 20);
  // '\b' goes back to the plain style in the text colour.
  SetSoftTextColour(3);
  DrawSoftTextAt(0, 4, "\bx");
  EXPECT_EQ(t.At(0, 4), 3);
  // The shared state still points at this local font and has to let go of it before the font is
  // released.
  SetCurrentSoftFont(nullptr);
  font.Release();
}

// One broken font file per value: the numbers are written as given, mapValue becomes the glyph of
// 'x', and cutBytes are taken off the end.
struct BadFont {
  const char* name;
  int32_t stride, height, count;
  int mapValue;
  int32_t width, offset;
  int cutBytes;
};

class UiCoreMalformedFonts : public UiCoreSoftTextTest, public ::testing::WithParamInterface<BadFont> {};

TEST_P(UiCoreMalformedFonts, GiveTheEmptyFont) {
  const BadFont& f = GetParam();
  std::vector<uint8_t> b;
  auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  put(f.stride);
  put(f.height);
  put(f.count);
  for (int c = 0; c < 256; ++c) b.push_back(uint8_t(c == 'x' ? f.mapValue : 0));
  // Keeps the tables short when count is absurd. HugeCount writes a single entry, so the loader
  // has to notice that the file cannot hold the rest.
  const int n = f.count > 0 && f.count < 16 ? f.count : 1;
  for (int i = 0; i < n; ++i) put(f.width);
  for (int i = 0; i < n; ++i) put(f.offset);
  // Stride 4 and height 2 need only 8 pixel bytes, so those cases do not fail for want of pixels;
  // 8 x 4 needs 32 and runs past the end.
  b.resize(b.size() + 16, 1);
  b.resize(b.size() - size_t(f.cutBytes));
  WriteBytes("bad.cst", b);
  SoftFont font;
  EXPECT_FALSE(font.Load("fonts\\bad.cst"));
  EXPECT_EQ(font.count, 0);
  EXPECT_EQ(font.height, 0);
  EXPECT_EQ(font.pixels, nullptr);
  EXPECT_EQ(font.widths, nullptr);
  int w = 1, h = 1;
  // A failed load leaves an empty font that can still be measured; h starts at 1 to show that 0 is
  // really written.
  font.MeasureText("xx", w, h);
  EXPECT_EQ(h, 0);
}

// CutTables has 12 + 256 + 16 + 16 = 300 bytes, and losing 20 takes the pixels and the last
// offset; CutHeader has 292 and keeps 2. GlyphPastTheStride ends at 2 + 3 = 5 in a row of 4. The
// first field becomes the test's name, so googletest needs it unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(UiCoreFonts, UiCoreMalformedFonts,
                         ::testing::Values(BadFont{"PixelsPastTheEnd", 8, 4, 1, 0, 2, 0, 0},
                                           BadFont{"NegativeStride", -4, 2, 1, 0, 1, 0, 0},
                                           BadFont{"ZeroHeight", 4, 0, 1, 0, 1, 0, 0},
                                           BadFont{"HugeCount", 4, 2, 0x7fffffff, 0, 1, 0, 0},
                                           BadFont{"MapPastTheGlyphs", 4, 2, 2, 2, 1, 0, 0},
                                           BadFont{"GlyphPastTheStride", 4, 2, 1, 0, 3, 2, 0},
                                           BadFont{"NegativeOffset", 4, 2, 1, 0, 1, -1, 0},
                                           BadFont{"CutTables", 4, 2, 2, 0, 1, 0, 20},
                                           BadFont{"CutHeader", 4, 2, 1, 0, 1, 0, 290}),
                         [](const ::testing::TestParamInfo<BadFont>& info) { return std::string(info.param.name); });

TEST_F(UiCoreSoftTextTest, AMissingNamedFontLeavesNoDefaultFont) {
  // A named font that cannot be loaded is not replaced by the built-in one: the default is null
  // afterwards.
  EXPECT_EQ(SelectSoftFont("fonts\\none.cst"), nullptr);
  EXPECT_EQ(GetDefaultSoftFont(), nullptr);
  SoftFont font;
  EXPECT_FALSE(font.Load("fonts\\none.cst"));
}

TEST_F(UiCoreSoftTextTest, TheShellFontsOfTheDataKitLoad) {
  struct Want {
    const char* file;
    int height;
  };
  for (const Want& w : {Want{"fonts\\nasal8.cst", 8}, Want{"fonts\\stensil8.cst", 8}, Want{"fonts\\steamer12.cst", 12}}) {
    SoftFont font;
    ASSERT_TRUE(font.Load(w.file)) << w.file;
    EXPECT_EQ(font.height, w.height);
    EXPECT_EQ(font.count, 96);
    // Glyphs follow the character codes from 32, so 'A' is 33; the two codes tried outside that
    // range go to the last glyph, 95.
    EXPECT_EQ(font.map[uint8_t('A')], 'A' - 32);
    EXPECT_EQ(font.map[0x80], 95);
    EXPECT_EQ(font.map[10], 95);
    int top = 0;
    for (int i = 0; i < font.stride * font.height; ++i) top = std::max<int>(top, font.pixels[i]);
    // 64 is the largest value the blend style can take: (64 - 1) >> 2 = 15 is the last of its 16
    // levels, and 65 would give 16.
    EXPECT_EQ(top, 64);
    font.Release();
  }
}

// Passes its arguments on as a va_list. The buffer is small enough to test the cut: 32 bytes hold
// 31 characters and the ending zero.
std::string Format(const char* format, ...) {
  char out[32];
  va_list args;
  va_start(args, format);
  FormatSoftText(out, sizeof out, format, args);
  va_end(args);
  return out;
}

TEST_F(UiCoreSoftTextTest, FormatSoftTextDirectives) {
  EXPECT_EQ(Format("%d/%s", 42, "ab"), "42/ab");
  EXPECT_EQ(Format("[%*d]", 5, 7), "[    7]");
  EXPECT_EQ(Format("%.2f %c %x %u", 1.5, 'q', 255u, 3u), "1.50 q ff 3");
  EXPECT_EQ(Format("%lld", 1ll << 40), "1099511627776");
  EXPECT_EQ(Format("100%%"), "100%");
  // Bounded: the text is cut, never written past the buffer.
  EXPECT_EQ(Format("%s", "0123456789012345678901234567890123456789"), "0123456789012345678901234567890");
}

TEST_F(UiCoreSoftTextTest, PrintSoftTextDrawsTheFormattedTextAtThePen) {
  TinyFont f;
  SetCurrentSoftFont(&f.font);
  ByteTarget t;
  SetSoftTextColour(2);
  SetSoftTextPos(1, 0);
  // Moves relative to the pen, from (1, 0) to (2, 1).
  MoveSoftTextPos(1, 1);
  std::string longText(400, 'b');
  PrintSoftText("%s", longText.c_str());
  EXPECT_EQ(t.Row(1, 0, 6), "..222.");
}

TEST_F(UiCoreSoftTextTest, OnThe3DDisplayTheBackEndDrawsTheText) {
  TinyFont f;
  SetCurrentSoftFont(&f.font);
  g3DDisplayOpen = 1;
  // Without glyph textures the text goes to RenderSoftTextLfb, with them to RenderSoftText. It is
  // passed on with its style codes still in it.
  DrawSoftTextAt(5, 6, "b\tc");
  int tex = 1;
  f.font.glyphTextures = reinterpret_cast<SoftGlyphCell*>(&tex);  // any pointer: textures exist
  DrawSoftTextAt(7, 8, "b");
  // Cleared before f is destroyed, since releasing the font must not meet a pointer to a local
  // int.
  f.font.glyphTextures = nullptr;
  g3DDisplayOpen = 0;
  ASSERT_EQ(BackendLog().size(), 2u);
  EXPECT_EQ(BackendLog()[0].what, "RenderSoftTextLfb");
  EXPECT_EQ(BackendLog()[0].text, "b\tc");
  EXPECT_EQ(BackendLog()[0].a[0], 5);
  EXPECT_EQ(BackendLog()[1].what, "RenderSoftText");
  EXPECT_EQ(BackendLog()[1].a[1], 8);
}

TEST_F(UiCoreSoftTextTest, TheShimmerSwingsBetweenOneAndTheMask) {
  TinyFont f;
  // Four colours give a mask of 3. The phase climbs from 0 to 3, turns and comes back, showing
  // each end once, so a full swing takes six steps.
  f.font.BuildEffectTables(0, 4);
  SetCurrentSoftFont(&f.font);
  std::vector<int> phases;
  for (int i = 0; i < 8; ++i) {
    StepSoftTextShimmer();
    phases.push_back(SoftText().shimmerPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
}

}  // namespace
}  // namespace ui_test
