#include <gtest/gtest.h>

#include <cstring>

#include "platform/display/directdraw.h"
#include "platform/display/gdi.h"
#include "platform/display/palette.h"
#include "platform/display/surface.h"

namespace {

// Only the address is used, as the window handle for SetCooperativeLevel.
int gWindow;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
    ASSERT_EQ(ddraw->SetCooperativeLevel(&gWindow, dd::DDSCL_NORMAL), dd::DD_OK);
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.width = 120;
    desc.height = 40;
    desc.pixelFormat.bitCount = 8;
    ASSERT_EQ(ddraw->CreateSurface(desc, &surface), dd::DD_OK);
    dd::LogFont lf;
    // A negative height asks GDI for the character height rather than the cell height, so the cell
    // that tm.height reports may be taller than 14.
    lf.height = -14;
    lf.weight = dd::FW_BOLD;
    std::strcpy(lf.faceName, "Arial");
    font = dd::CreateFontIndirect(lf);
    ASSERT_NE(font, nullptr) << "the stand-in faces (fonts-dejavu-core) are missing";
  }
  void TearDown() override {
    // Objects go in the reverse order of their creation, the surface before the DirectDraw object
    // that made it.
    dd::DeleteFont(font);
    surface->Release();
    ddraw->Release();
  }
  // Bounding box of the pixels with the value; false when there are none.
  bool Box(uint8_t value, dd::Rect* box) {
    *box = dd::Rect{1000, 1000, -1, -1};
    // The box starts inverted, beyond the 120 x 40 surface, so the first match sets all four
    // sides. Right and bottom are exclusive: a single hit at (10, 5) gives 10, 5, 11, 6.
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x)
        if (surface->Pixels()[y * surface->Pitch() + x] == value) {
          box->left = std::min(box->left, x);
          box->top = std::min(box->top, y);
          box->right = std::max(box->right, x + 1);
          box->bottom = std::max(box->bottom, y + 1);
        }
    return box->right > 0;
  }
  dd::DirectDraw* ddraw = nullptr;
  dd::Surface* surface = nullptr;
  dd::Font* font = nullptr;
};

TEST_F(TextTest, TextOutDrawsGlyphsInTheNearestPaletteColour) {
  dd::Dc* dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), dd::DD_OK);
  // While the context is out the surface is locked against blits, so even a copy onto itself is
  // refused.
  EXPECT_EQ(surface->BltFast(0, 0, surface, nullptr, 0), dd::DDERR_SURFACEBUSY);
  dc->SelectFont(font);
  dc->SetBkMode(dd::TRANSPARENT);
  dc->SetTextColor(dd::PaletteRgb(250, 0, 0));  // nearest of the 3-3-2 cube: 0xE0
  dd::Size size;
  ASSERT_TRUE(dc->GetTextExtentPoint32("Hello", 5, &size));
  ASSERT_TRUE(dc->TextOut(10, 5, "Hello", 5));
  ASSERT_EQ(surface->ReleaseDC(dc), dd::DD_OK);
  dd::Rect box;
  // 0xE0 is 111 000 00 in 3-3-2 bits: full red, no green, no blue.
  ASSERT_TRUE(Box(0xE0, &box));
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 10 + size.cx);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 5 + size.cy);
  EXPECT_GT(box.Width(), 20);  // five letters, not one
  EXPECT_GT(box.Height(), 7);  // a capital of a 14-pixel font
}

TEST_F(TextTest, MeasuringFollowsTheTextAndTheExtraSpacing) {
  dd::Dc* dc = dd::GetScreenDC();
  dc->SelectFont(font);
  dd::Size one, two, spaced;
  // The count limits the measuring, not the terminator: 1 takes just the first M. Twice that width
  // for both letters means whole-pixel advances with nothing added between them.
  ASSERT_TRUE(dc->GetTextExtentPoint32("MM", 1, &one));
  ASSERT_TRUE(dc->GetTextExtentPoint32("MM", 2, &two));
  EXPECT_EQ(two.cx, 2 * one.cx);
  dc->SetTextCharacterExtra(1);
  ASSERT_TRUE(dc->GetTextExtentPoint32("MM", 2, &spaced));
  // The extra pixel follows each character, the last one included, so two letters grow by 2 and
  // not by 1.
  EXPECT_EQ(spaced.cx, two.cx + 2);
  dd::TextMetric tm;
  ASSERT_TRUE(dc->GetTextMetrics(&tm));
  EXPECT_EQ(one.cy, tm.height);
  EXPECT_GE(tm.height, 14);
  EXPECT_TRUE(dc->TextOut(0, 0, "nothing to draw on", 18));
  dd::ReleaseScreenDC(dc);
}

