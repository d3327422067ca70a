/*
 * Tests how BMP files become 8-bit display surfaces: loading from loose files or an archive,
 * fallback when surface memory fails, reloading after loss, colour keys and clipped copying. The
 * pictures are built in memory by MakeBmp and written into the fixture's folder, then read back
 * pixel by pixel through the surface's pitch. Failures are armed with FailNext after the fixture
 * has set the video mode, so the load under test is what uses them up. A loaded surface belongs to
 * the test, which releases it.
 */
#include <gtest/gtest.h>

#include "app/display/display.h"
#include "app/display/display_bitmap.h"
#include "app/display/display_palette.h"
#include "display_fixture.h"
#include "platform/display/gdi.h"

namespace {

using display_test::BmpSpec;
using display_test::MakeBmp;
using display_test::WriteFile;

// All six pixels differ, so a flipped or shifted picture shows at once: the top row is 1, 2, 3 and
// the bottom row 4, 5, 6. A width of 3 also gives each stored row one byte of padding.
BmpSpec Picture(bool topDown) {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.rowsTopFirst = {1, 2, 3, 4, 5, 6};
  s.table = {{0, 0, 0}, {255, 0, 0}};
  s.declared = 2;
  s.topDown = topDown;
  return s;
}

class BitmapSurfaceTest : public display_test::DisplayFolderTest {
 protected:
  // The base class starts the display first, since a video mode cannot be set without it.
  void SetUp() override {
    DisplayFolderTest::SetUp();
    ASSERT_TRUE(SetVideoMode(640, 480, 8));
  }
  // Rows are Pitch() bytes apart, which may be more than the width.
  static uint8_t At(dd::Surface* s, int x, int y) { return s->Pixels()[y * s->Pitch() + x]; }
};

TEST_F(BitmapSurfaceTest, LooseBitmapsBecomeSurfacesTopRowFirst) {
  WriteFile(dir / "up.bmp", MakeBmp(Picture(false)));
  WriteFile(dir / "down.bmp", MakeBmp(Picture(true)));
  // The file on disk is up.bmp, so asking for UP.BMP also checks that letter case does not matter
  // in the name.
  for (const char* name : {"UP.BMP", "down.bmp"}) {
    dd::Surface* s = LoadBitmapSurface(GetDirectDraw(), name, 0, 0, 5);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->Width(), 3);
    EXPECT_EQ(s->Height(), 2);
    EXPECT_EQ(At(s, 0, 0), 1);
    EXPECT_EQ(At(s, 2, 1), 6);
    dd::ColorKey key;
    ASSERT_EQ(s->GetColorKey(dd::DDCKEY_SRCBLT, &key), dd::DD_OK);
    EXPECT_EQ(key.low, 5u);
    EXPECT_EQ(key.high, 5u);
    s->Release();
  }
  EXPECT_EQ(LoadBitmapSurface(GetDirectDraw(), "none.bmp", 0, 0, -1), nullptr);
  std::vector<uint8_t> cut = MakeBmp(Picture(false));
  // The last stored row takes 4 bytes, 3 pixels and 1 of padding. Removing 3 bytes therefore loses
  // real pixels, where removing 1 would lose only the padding.
  cut.resize(cut.size() - 3);
  WriteFile(dir / "cut.bmp", cut);
  EXPECT_EQ(LoadBitmapSurface(GetDirectDraw(), "cut.bmp", 0, 0, -1), nullptr);
}

