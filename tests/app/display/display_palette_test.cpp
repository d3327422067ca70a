/*
 * Tests how the 256-entry screen palette is built from a bitmap's colour table laid over a 3-3-2
 * colour cube, with an optional level bitmap replacing some rows. Bitmaps go into an archive
 * first, because the palette functions look them up there by name. The last test follows a palette
 * through to the screen: it loads one, draws the cursor on the locked back buffer, flips, and
 * compares the presented colours.
 */
#include <gtest/gtest.h>

#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "app/display/draw8.h"
#include "app/files/image_bmp.h"
#include "display_fixture.h"
#include "platform/display/presenter.h"

namespace {

using display_test::BmpSpec;
using display_test::MakeBmp;

// A 2 × 2 8-bit bitmap whose table has `entries` colours: entry i is (i, 255 − i, 7).
std::vector<uint8_t> PaletteBmp(int entries, uint32_t declared) {
  BmpSpec s;
  s.width = s.height = 2;
  s.rowsTopFirst = {0, 1, 2, 3};
  for (int i = 0; i < entries; ++i)
    s.table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
  // The declared count is independent of the number of entries really stored, so a caller can
  // build a table that claims more than it holds.
  s.declared = declared;
  return MakeBmp(s);
}

class PaletteTest : public display_test::DisplayFolderTest {};

TEST_F(PaletteTest, DeclaredColoursGoOverTheCube) {
  Archive({{"data\\pal16.bmp", PaletteBmp(16, 16)}, {"data\\pal300.bmp", PaletteBmp(256, 300)}});
  dd::PaletteEntry e[256];
  ASSERT_TRUE(BuildBitmapPaletteEntries("data\\pal16.bmp", nullptr, e));
  EXPECT_EQ(e[15].red, 15);
  EXPECT_EQ(e[15].green, 240);
  EXPECT_EQ(e[15].blue, 7);
  // Entry 16 on is the 3-3-2 cube: 16 = red 0, green 4, blue 0.
  EXPECT_EQ(e[16].red, 0);
  // 16 is 000 100 00 in binary, so green is level 4 of 7, which gives 145.
  EXPECT_EQ(e[16].green, 4 * 255 / 7);
  EXPECT_EQ(e[16].blue, 0);
  EXPECT_EQ(e[0xFF].red, 255);
  EXPECT_EQ(e[0xFF].blue, 255);
  // A declared count beyond 256 is capped.
  ASSERT_TRUE(BuildBitmapPaletteEntries("data\\pal300.bmp", nullptr, e));
  EXPECT_EQ(e[255].red, 255);
  EXPECT_EQ(e[255].green, 0);
  // The table reader of the image files forces entry 255 to white; the screen palette keeps it.
  uint8_t table[1024] = {};
  // A result of 0 does not mean that nothing was read: entry 15 is filled in all the same. Entries
  // are stored blue, green, red, so offset 2 is the red byte.
  EXPECT_EQ(LoadBmpPalette("data\\pal16.bmp", table), 0);  // 16 colours, not 256
  EXPECT_EQ(table[4 * 15 + 2], 15);
  EXPECT_EQ(table[4 * 255], 255);
  EXPECT_EQ(table[4 * 255 + 1], 255);
  EXPECT_EQ(table[4 * 255 + 2], 255);
}

TEST_F(PaletteTest, UnusableTablesAreRefused) {
  BmpSpec deep;
  deep.width = deep.height = 1;
  deep.bits = 24;
  deep.rowsTopFirst = {0x123456};
  std::vector<uint8_t> cut = PaletteBmp(256, 0);
  // Keeps the 54 header bytes and 100 entries of 4 bytes, 454 bytes in all. The pixels are gone as
  // well.
  cut.resize(54 + 4 * 100);  // declares 256 colours but holds 100
  Archive({{"data\\deep.bmp", MakeBmp(deep)}, {"data\\cut.bmp", cut}});
  dd::PaletteEntry e[256];
  // More than 8 bits per pixel: the plain cube.
  ASSERT_TRUE(BuildBitmapPaletteEntries("data\\deep.bmp", nullptr, e));
  // 0x25 is 001 001 01: red is level 1 of 7, which gives 36, and blue is level 1 of 3, which gives
  // 85.
  EXPECT_EQ(e[0x25].red, 255 / 7);
  EXPECT_EQ(e[0x25].blue, 85);
  EXPECT_EQ(LoadBitmapPalette(GetDirectDraw(), "data\\cut.bmp"), nullptr);
  EXPECT_EQ(LoadBitmapPalette(GetDirectDraw(), "data\\missing.bmp"), nullptr);
}

TEST_F(PaletteTest, LevelPaletteReplacesThreeRows) {
  Archive({{"data\\bg.bmp", PaletteBmp(256, 256)}, {"data\\level.bmp", [] {
                                                      BmpSpec s;
                                                      s.width = s.height = 1;
                                                      s.rowsTopFirst = {0};
                                                      for (int i = 0; i < 256; ++i) s.table.push_back({9, 9, 9});
                                                      s.declared = 256;
                                                      return MakeBmp(s);
                                                    }()}});
  dd::PaletteEntry e[256];
  ASSERT_TRUE(BuildBitmapPaletteEntries("data\\bg.bmp", "data\\level.bmp", e));
  for (int i = 0; i < 256; ++i) {
    // A row is 16 entries, so the level bitmap supplies 64 to 79 and 208 to 239. The other entries
    // keep the background's red, which equals their index.
    const int row = i / 16;
    const bool level = row == 4 || row == 13 || row == 14;
    ASSERT_EQ(e[i].red, level ? 9 : i) << i;
  }
}

TEST_F(PaletteTest, ScreenPaletteShowsTheCursorShades) {
  ASSERT_TRUE(SetVideoMode(640, 480, 8));
  // Shades 1 … 8 of the cursor are entries 161 … 168.
  BmpSpec s;
  s.width = s.height = 1;
  s.rowsTopFirst = {0};
  for (int i = 0; i < 256; ++i) s.table.push_back({0, 0, 0});
  // Red and blue both change with the shade, so two swapped shades would be noticed: shade 4 is
  // entry 164 with red 120 and blue 251.
  for (int v = 1; v <= 8; ++v) s.table[160 + v] = {static_cast<uint8_t>(v * 30), 0, static_cast<uint8_t>(255 - v)};
  s.declared = 256;
  // short.bmp claims 256 colours but stores 4, which makes it the broken bitmap used below.
  Archive({{"data\\bg.bmp", MakeBmp(s)}, {"data\\short.bmp", PaletteBmp(4, 256)}});
  ASSERT_EQ(LoadScreenPalette("data\\bg.bmp"), 1);
  EXPECT_EQ(gScreenPalette[164].red, 120);
  // A bitmap not in the archives, or a broken one, leaves the palette as it is.
  EXPECT_EQ(LoadScreenPalette("data\\none.bmp"), 0);
  EXPECT_EQ(LoadScreenPalette("data\\short.bmp"), 0);
  EXPECT_EQ(gScreenPalette[164].red, 120);
  // Drawing needs the locked pixels, and the lock is given back before the flip that presents the
  // buffer.
  LockBackBuffer();
  DrawMouseCursor(300, 200, 0.0f);
  UnlockBackBuffer();
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  const dd::PresentRecord& shown = dd::LastPresented();
  ASSERT_EQ(shown.width, 640);
  for (int r = 0; r < kCursorSize; ++r)
    for (int c = 0; c < kCursorSize; ++c) {
      const int v = kCursorShape[r][c];
      // Shade 4 is expected as 0xFF7800FB. Where the shape holds 0 the cursor draws nothing, and
      // the cleared background shows through as entry 0, which is black.
      const uint32_t expect = v ? 0xFF000000u | (uint32_t(v * 30) << 16) | uint32_t(255 - v) : 0xFF000000u;
      ASSERT_EQ(shown.argb[(200 + r) * 640 + 300 + c], expect) << c << "," << r;
    }
}

}  // namespace