TEST_F(TextTest, DrawTextWrapsCentresAndClipsToTheBox) {
  dd::Dc* dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), dd::DD_OK);
  dc->SelectFont(font);
  dc->SetBkMode(dd::TRANSPARENT);
  dc->SetTextColor(dd::PaletteIndex(200));
  dd::TextMetric tm;
  dc->GetTextMetrics(&tm);
  // The right side gives the wrapping width; the height starts at 0 because DT_CALCRECT measures
  // without drawing.
  dd::Rect measure{0, 0, 80, 0};
  int h = dc->DrawText("one two three", -1, &measure, dd::DT_WORDBREAK | dd::DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.height);  // wraps onto two lines in 80 pixels
  EXPECT_LE(measure.right, 80);
  // A space after the last word must not open a third line.
  dd::Rect trailing{0, 0, 80, 0};
  EXPECT_EQ(dc->DrawText("one two three ", -1, &trailing, dd::DT_WORDBREAK | dd::DT_CALCRECT), 2 * tm.height);
  // The box is 12 pixels high and the font's cell at least 14, so unclipped text could run past
  // the bottom.
  dd::Rect box{20, 0, 100, 12};
  dc->DrawText("WIDE", -1, &box, dd::DT_CENTER | dd::DT_SINGLELINE);
  ASSERT_EQ(surface->ReleaseDC(dc), dd::DD_OK);
  dd::Rect drawn;
  ASSERT_TRUE(Box(200, &drawn));
  EXPECT_LE(drawn.bottom, 12);  // clipped to the box
  // Text 40 pixels wide would span 60 to 100 less 20, that is 40 to 80, leaving 20 on each side.
  // The tolerance of 4 allows for rounding and for ink that does not fill its letters' advance
  // widths.
  int leftGap = drawn.left - 20, rightGap = 100 - drawn.right;
  EXPECT_LE(std::abs(leftGap - rightGap), 4);
}

TEST_F(TextTest, PixelsAndBitmapsGoThroughThePalette) {
  dd::PaletteEntry entries[256] = {};
  entries[3] = {0, 0, 255, 0};
  entries[4] = {0, 255, 0, 0};
  dd::Palette* palette = nullptr;
  ASSERT_EQ(ddraw->CreatePalette(dd::DDPCAPS_8BIT, entries, &palette), dd::DD_OK);
  surface->SetPalette(palette);
  // The surface needs a reference of its own, since the colour lookups below still use the palette
  // after this release.
  palette->Release();
  dd::Dc* dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), dd::DD_OK);
  // SetPixel returns the colour really stored: entry 4 is the nearest to (10, 240, 10).
  EXPECT_EQ(dc->SetPixel(0, 0, dd::Rgb(10, 240, 10)), dd::Rgb(0, 255, 0));
  EXPECT_EQ(dc->GetPixel(0, 0), dd::Rgb(0, 255, 0));
  EXPECT_EQ(dc->SetPixel(500, 0, 0), dd::CLR_INVALID);
  // A 2 × 2 24-bit bottom-up bitmap: bottom row blue, green; top row green, blue.
  const uint8_t bits[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0};
  // Rows are padded to 4 bytes: two pixels take 6 bytes, stored as 8, so two rows fill the 16
  // exactly.
  ASSERT_TRUE(dc->SetDIBitsToDevice(5, 5, 2, 2, bits, sizeof bits, 24, nullptr, 0, false));
  // Three rows would need 24 bytes, so the call must fail rather than read past the array.
  EXPECT_FALSE(dc->SetDIBitsToDevice(5, 5, 2, 3, bits, sizeof bits, 24, nullptr, 0, false));
  ASSERT_EQ(surface->ReleaseDC(dc), dd::DD_OK);
  auto at = [&](int x, int y) { return surface->Pixels()[y * surface->Pitch() + x]; };
  EXPECT_EQ(at(0, 0), 4);
  // The first stored row is the bottom one and lands at y = 6, blue (3) then green (4).
  EXPECT_EQ(at(5, 6), 3);
  EXPECT_EQ(at(6, 6), 4);
  EXPECT_EQ(at(5, 5), 4);
  EXPECT_EQ(at(6, 5), 3);
}

// Weight 700 selects a bold file and the italic flag an oblique one, while the face name decides
// between the plain, condensed and monospaced families.
TEST(Fonts, NamedFacesGetFreeStandIns) {
  EXPECT_STREQ(dd::StandInFaceFile("Arial", 400, false), "DejaVuSans.ttf");
  EXPECT_STREQ(dd::StandInFaceFile("Neuropol", 700, false), "DejaVuSans-Bold.ttf");
  EXPECT_STREQ(dd::StandInFaceFile("Lauck Linear", 700, false), "DejaVuSansCondensed-Bold.ttf");
  EXPECT_STREQ(dd::StandInFaceFile("Courier New", 400, true), "DejaVuSansMono-Oblique.ttf");
}

}  // namespace