TEST_F(BitmapSurfaceTest, SurfaceMemoryFallsBackTwice) {
  Archive({{"art\\pic.bmp", MakeBmp(Picture(false))}});
  // Two failures leave the third attempt to succeed, and its surface carries both memory flags.
  // With three failures armed below, no attempt is left and the load returns null.
  dd::FailNext(dd::FailPoint::CreateSurface, 2);
  dd::Surface* s = LoadBitmapSurface(GetDirectDraw(), "art\\pic.bmp", 0, 0, -1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Caps() & (dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_SYSTEMMEMORY),
            dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_SYSTEMMEMORY);
  dd::ColorKey key;
  // A colour key argument of -1 leaves the surface without any key, unlike the 5 passed in the
  // test above.
  EXPECT_EQ(s->GetColorKey(dd::DDCKEY_SRCBLT, &key), dd::DDERR_NOCOLORKEY);
  s->Release();
  dd::FailNext(dd::FailPoint::CreateSurface, 3);
  EXPECT_EQ(LoadBitmapSurface(GetDirectDraw(), "art\\pic.bmp", 0, 0, -1), nullptr);
}

TEST_F(BitmapSurfaceTest, LostSurfaceIsReloaded) {
  Archive({{"art\\pic.bmp", MakeBmp(Picture(false))}});
  dd::Surface* s = LoadBitmapSurface(GetDirectDraw(), "art\\pic.bmp", 0, 0, -1);
  ASSERT_NE(s, nullptr);
  GetDirectDraw()->LoseSurfaces();
  EXPECT_EQ(s->IsLost(), dd::DDERR_SURFACELOST);
  // The reload fills the same surface object again, so pointers to it stay good. A name that
  // cannot be found gives an error, and the caller still has to release the surface.
  EXPECT_EQ(ReloadBitmapSurface(s, "art\\pic.bmp"), dd::DD_OK);
  EXPECT_EQ(s->IsLost(), dd::DD_OK);
  EXPECT_EQ(At(s, 1, 0), 2);
  EXPECT_EQ(ReloadBitmapSurface(s, "art\\gone.bmp"), dd::DDERR_GENERIC);
  s->Release();
}

TEST_F(BitmapSurfaceTest, DeepBitmapsAreCopiedThroughGdi) {
  BmpSpec s;
  s.width = 2;
  s.height = 1;
  // These pixels are colours and not indices, so their bytes cannot be copied as they are.
  // CopyBitmapToSurface returns 0 for such a bitmap, as the clipping test shows.
  s.bits = 24;
  s.rowsTopFirst = {0xFF0000, 0x0000FF};  // red, blue
  WriteFile(dir / "deep.bmp", MakeBmp(s));
  dd::Surface* surface = LoadBitmapSurface(GetDirectDraw(), "deep.bmp", 0, 0, -1);
  ASSERT_NE(surface, nullptr);
  // No palette yet: the screen shows the 3-3-2 cube, where red is 0xE0 and blue 0x03.
  EXPECT_EQ(At(surface, 0, 0), 0xE0);
  EXPECT_EQ(At(surface, 1, 0), 0x03);
  surface->Release();
}

TEST_F(BitmapSurfaceTest, ColourMatchingLeavesTheSurfaceAsItWas) {
  WriteFile(dir / "up.bmp", MakeBmp(Picture(false)));
  dd::Surface* s = LoadBitmapSurface(GetDirectDraw(), "up.bmp", 0, 0, -1);
  ASSERT_NE(s, nullptr);
  // 0x1C is 000 111 00 in the cube: no red, full green, no blue. The corner pixel must still be 1
  // after the match.
  EXPECT_EQ(MatchSurfaceColor(s, dd::Rgb(0, 255, 0)), 0x1Cu);  // green of the cube
  EXPECT_EQ(At(s, 0, 0), 1);
  EXPECT_EQ(MatchSurfaceColor(s, 0xFFFFFFFFu), 1u);  // the corner pixel itself
  SetSurfaceColorKey(s, dd::Rgb(255, 255, 255));
  dd::ColorKey key;
  ASSERT_EQ(s->GetColorKey(dd::DDCKEY_SRCBLT, &key), dd::DD_OK);
  EXPECT_EQ(key.low, 0xFFu);
  s->Release();
}

