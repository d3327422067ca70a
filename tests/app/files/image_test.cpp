/*
 * Exercises the 8-bit BMP reader, the palette loader, the row flip and the colour-mapped TGA
 * reader and writer with files built byte by byte or produced by the TGA writer itself. Palette,
 * EncodeBmp and kPicture supply one small picture whose pixels and colours are known, so a wrong
 * row order or offset shows up as a wrong byte. WriteBytes puts it in a temp folder, the loader is
 * called by name, and the pixels handed back are compared and released with MemFree. The
 * damaged-file tests spoil a good file in one way per case and expect a 0 return with the pixel
 * pointer still null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "app/files/image_tga.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/fs/temp_folder.h"

namespace {

// Four bytes per entry, the first three by different formulas, so that swapped channels or a
// shifted table show up. Entry 5 is 5, 250, 15, 0. The third byte wraps at 256: entry 255 is 255,
// 0, 253, 0.
std::vector<uint8_t> Palette() {
  std::vector<uint8_t> p(1024);
  for (int i = 0; i < 256; ++i) {
    p[i * 4 + 0] = static_cast<uint8_t>(i);
    p[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    p[i * 4 + 2] = static_cast<uint8_t>(i * 3);
    p[i * 4 + 3] = 0;
  }
  return p;
}

// An 8-bit bitmap file: headers, colour table, rows (given bottom row first).
std::vector<uint8_t> EncodeBmp(int w, int h, const uint8_t* rows, const std::vector<uint8_t>& pal,
                               bool topDown = false, uint32_t colorsUsed = 256) {
  // Rows are padded to a multiple of 4: width 3 gives (3 + 3) & ~3 = 4. The caller's rows must
  // already have this layout, because rowBytes bytes are copied from them per row.
  const int rowBytes = (w + 3) & ~3;
  // The thirteen fields take 52 bytes after the two letters, so the headers end at 54 and the
  // pixels start at 54 + 1024 = 1078. Plane count and bit depth are 16-bit fields packed into one
  // value, which puts the depth at byte 28, where the damaged-file test patches it.
  const uint32_t fields[] = {0, 0, 14 + 40 + 1024, 40, uint32_t(w), uint32_t(topDown ? -h : h),
                             1 | (8 << 16), 0, 0, 0, 0, colorsUsed, 0};
  std::vector<uint8_t> out = {'B', 'M'};
  for (uint32_t f : fields)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(f >> (8 * i)));
  out.insert(out.end(), pal.begin(), pal.end());
  for (int y = 0; y < h; ++y) {
    // A negative height announces top-first rows, so they are taken from the last to the first:
    // with h = 4, y = 0 copies row 3. Both variants thus describe the same picture.
    const uint8_t* row = rows + (topDown ? h - 1 - y : y) * rowBytes;
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

// 3 × 4 picture, rows bottom first, 4 row bytes (the fourth is padding).
const uint8_t kPicture[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};

// A failed ASSERT_TRUE returns from this helper only; the calling test carries on and then fails
// at its own load.
void WriteBytes(const fs::TempFolder& dir, const char* name, const std::vector<uint8_t>& b) {
  ASSERT_TRUE(dir.WriteFile(name, std::string(b.begin(), b.end())));
}

TEST(ImageBmp, BottomUpAndTopDownReadAlike) {
  fs::TempFolder dir;
  auto pal = Palette();
  WriteBytes(dir, "up.bmp", EncodeBmp(3, 4, kPicture, pal, false));
  WriteBytes(dir, "down.bmp", EncodeBmp(3, 4, kPicture, pal, true));
  // The first file was written as up.bmp, so this name also checks that the lookup ignores case.
  for (const char* name : {"UP.BMP", "down.bmp"}) {
    int w = 0, h = 0;
    uint8_t* px = nullptr;
    ASSERT_EQ(ReadBmpFile(&w, &h, &px, name), 1) << name;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(std::memcmp(px, kPicture, 16), 0) << name;
    MemFree(px);
  }
}

TEST(ImageBmp, TextureImagesTurnTopFirstAndPad) {
  fs::TempFolder dir;
  auto pal = Palette();
  WriteBytes(dir, "t.bmp", EncodeBmp(3, 4, kPicture, pal));
  ImageRecord plain{};
  ASSERT_EQ(LoadBitmapImage(&plain, "t.bmp"), 1);
  EXPECT_EQ(plain.width, 3);
  EXPECT_EQ(plain.rowBytes, 4);
  EXPECT_EQ(plain.pixels[0], 1);
  MemFree(plain.pixels);

  gTextureImages = 1;
  ImageRecord tex{};
  ASSERT_EQ(LoadBitmapImage(&tex, "t.bmp"), 1);
  gTextureImages = 0;
  EXPECT_EQ(tex.width, 4);
  EXPECT_EQ(tex.height, 4);
  // Width 3 has become 4, so the former padding byte counts as a pixel and holds 254 instead of
  // the file's 0. Rows now run top first: the file's last row, 10 11 12, leads.
  const uint8_t expected[16] = {10, 11, 12, 254, 7, 8, 9, 254, 4, 5, 6, 254, 1, 2, 3, 254};
  EXPECT_EQ(std::memcmp(tex.pixels, expected, 16), 0);  // the two middle rows swapped too
  MemFree(tex.pixels);
}

// The bytes with a little-endian field of 1, 2 or 4 bytes replaced.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, std::size_t at, uint32_t v, int bytes) {
  uint8_t field[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  for (int i = 0; i < bytes && at + i < b.size(); ++i) b.data()[at + i] = field[i];
  return b;
}

TEST(ImageBmp, DamagedFilesFailCleanly) {
  auto pal = Palette();
  std::vector<uint8_t> good = EncodeBmp(3, 4, kPicture, pal);
  auto with = [&](std::size_t at, uint32_t v, int bytes) { return Patched(good, at, v, bytes); };
  // The good file is 1078 + 16 = 1094 bytes, so one byte less already cuts a row. The large values
  // aim at arithmetic: 0xFFFFFFF0 + 16 wraps to 0 in 32 bits, rounding up width 0x7FFFFFFF
  // overflows an int, and height 0x80000000 has no positive counterpart.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated rows", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"offset past the end", with(10, 0xFFFFFFF0u, 4)},
      {"huge width", with(18, 0x7FFFFFFFu, 4)},
      {"most negative height", with(22, 0x80000000u, 4)},
      {"zero height", with(22, 0, 4)},
      {"24-bit", with(28, 24, 2)},
      {"not a bitmap", with(0, 'X', 1)},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    uint8_t* px = nullptr;
    EXPECT_EQ(DecodeBmp(c.bytes.data(), c.bytes.size(), &w, &h, &px), 0) << c.what;
    EXPECT_EQ(px, nullptr) << c.what;
  }
  fs::TempFolder dir;
  int w, h;
  uint8_t* px = nullptr;
  EXPECT_EQ(ReadBmpFile(&w, &h, &px, "missing.bmp"), 0);
}

TEST(ImageBmp, FlipImageRowsOddAndEven) {
  uint8_t odd[3] = {1, 2, 3};
  // One byte per row, three rows: the middle row has no partner and must stay. The even case below
  // has two rows of two bytes, so it becomes 3, 4, 1, 2.
  FlipImageRows(odd, 1, 3);
  EXPECT_EQ(odd[0], 3);
  EXPECT_EQ(odd[1], 2);
  EXPECT_EQ(odd[2], 1);
  uint8_t even[4] = {1, 2, 3, 4};
  FlipImageRows(even, 2, 2);
  EXPECT_EQ(even[0], 3);
  EXPECT_EQ(even[3], 2);
}

TEST(ImageBmp, PaletteFromLooseFileAndArchive) {
  fs::TempFolder dir;
  auto pal = Palette();
  WriteBytes(dir, "media/palettes/shellpal.bmp", EncodeBmp(3, 4, kPicture, pal));
  WriteBytes(dir, "media/palettes/small.bmp", EncodeBmp(3, 4, kPicture, pal, false, 16));
  uint8_t table[1024];
  ASSERT_EQ(LoadBmpPalette("media\\palettes\\shellpal.bmp", table), 1);
  // Only the first 255 entries are compared, because the loader makes entry 255 white. The file
  // holds 255, 0, 253 there, so the 255 at 1021 and 1022 can't have come from it.
  EXPECT_EQ(std::memcmp(table, pal.data(), 1020), 0);
  EXPECT_EQ(table[1020], 255);
  EXPECT_EQ(table[1021], 255);
  EXPECT_EQ(table[1022], 255);
  std::memset(table, 0, sizeof table);
  EXPECT_EQ(LoadBmpPalette("media\\palettes\\small.bmp", table), 0);  // declares 16 colours
  EXPECT_EQ(table[4], 1);                                             // yet the table is copied
  EXPECT_EQ(table[1021], 255);
  uint8_t untouched[1024] = {};
  EXPECT_EQ(LoadBmpPalette("media\\palettes\\none.bmp", untouched), 0);
  EXPECT_EQ(untouched[1020], 0);

  // The same bitmap inside an archive; the archive copy is taken first.
  std::vector<uint8_t> bmp = EncodeBmp(3, 4, kPicture, pal);
  std::string cln;
  auto put = [&](uint32_t v) { for (int i = 0; i < 4; ++i) cln += static_cast<char>(v >> (8 * i)); };
  std::string name = "data\\bg.bmp";
  // Archive layout: entry count, name length, name, size, a zero, then the offset of the entry's
  // data. For the 11-character name that offset is 4 + 4 + 11 + 12 = 31, where a 12-byte block
  // header precedes the bitmap.
  put(1);
  put(static_cast<uint32_t>(name.size()));
  cln += name;
  put(static_cast<uint32_t>(bmp.size()));
  put(0);
  put(static_cast<uint32_t>(4 + 4 + name.size() + 12));
  cln += std::string(12, '\0');
  cln.append(bmp.begin(), bmp.end());
  ASSERT_TRUE(dir.WriteFile("xgame.cln", cln));
  // Must follow the writing of xgame.cln, since the archives are looked for here. They stay open
  // until FreeClnArchives at the end of the test.
  OpenClnArchives();
  EXPECT_EQ(LoadBmpPalette("DATA\\BG.BMP", table), 1);
  int w = 0, h = 0;
  uint8_t* px = nullptr;
  ASSERT_EQ(ReadBmpFile(&w, &h, &px, "data\\bg.bmp"), 1);
  EXPECT_EQ(px[11], 0);
  MemFree(px);
  FreeClnArchives();
}

TEST(ImageTga, ScreenshotLayoutAndRoundTrip) {
  fs::TempFolder dir;
  auto pal = Palette();
  std::vector<uint8_t> screen(640 * 480);
  // A row of 640 pixels advances the pattern by 640 * 7, which is 128 modulo 256. Row y and row
  // 479 - y therefore differ by 128, and an upside-down result can't compare equal.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(fs::MakeDir("Settings", nullptr));
  ASSERT_EQ(WriteTgaWithPalette(640, 480, screen.data(), pal.data(), "Settings\\shot.tga"), 1);
  std::string bytes = dir.ReadFile("Settings/shot.tga");
  // 18 header bytes, 256 * 3 colour map bytes and 640 * 480 pixels: 18 + 768 + 307200.
  ASSERT_EQ(bytes.size(), 307986u);
  // Sizes are little-endian: 0x80, 2 is 0x0280 = 640 and 0xE0, 1 is 0x01E0 = 480. The map has 256
  // entries of 24 bits, so the palette's fourth byte is dropped.
  const unsigned char head[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 8, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), head, 18), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[18 + 3 * 5 + 2]), 15);  // red of entry 5
  int w = 0, h = 0;
  uint8_t* px = nullptr;
  ASSERT_EQ(ReadTga(&w, &h, &px, "settings\\SHOT.TGA"), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(std::memcmp(px, screen.data(), screen.size()), 0);
  MemFree(px);

  // A descriptor byte other than 0 inverts every pixel byte.
  bytes[17] = 0x20;
  ASSERT_TRUE(dir.WriteFile("flipped.tga", bytes));
  ASSERT_EQ(ReadTga(&w, &h, &px, "flipped.tga"), 1);
  // Pixel 1 was 7 and comes back as 248. Rows turned over would have given 120 here, so the
  // descriptor inverts values without moving rows.
  EXPECT_EQ(px[1], static_cast<uint8_t>(~screen[1]));
  MemFree(px);
}

TEST(ImageTga, DamagedFilesFailCleanly) {
  fs::TempFolder dir;
  auto pal = Palette();
  const uint8_t px3[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(WriteTgaWithPalette(3, 2, px3, pal.data(), "ok.tga"), 1);
  std::string good = dir.ReadFile("ok.tga");
  auto with = [&](std::size_t at, char v) { std::string s = good; s[at] = v; return s; };
  // The good file is 18 + 768 + 6 = 792 bytes, so a cut at 100 falls inside the colour map. The
  // huge case turns 3 x 2 into 65283 x 65282, a pixel count beyond a signed 32-bit int.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the pixels", good.substr(0, good.size() - 1)},
      {"cut in the colour map", good.substr(0, 100)},
      {"empty", ""},
      {"run-length image type", with(2, 9)},
      {"16-bit colour map", with(7, 16)},
      {"24 bits per pixel", with(16, 24)},
      {"zero width", [&] { std::string s = with(12, 0); s[13] = 0; return s; }()},
      {"huge size", [&] { std::string s = with(13, '\xFF'); s[15] = '\xFF'; return s; }()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dir.WriteFile("bad.tga", c.bytes));
    int w = -1, h = -1;
    uint8_t* px = nullptr;
    EXPECT_EQ(ReadTga(&w, &h, &px, "bad.tga"), 0) << c.what;
    EXPECT_EQ(px, nullptr) << c.what;
  }
  int w, h;
  uint8_t* px = nullptr;
  EXPECT_EQ(ReadTga(&w, &h, &px, "missing.tga"), 0);
  EXPECT_EQ(WriteTgaWithPalette(3, 2, px3, pal.data(), "no\\such\\folder\\x.tga"), 0);
  EXPECT_EQ(WriteTga(3, 2, px3, "nopalette.tga"), 0);  // no primary surface
  // ReadFile gives an empty string here, so the refused write left no picture data behind.
  EXPECT_FALSE(dir.ReadFile("nopalette.tga").size());
}

TEST(ImageTga, ScreenshotNamesTakeTheNextFreeNumber) {
  fs::TempFolder dir;
  // Numbers 0 and 1 are taken, the second under an upper-case name that must count as the same
  // file; 2 is the first free one.
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/scrsht0.tga", "x"));
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/SCRSHT1.TGA", "x"));
  char name[64];
  ASSERT_TRUE(NextFreeNumberedName("settings\\scrshts\\scrsht%d.tga", name, sizeof name));
  EXPECT_STREQ(name, "settings\\scrshts\\scrsht2.tga");
  char tiny[8];
  // The full name needs 29 bytes with its terminator, so 8 must be refused rather than filled with
  // a cut name.
  EXPECT_FALSE(NextFreeNumberedName("settings\\scrshts\\scrsht%d.tga", tiny, sizeof tiny));
}

}  // namespace
