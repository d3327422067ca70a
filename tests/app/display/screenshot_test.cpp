/*
 * Draws a fixed 8-bit test screen through the real display surfaces, saves it as a TGA file and
 * compares that file byte by byte with a golden copy. The same screen serves as the background for
 * a check of GDI text, while the other tests cover copying a rectangle and saving without a
 * palette. Drawing, copying and saving work on the locked back buffer, so each goes between
 * LockBackBuffer and UnlockBackBuffer. Environment variables can renew the golden file or dump the
 * pictures for viewing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "app/display/screenshot.h"
#include "app/memory/memory.h"
#include "display_fixture.h"
#include "platform/display/gdi.h"

namespace {

using display_test::ReadFile;

// The test screen: a palette of ramps, bands, outlines, runs, a scaled picture and the cursor.
void DrawTestScreen() {
  // The top two bits of an index choose the ramp and the low six its brightness: 100 is 64 + 36,
  // so green 144.
  dd::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t v = static_cast<uint8_t>((i & 63) * 4);
    switch (i >> 6) {
      case 0: entries[i] = {v, 0, 0, 0}; break;
      case 1: entries[i] = {0, v, 0, 0}; break;
      case 2: entries[i] = {0, 0, v, 0}; break;
      default: entries[i] = {v, v, v, 0}; break;
    }
  }
  // Overwrites part of the blue ramp with the cursor's shades, which are drawn as 160 plus the
  // shade; shade 7 becomes red 255, green 196.
  for (int v = 1; v <= 8; ++v) entries[160 + v] = {255, static_cast<uint8_t>(v * 28), 0, 0};
  dd::Palette* palette = nullptr;
  ASSERT_EQ(GetDirectDraw()->CreatePalette(dd::DDPCAPS_8BIT, entries, &palette), dd::DD_OK);
  gPrimarySurface->SetPalette(palette);
  palette->Release();
  LockBackBuffer();
  ASSERT_NE(gLockedPixels, nullptr);
  for (int i = 0; i < 64; ++i) {
    // Both ends are inclusive, so 64 bands of ten columns fill 0 to 639 exactly.
    FillScreenRect(i * 10, 0, i * 10 + 9, 59, static_cast<uint8_t>(i));
    FillScreenRect(i * 10, 60, i * 10 + 9, 119, static_cast<uint8_t>(64 + i));
    FillScreenRect(i * 10, 120, i * 10 + 9, 179, static_cast<uint8_t>(128 + i));
  }
  FillScreenRect(0, 180, 639, 479, 192 + 8);
  for (int i = 0; i < 8; ++i) DrawRectOutline(RectOutline{20 + i * 6, 200 + i * 6, 300 - i * 6, 460 - i * 6, static_cast<uint8_t>(255 - i * 4)});
  for (int y = 200; y < 460; y += 8) DrawHLine(320, 620, y, 63);
  for (int x = 320; x <= 620; x += 12) DrawVLine(x, 200, 460, 127);
  SetClipRect(330, 300, 600, 440);
  int x0 = 300, y0 = 280, x1 = 640, y1 = 470;
  // ClipLine moves the end points in place. This line enters through the top of the clip, near x =
  // 335, and the small square marks that point.
  if (ClipLine(x0, y0, x1, y1)) FillScreenRect(x0, y0, x0 + 3, y0 + 3, 191);
  // A 16 × 16 checker picture scaled into the clip, partly outside it.
  uint8_t picture[16 * 16];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture[y * 16 + x] = ((x / 4 + y / 4) & 1) ? 255 : 40;
  ImageRecord record{16, 16, 16, picture};
  DrawScaledBitmap(500, 380, 700, 500, &record);
  SetClipRect(0, 0, 640, 480);
  DrawMouseCursor(160, 320, 0.0f);
  DrawMouseCursor(632, 472, 0.0f);  // cut at the corner
  UnlockBackBuffer();
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  LockBackBuffer();  // the drawn frame is the front buffer now; draw it again behind
  UnlockBackBuffer();
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
}

class ScreenshotTest : public display_test::DisplayFolderTest {
 protected:
  void SetUp() override {
    DisplayFolderTest::SetUp();
    ASSERT_TRUE(SetVideoMode(640, 480, 8));
  }
};

TEST_F(ScreenshotTest, TestScreenMatchesTheGoldenFile) {
  DrawTestScreen();
  // The frame drawn is in the back buffer after the second flip.
  LockBackBuffer();
  // The golden comparison reads this file back, so the save has to succeed first.
  ASSERT_EQ(SaveScreenshot("settings\\scrshts\\shellsht0.tga"), 1);
  UnlockBackBuffer();
  const std::vector<uint8_t> shot = ReadFile(dir / "settings" / "scrshts" / "shellsht0.tga");
  // 18 header bytes, 256 × 3 of colour map and 640 × 480 pixels: 18 + 768 + 307200.
  ASSERT_EQ(shot.size(), 307986u);
  // An uncompressed colour-mapped TGA: 256 map entries of 24 bits, width 0x0280 = 640, height
  // 0x01E0 = 480, 8 bits per pixel. The final 0 means that the bottom row comes first.
  const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 8, 0};
  EXPECT_EQ(std::memcmp(shot.data(), header, 18), 0);
  // Colour map entry 100 (green ramp, 36 × 4) as blue, green, red.
  EXPECT_EQ(shot[18 + 300], 0);
  EXPECT_EQ(shot[18 + 301], 144);
  EXPECT_EQ(shot[18 + 302], 0);
  // The top-left pixel of the screen is the first pixel of the last row written.
  EXPECT_EQ(shot[786 + 479 * 640], 0);
  // Bands are ten pixels wide, so column 15 lies in the band of colour 1.
  EXPECT_EQ(shot[786 + 479 * 640 + 15], 1);
  const std::filesystem::path golden =
      std::filesystem::path(SARNHOLD_SOURCE_DIR) / "tests" / "app" / "display" / "data" / "display_screen.tga";
  // Renewal happens before the golden file is read, so such a run compares the shot with itself.
  if (const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN"); update && *update == '1')
    display_test::WriteFile(golden, shot);
  const std::vector<uint8_t> expected = ReadFile(golden);
  // Equal sizes are also what keeps the loop below from indexing past the end of expected.
  ASSERT_EQ(expected.size(), shot.size()) << "golden file missing: " << golden;
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shot.size(); ++i)
    if (shot[i] != expected[i] && differing++ == 0) first = i;
  EXPECT_EQ(differing, 0u) << "first difference at byte " << first;
  if (const char* dump = std::getenv("SARNHOLD_DUMP_DIR"))
    display_test::WriteFile(std::filesystem::path(dump) / "display_screen.tga", shot);
}

// Right and bottom are exclusive: columns 4 to 10 give width 6, rows 6 to 9 give height 3. An
// unlocked buffer, a right edge of 641 or an empty width gives 0.
TEST_F(ScreenshotTest, CopyNeedsALockedBufferAndAnInsideRectangle) {
  ScreenCopy copy{};
  EXPECT_EQ(CopyScreenRect(&copy, 0, 0, 10, 10), 0);
  LockBackBuffer();
  FillScreenRect(5, 7, 8, 7, 9);  // row 7, columns 5 … 8
  ASSERT_EQ(CopyScreenRect(&copy, 4, 6, 10, 9), 1);
  EXPECT_EQ(copy.width, 6);
  EXPECT_EQ(copy.height, 3);
  // Rows bottom first: row 7 of the screen is the middle one either way; row 6 is the last.
  EXPECT_EQ(copy.pixels[1 * 6 + 1], 9);
  EXPECT_EQ(copy.pixels[1 * 6 + 0], 0);
  EXPECT_EQ(copy.pixels[2 * 6 + 1], 0);
  // The pixels of a successful copy belong to the caller.
  MemFree(copy.pixels);
  EXPECT_EQ(CopyScreenRect(&copy, 600, 0, 641, 10), 0);
  EXPECT_EQ(CopyScreenRect(&copy, 10, 10, 10, 20), 0);
  UnlockBackBuffer();
}

// The mode is set but no palette was attached, so there are no colours for the map; the save must
// fail without leaving a file.
TEST_F(ScreenshotTest, NoPaletteNoFile) {
  LockBackBuffer();
  EXPECT_EQ(SaveScreenshot("settings\\scrshts\\scrsht0.tga"), 0);
  UnlockBackBuffer();
  EXPECT_FALSE(std::filesystem::exists(dir / "settings" / "scrshts" / "scrsht0.tga"));
}

TEST_F(ScreenshotTest, GdiTextLandsOnTheScreen) {
  DrawTestScreen();
  dd::LogFont lf;
  lf.height = -14;
  lf.weight = dd::FW_BOLD;
  std::strcpy(lf.faceName, "Neuropol");
  dd::Font* font = dd::CreateFontIndirect(lf);
  ASSERT_NE(font, nullptr);
  dd::Dc* dc = nullptr;
  ASSERT_EQ(gBackBuffer->GetDC(&dc), dd::DD_OK);
  dc->SelectFont(font);
  dc->SetBkMode(dd::TRANSPARENT);
  dc->SetTextColor(dd::PaletteRgb(252, 252, 252));
  dc->TextOut(330, 190, "SARNHOLD 640x480", 16);
  dd::Rect box{330, 230, 630, 300};
  dc->SetTextColor(dd::PaletteRgb(252, 0, 0));
  dc->DrawText("Text on an 8-bit surface, wrapped and centred in its box.", -1, &box,
               dd::DT_CENTER | dd::DT_WORDBREAK);
  // The DC is released before the font selected into it is deleted and before the pixels are read.
  gBackBuffer->ReleaseDC(dc);
  dd::DeleteFont(font);
  int white = 0;
  // Entry 255 is grey 63 × 4 = 252, the text colour asked for above. The loose threshold shows
  // that text arrived without fixing the glyph shapes.
  for (int y = 190; y < 210; ++y)
    for (int x = 330; x < 500; ++x) white += gBackBuffer->Pixels()[y * gBackBuffer->Pitch() + x] == 255;
  EXPECT_GT(white, 100);
  if (const char* dump = std::getenv("SARNHOLD_DUMP_DIR")) {
    LockBackBuffer();
    SaveScreenshot((std::filesystem::path(dump) / "display_text.tga").c_str());
    UnlockBackBuffer();
  }
}

}  // namespace