TEST(CopyBitmap, ClipsToTheBitmapAndTheSurface) {
  BmpSpec blueprint = Picture(false);
  std::vector<uint8_t> file = MakeBmp(blueprint);
  BmpView bmp;
  ASSERT_TRUE(ParseBmp(file.data(), file.size(), &bmp));
  // Everything starts as 0xEE, so a write outside the surface shows. Columns 4 to 7 of a row and
  // the whole fourth row are memory that the 4 × 3 surface does not own.
  std::vector<uint8_t> pixels(8 * 4, 0xEE);  // a 4 × 3 surface with a pitch of 8
  dd::SurfaceDesc locked;
  locked.width = 4;
  locked.height = 3;
  locked.pitch = 8;
  locked.pixels = pixels.data();
  EXPECT_EQ(CopyBitmapToSurface(locked, 2, 2, bmp), 1);  // only (2, 2) and (3, 2) fit
  EXPECT_EQ(pixels[2 * 8 + 2], 1);
  EXPECT_EQ(pixels[2 * 8 + 3], 2);
  EXPECT_EQ(pixels[2 * 8 + 1], 0xEE);
  EXPECT_EQ(pixels[3 * 8 + 0], 0xEE);  // the row below the surface is untouched
  // Two columns and one row are cut off, so only source pixel (2, 1), value 6, is left and lands
  // at (0, 0). The next two positions leave no overlap at all and return 0.
  EXPECT_EQ(CopyBitmapToSurface(locked, -2, -1, bmp), 1);
  EXPECT_EQ(pixels[0], 6);
  EXPECT_EQ(CopyBitmapToSurface(locked, 4, 0, bmp), 0);
  EXPECT_EQ(CopyBitmapToSurface(locked, 0, -2, bmp), 0);
  BmpSpec deep;
  deep.width = deep.height = 1;
  deep.bits = 24;
  deep.rowsTopFirst = {0};
  std::vector<uint8_t> deepFile = MakeBmp(deep);
  ASSERT_TRUE(ParseBmp(deepFile.data(), deepFile.size(), &bmp));
  EXPECT_EQ(CopyBitmapToSurface(locked, 0, 0, bmp), 0);
}

}  // namespace

namespace {

// Every cut and many header corruptions of a good bitmap load or fail cleanly (run under the
// sanitizers this catches any read outside the file).
TEST_F(BitmapSurfaceTest, DamagedBitmapsFailCleanly) {
  BmpSpec blueprint = Picture(false);
  // A declared count of 0 stands for the full 256 colours at 8 bits, so the table is filled up
  // from 2 entries to 256 to make the undamaged file valid.
  for (int i = 2; i < 256; ++i) blueprint.table.push_back({static_cast<uint8_t>(i), 0, 0});
  blueprint.declared = 0;
  const std::vector<uint8_t> good = MakeBmp(blueprint);
  std::vector<std::vector<uint8_t>> cases;
  // Cuts at every length up to 70, which covers the 54 header bytes and the first table entries,
  // then in steps of 97 through the rest. The complete file is not among the cases.
  for (size_t n = 0; n < good.size(); n += (n < 70 ? 1 : 97)) cases.emplace_back(good.begin(), good.begin() + n);
  // Bytes 10 to 53 run from the pixel offset field to the end of the header. With five values
  // each, that makes 220 damaged files.
  for (size_t at = 10; at < 54; ++at)
    for (uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::vector<uint8_t> bad = good;
      bad[at] = v;
      cases.push_back(bad);
    }
  int loaded = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    WriteFile(dir / "bad.bmp", cases[i]);
    if (dd::Surface* s = LoadBitmapSurface(GetDirectDraw(), "bad.bmp", 0, 0, -1)) {
      ++loaded;
      s->Release();
    }
    Archive({{"data\\bad.bmp", cases[i]}});
    dd::PaletteEntry entries[256];
    // The result is ignored on purpose, as either answer is acceptable for a damaged table. The
    // archives are freed afterwards so that the next pass opens its own.
    BuildBitmapPaletteEntries("data\\bad.bmp", nullptr, entries);
    FreeClnArchives();
  }
  EXPECT_GT(loaded, 0);  // corruptions of unused fields still load
}

}  // namespace
