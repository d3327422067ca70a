#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display/directdraw.h"
#include "platform/display/failures.h"
#include "platform/display/palette.h"
#include "platform/display/presenter.h"
#include "platform/display/surface.h"

namespace {

int gWindow;  // any non-null handle stands for the main window

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dd::ClearFailures();
    dd::SetPitchPadding(0);
    dd::ResetPresentRecord();
    ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
    ASSERT_EQ(ddraw->SetCooperativeLevel(&gWindow, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE), dd::DD_OK);
  }
  void TearDown() override {
    if (ddraw) ddraw->Release();
    dd::ClearFailures();
    dd::SetPitchPadding(0);
  }
  dd::Surface* MakeChain(int w = 64, int h = 48, int bits = 8) {
    EXPECT_EQ(ddraw->SetDisplayMode(w, h, bits), dd::DD_OK);
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
    desc.caps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    dd::Surface* primary = nullptr;
    EXPECT_EQ(ddraw->CreateSurface(desc, &primary), dd::DD_OK);
    return primary;
  }
  dd::Surface* MakeOffscreen(int w, int h, int bits = 8) {
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.caps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY;
    desc.width = w;
    desc.height = h;
    desc.pixelFormat.bitCount = static_cast<uint32_t>(bits);
    dd::Surface* s = nullptr;
    EXPECT_EQ(ddraw->CreateSurface(desc, &s), dd::DD_OK);
    return s;
  }
  static uint8_t At(dd::Surface* s, int x, int y) { return s->Pixels()[y * s->Pitch() + x]; }
  static void Fill(dd::Surface* s, uint32_t value, const dd::Rect* r = nullptr) {
    dd::BltFx fx;
    fx.fillColor = value;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx), dd::DD_OK);
  }
  dd::DirectDraw* ddraw = nullptr;
};

TEST_F(DisplayTest, FlipShowsTheBackBufferThroughThePalette) {
  dd::Surface* primary = MakeChain();
  dd::Surface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &back), dd::DD_OK);
  dd::PaletteEntry entries[256] = {};
  entries[7] = {10, 20, 30, 0};
  dd::Palette* palette = nullptr;
  ASSERT_EQ(ddraw->CreatePalette(dd::DDPCAPS_8BIT, entries, &palette), dd::DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), dd::DD_OK);
  palette->Release();  // the surface keeps it
  Fill(back, 7);
  EXPECT_EQ(At(primary, 5, 5), 0);
  uint64_t before = dd::LastPresented().count;
  ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);
  EXPECT_EQ(At(primary, 5, 5), 7);
  EXPECT_EQ(At(back, 5, 5), 0);
  const dd::PresentRecord& shown = dd::LastPresented();
  EXPECT_EQ(shown.count, before + 1);
  ASSERT_EQ(shown.width, 64);
  EXPECT_EQ(shown.argb[5 * 64 + 5], 0xFF0A141Eu);
  // Changing the shown palette shows the change at once.
  dd::Palette* attached = nullptr;
  ASSERT_EQ(primary->GetPalette(&attached), dd::DD_OK);
  dd::PaletteEntry white{255, 255, 255, 0};
  ASSERT_EQ(attached->SetEntries(0, 7, 1, &white), dd::DD_OK);
  attached->Release();
  EXPECT_EQ(dd::LastPresented().argb[0], 0xFFFFFFFFu);
  EXPECT_EQ(back->Flip(), dd::DDERR_NOTFLIPPABLE);
  primary->Release();
}

struct KeyCase {
  const char* name;
  uint32_t bltFlags;  // for Blt; 0 means use BltFast with fastFlags
  uint32_t fastFlags;
  uint8_t expect[4];  // destination row after copying source {1, 2, 3, 4} over {9, 8, 8, 9}
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ColorKeyTest : public DisplayTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ColorKeyTest, CopiesOnlyWhatTheKeyAllows) {
  const KeyCase& c = GetParam();
  dd::Surface* src = MakeOffscreen(4, 1);
  dd::Surface* dst = MakeOffscreen(4, 1);
  dd::SurfaceDesc desc;
  ASSERT_EQ(src->Lock(nullptr, &desc), dd::DD_OK);
  const uint8_t srcRow[4] = {1, 2, 3, 4};
  std::memcpy(desc.pixels, srcRow, 4);
  ASSERT_EQ(src->Unlock(), dd::DD_OK);
  ASSERT_EQ(dst->Lock(nullptr, &desc), dd::DD_OK);
  const uint8_t dstRow[4] = {9, 8, 8, 9};
  std::memcpy(desc.pixels, dstRow, 4);
  ASSERT_EQ(dst->Unlock(), dd::DD_OK);
  dd::ColorKey srcKey{2, 3};
  src->SetColorKey(dd::DDCKEY_SRCBLT, &srcKey);
  dd::ColorKey destKey{8, 8};
  dst->SetColorKey(dd::DDCKEY_DESTBLT, &destKey);
  if (c.bltFlags) {
    dd::BltFx fx;
    fx.srcColorKey = dd::ColorKey{4, 4};
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, c.bltFlags, &fx), dd::DD_OK);
  } else {
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, c.fastFlags), dd::DD_OK);
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, 0), c.expect[x]) << c.name << " x=" << x;
  src->Release();
  dst->Release();
}

// 16-bit pixels through a source key, unscaled, into part of a wider surface: the keyed range
// leaves the destination as it was, the rest lands where the rectangles put it.
TEST_F(DisplayTest, SixteenBitSourceKeyCopiesTheUnkeyedPixels) {
  dd::Surface* src = MakeOffscreen(6, 2, 16);
  dd::Surface* dst = MakeOffscreen(8, 2, 16);
  auto put = [](dd::Surface* s, std::initializer_list<uint16_t> row0) {
    dd::SurfaceDesc desc;
    ASSERT_EQ(s->Lock(nullptr, &desc), dd::DD_OK);
    for (int y = 0; y < 2; ++y) {
      uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.pixels) + y * desc.pitch);
      int x = 0;
      for (uint16_t v : row0) row[x++] = uint16_t(v + y);
    }
    ASSERT_EQ(s->Unlock(), dd::DD_OK);
  };
  put(src, {0x1000, 0x0500, 0x2000, 0x0501, 0x3000, 0x0502});
  put(dst, {0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000});
  dd::ColorKey key{0x0500, 0x05FF};
  src->SetColorKey(dd::DDCKEY_SRCBLT, &key);
  const dd::Rect from{1, 0, 5, 2};  // 0x0500 0x2000 0x0501 0x3000
  ASSERT_EQ(dst->BltFast(3, 0, src, &from, dd::DDBLTFAST_SRCCOLORKEY), dd::DD_OK);
  const uint16_t want[8] = {0x7000, 0x7000, 0x7000, 0x7000, 0x2000, 0x7000, 0x3000, 0x7000};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      uint16_t got;
      std::memcpy(&got, dst->Pixels() + y * dst->Pitch() + 2 * x, 2);
      EXPECT_EQ(got, uint16_t(want[x] + y)) << "x=" << x << " y=" << y;
    }
  src->Release();
  dst->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColorKeyTest,
    ::testing::Values(KeyCase{"none", 0, dd::DDBLTFAST_NOCOLORKEY, {1, 2, 3, 4}},
                      KeyCase{"fast source key", 0, dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT, {1, 8, 8, 4}},
                      KeyCase{"fast dest key", 0, dd::DDBLTFAST_DESTCOLORKEY, {9, 2, 3, 9}},
                      KeyCase{"blt source key", dd::DDBLT_KEYSRC, 0, {1, 8, 8, 4}},
                      KeyCase{"blt source override", dd::DDBLT_KEYSRCOVERRIDE, 0, {1, 2, 3, 9}},
                      KeyCase{"blt both keys", dd::DDBLT_KEYSRC | dd::DDBLT_KEYDEST, 0, {9, 8, 8, 9}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(DisplayTest, BlitsAreClippedToTheDestinationAndStepByThePitch) {
  dd::SetPitchPadding(12);
  dd::Surface* src = MakeOffscreen(8, 8);
  dd::Surface* dst = MakeOffscreen(10, 6);
  EXPECT_EQ(dst->Pitch(), 12 + 12);
  Fill(src, 5);
  Fill(dst, 1);
  // Hangs over the right and bottom edges and over the top-left corner.
  ASSERT_EQ(dst->BltFast(6, 3, src, nullptr, 0), dd::DD_OK);
  ASSERT_EQ(dst->BltFast(-6, -6, src, nullptr, 0), dd::DD_OK);
  EXPECT_EQ(At(dst, 5, 3), 1);
  EXPECT_EQ(At(dst, 6, 3), 5);
  EXPECT_EQ(At(dst, 9, 5), 5);
  EXPECT_EQ(At(dst, 1, 1), 5);
  EXPECT_EQ(At(dst, 2, 2), 1);
  // The padding bytes of each row are never written.
  for (int y = 0; y < 6; ++y)
    for (int x = 10; x < dst->Pitch(); ++x) EXPECT_EQ(dst->Pixels()[y * dst->Pitch() + x], 0);
  dd::Rect outside{0, 0, 9, 9};
  EXPECT_EQ(dst->BltFast(0, 0, src, &outside, 0), dd::DDERR_INVALIDRECT);
  src->Release();
  dst->Release();
}

TEST_F(DisplayTest, StretchedBlitTakesNearestPixels) {
  dd::Surface* src = MakeOffscreen(4, 2);
  dd::Surface* dst = MakeOffscreen(8, 1);
  dd::SurfaceDesc desc;
  ASSERT_EQ(src->Lock(nullptr, &desc), dd::DD_OK);
  uint8_t* p = static_cast<uint8_t*>(desc.pixels);
  for (int x = 0; x < 4; ++x) p[x] = static_cast<uint8_t>(10 + x), p[desc.pitch + x] = 99;
  ASSERT_EQ(src->Unlock(), dd::DD_OK);
  dd::Rect from{0, 0, 4, 1};
  ASSERT_EQ(dst->Blt(nullptr, src, &from, dd::DDBLT_WAIT, nullptr), dd::DD_OK);
  const uint8_t expect[8] = {10, 10, 11, 11, 12, 12, 13, 13};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(dst, x, 0), expect[x]);
  src->Release();
  dst->Release();
}

// Stretched and shrunk copies, keyed or not, of each pixel size, hanging over the destination's
// edges: each destination pixel inside takes the source pixel at its proportional position
// (rounded down), unless a key leaves it as it was.
struct StretchCase {
  const char* name;
  int bits;
  dd::Rect from, to;
  uint32_t flags;
};

class StretchTest : public DisplayTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(StretchTest, EachPixelTakesItsProportionalSourcePixel) {
  const StretchCase& c = GetParam();
  const int bytes = c.bits / 8;
  dd::Surface* src = MakeOffscreen(40, 30, c.bits);
  dd::Surface* dst = MakeOffscreen(50, 36, c.bits);
  const uint32_t mask = c.bits == 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1;
  auto value = [&](int x, int y, uint32_t seed) { return (uint32_t(x * 73 + y * 151) * 2654435761u + seed) & mask; };
  auto fill = [&](dd::Surface* s, uint32_t seed) {
    dd::SurfaceDesc desc;
    ASSERT_EQ(s->Lock(nullptr, &desc), dd::DD_OK);
    for (int y = 0; y < int(desc.height); ++y)
      for (int x = 0; x < int(desc.width); ++x) {
        const uint32_t v = value(x, y, seed);
        std::memcpy(static_cast<uint8_t*>(desc.pixels) + y * desc.pitch + x * bytes, &v, size_t(bytes));
      }
    ASSERT_EQ(s->Unlock(), dd::DD_OK);
  };
  fill(src, 1);
  fill(dst, 7);
  // Keys of a quarter of the values: the source's low range, the destination's high one.
  const dd::ColorKey srcKey{0, mask / 4}, dstKey{mask - mask / 4, mask};
  src->SetColorKey(dd::DDCKEY_SRCBLT, &srcKey);
  dst->SetColorKey(dd::DDCKEY_DESTBLT, &dstKey);
  ASSERT_EQ(dst->Blt(&c.to, src, &c.from, c.flags, nullptr), dd::DD_OK);
  auto inside = [](const dd::ColorKey& k, uint32_t v) { return v >= k.low && v <= k.high; };
  int wrong = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 50; ++x) {
      const uint32_t old = value(x, y, 7);
      uint32_t want = old;
      if (x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom) {
        const int sx = c.from.left + (x - c.to.left) * c.from.Width() / c.to.Width();
        const int sy = c.from.top + (y - c.to.top) * c.from.Height() / c.to.Height();
        const uint32_t v = value(sx, sy, 1);
        const bool skip = ((c.flags & dd::DDBLT_KEYSRC) && inside(srcKey, v)) ||
                          ((c.flags & dd::DDBLT_KEYDEST) && !inside(dstKey, old));
        if (!skip) want = v;
      }
      uint32_t got = 0;
      std::memcpy(&got, dst->Pixels() + y * dst->Pitch() + x * bytes, size_t(bytes));
      if (got != want && ++wrong <= 3) ADD_FAILURE() << "x=" << x << " y=" << y << " got " << got << " want " << want;
    }
  EXPECT_EQ(wrong, 0);
  src->Release();
  dst->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StretchTest,
    ::testing::Values(StretchCase{"grow8", 8, {3, 2, 20, 15}, {5, 4, 44, 33}, 0},
                      StretchCase{"grow16_source_key", 16, {3, 2, 20, 15}, {-6, -3, 41, 40}, dd::DDBLT_KEYSRC},
                      StretchCase{"shrink16_source_key", 16, {0, 0, 40, 30}, {10, 5, 33, 22}, dd::DDBLT_KEYSRC},
                      StretchCase{"unscaled16_source_key", 16, {4, 4, 36, 26}, {30, 20, 62, 42}, dd::DDBLT_KEYSRC},
                      StretchCase{"grow16_dest_key", 16, {1, 1, 12, 9}, {2, 3, 47, 30}, dd::DDBLT_KEYDEST},
                      StretchCase{"grow32_both_keys", 32, {5, 5, 25, 17}, {0, 0, 50, 36}, dd::DDBLT_KEYSRC | dd::DDBLT_KEYDEST},
                      StretchCase{"shrink32", 32, {0, 3, 40, 30}, {-4, 1, 27, 20}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawing in the background that takes every copy offered and counts its finishes.
int gFinishes = 0;
std::vector<dd::BackgroundCopy> gTaken;
void CountFinish() { ++gFinishes; }
bool TakeCopy(const dd::BackgroundCopy& c) {
  gTaken.push_back(c);
  return true;
}

// A blit into the target from another surface goes to the drawing; the source then finishes
// it when used, as the target does. A copy within the target, or with no drawing that takes
// copies, is done at once after the drawing is finished.
TEST_F(DisplayTest, BlitsIntoABackgroundTargetGoToItsDrawing) {
  dd::Surface* target = MakeOffscreen(8, 4);
  dd::Surface* picture = MakeOffscreen(4, 4);
  dd::Surface* other = MakeOffscreen(4, 4);
  Fill(picture, 6);
  Fill(target, 1);
  gFinishes = 0;
  gTaken.clear();
  dd::SetBackgroundDrawing(target, nullptr, &CountFinish, &TakeCopy);
  const dd::Rect to{2, 0, 6, 4};
  ASSERT_EQ(target->Blt(&to, picture, nullptr, 0, nullptr), dd::DD_OK);
  EXPECT_EQ(gFinishes, 0);
  ASSERT_EQ(gTaken.size(), 1u);
  EXPECT_EQ(gTaken[0].dstView.pixels, target->DrawingView().pixels);
  EXPECT_EQ(gTaken[0].clip.left, 2);
  dd::FinishBackgroundDrawing(other);  // neither drawn into nor from
  EXPECT_EQ(gFinishes, 0);
  dd::CopyRows(gTaken[0], 0, 2);  // what the drawing does with it, two rows at a time
  dd::CopyRows(gTaken[0], 2, 4);
  dd::SurfaceDesc desc;
  ASSERT_EQ(picture->Lock(nullptr, &desc), dd::DD_OK);  // the source finishes the drawing
  EXPECT_EQ(gFinishes, 1);
  picture->Unlock();
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(target, x, 3), x >= 2 && x < 6 ? 6 : 1) << x;
  // Within the target: finished first, then copied at once.
  dd::SetBackgroundDrawing(target, nullptr, &CountFinish, &TakeCopy);
  const dd::Rect left{0, 0, 2, 4};
  ASSERT_EQ(target->Blt(&left, target, &to, 0, nullptr), dd::DD_OK);
  EXPECT_EQ(gFinishes, 2);
  EXPECT_EQ(gTaken.size(), 1u);
  EXPECT_EQ(At(target, 0, 0), 6);
  // A drawing that takes no copies.
  dd::SetBackgroundDrawing(target, nullptr, &CountFinish);
  ASSERT_EQ(target->Blt(&left, other, nullptr, 0, nullptr), dd::DD_OK);
  EXPECT_EQ(gFinishes, 3);
  EXPECT_EQ(gTaken.size(), 1u);
  target->Release();
  picture->Release();
  other->Release();
}

// A drawing that knows its positions: `gDrawnTo` is how far it has drawn, and a wait draws up to
// the position waited for.
uint64_t gQueuedTo = 0, gDrawnTo = 0;
int gHandOvers = 0, gWaits = 0;
bool PositionDrawn(uint64_t position, bool wait) {
  if (wait) {
    ++gWaits;
    gDrawnTo = std::max(gDrawnTo, position);
  }
  return position <= gDrawnTo;
}
const dd::BackgroundPositions kFakePositions{[] { return gQueuedTo; }, [] { ++gHandOvers; }, &PositionDrawn};

// A flip of a frame drawn in the background goes on at once and shows the frame once it is
// drawn, as flipped; a flip, a use of the front or of a copy's source waits only for what came
// before it; the back buffer still finishes all of it.
TEST_F(DisplayTest, AFlipDoesNotWaitForTheFrameAndShowsItOnceDrawn) {
  dd::Surface* primary = MakeChain(16, 8);
  dd::Surface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &back), dd::DD_OK);
  dd::Surface* picture = MakeOffscreen(4, 4);
  Fill(picture, 6);
  dd::PaletteEntry entries[256] = {};
  entries[3] = {30, 0, 0, 0};
  entries[4] = {40, 0, 0, 0};
  dd::Palette* palette = nullptr;
  ASSERT_EQ(ddraw->CreatePalette(dd::DDPCAPS_8BIT, entries, &palette), dd::DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), dd::DD_OK);
  palette->Release();
  const uint64_t shownBefore = dd::LastPresented().count;
  gFinishes = gHandOvers = gWaits = 0;
  gQueuedTo = 10;
  gDrawnTo = 0;
  dd::SetBackgroundDrawing(back, nullptr, &CountFinish, &TakeCopy, &kFakePositions);
  auto draw = [&](uint8_t value) {  // what the device's workers write
    std::memset(back->DrawingPixels(), value, size_t(back->Pitch()) * back->Height());
  };
  draw(3);
  ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);
  EXPECT_EQ(gFinishes + gWaits, 0);
  EXPECT_EQ(gHandOvers, 1);
  EXPECT_TRUE(dd::FlipPending(primary));
  EXPECT_FALSE(dd::FlipPending(back));
  EXPECT_EQ(dd::LastPresented().count, shownBefore);
  // The next frame goes to the other pixels; the flipped one is shown once drawn.
  draw(4);
  gQueuedTo = 20;
  gDrawnTo = 9;
  dd::LookAtBackgroundDrawing();
  EXPECT_EQ(dd::LastPresented().count, shownBefore);
  gDrawnTo = 10;
  dd::LookAtBackgroundDrawing();
  EXPECT_FALSE(dd::FlipPending(primary));
  ASSERT_EQ(dd::LastPresented().count, shownBefore + 1);
  EXPECT_EQ(dd::LastPresented().argb[0], 0xFF1E0000u);
  dd::LookAtBackgroundDrawing();  // shown once
  EXPECT_EQ(dd::LastPresented().count, shownBefore + 1);
  // A flip while the last one is not drawn shows that one first, and defers its own.
  ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);  // frame 4, drawn up to 20
  gQueuedTo = 30;
  ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);  // frame 3 again, up to 30
  EXPECT_EQ(gWaits, 1);
  EXPECT_EQ(gDrawnTo, 20u);
  ASSERT_EQ(dd::LastPresented().count, shownBefore + 2);
  EXPECT_EQ(dd::LastPresented().argb[0], 0xFF280000u);
  // A copy's source waits for the copy only; reading the front waits for its frame.
  const dd::Rect to{0, 0, 4, 4};
  gQueuedTo = 35;
  ASSERT_EQ(back->Blt(&to, picture, nullptr, 0, nullptr), dd::DD_OK);
  gQueuedTo = 40;
  dd::SurfaceDesc desc;
  ASSERT_EQ(picture->Lock(nullptr, &desc), dd::DD_OK);
  picture->Unlock();
  EXPECT_EQ(gDrawnTo, 35u);
  EXPECT_EQ(At(primary, 0, 0), 3);
  EXPECT_EQ(gDrawnTo, 35u);
  ASSERT_EQ(dd::LastPresented().count, shownBefore + 3);
  EXPECT_EQ(gFinishes, 0);
  // The target finishes all of it, and a flip pending is shown with it.
  ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);
  ASSERT_EQ(back->Lock(nullptr, &desc), dd::DD_OK);
  back->Unlock();
  EXPECT_EQ(gFinishes, 1);
  EXPECT_EQ(dd::LastPresented().count, shownBefore + 4);
  EXPECT_FALSE(dd::FlipPending(primary));
  picture->Release();
  primary->Release();
}

TEST_F(DisplayTest, SixteenBitSurfacesFillAndCopyWholePixels) {
  dd::Surface* a = MakeOffscreen(3, 2, 16);
  dd::Surface* b = MakeOffscreen(3, 2, 16);
  Fill(a, 0xF81F);
  ASSERT_EQ(b->BltFast(1, 0, a, nullptr, 0), dd::DD_OK);
  const uint8_t* row = b->Pixels();
  EXPECT_EQ(row[0] | (row[1] << 8), 0);
  EXPECT_EQ(row[2] | (row[3] << 8), 0xF81F);
  EXPECT_EQ(row[4] | (row[5] << 8), 0xF81F);
  dd::Surface* eight = MakeOffscreen(3, 2, 8);
  EXPECT_EQ(b->BltFast(0, 0, eight, nullptr, 0), dd::DDERR_INVALIDPIXELFORMAT);
  a->Release();
  b->Release();
  eight->Release();
}

TEST_F(DisplayTest, LostSurfacesRefuseWorkUntilRestored) {
  dd::Surface* primary = MakeChain();
  dd::Surface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &back), dd::DD_OK);
  dd::Surface* picture = MakeOffscreen(4, 4);
  Fill(picture, 3);
  ddraw->LoseSurfaces();
  EXPECT_EQ(primary->IsLost(), dd::DDERR_SURFACELOST);
  EXPECT_EQ(back->BltFast(0, 0, picture, nullptr, 0), dd::DDERR_SURFACELOST);
  dd::SurfaceDesc desc;
  EXPECT_EQ(picture->Lock(nullptr, &desc), dd::DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(), dd::DDERR_SURFACELOST);
  ASSERT_EQ(primary->Restore(), dd::DD_OK);
  EXPECT_EQ(back->IsLost(), dd::DD_OK);  // restored with its primary
  ASSERT_EQ(picture->Restore(), dd::DD_OK);
  EXPECT_EQ(At(picture, 0, 0), 0);  // the contents must be drawn again
  EXPECT_EQ(back->BltFast(0, 0, picture, nullptr, 0), dd::DD_OK);
  // A mode change loses the primary; it can only come back in its own mode.
  ASSERT_EQ(ddraw->SetDisplayMode(32, 32, 8), dd::DD_OK);
  EXPECT_EQ(primary->IsLost(), dd::DDERR_SURFACELOST);
  EXPECT_EQ(picture->IsLost(), dd::DD_OK);  // system memory survives
  EXPECT_EQ(primary->Restore(), dd::DDERR_WRONGMODE);
  ASSERT_EQ(ddraw->SetDisplayMode(64, 48, 8), dd::DD_OK);
  EXPECT_EQ(primary->Restore(), dd::DD_OK);
  picture->Release();
  primary->Release();
}

TEST_F(DisplayTest, InjectedFailuresAnswerTheNextCalls) {
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_WIDTH | dd::DDSD_HEIGHT;
  desc.width = desc.height = 4;
  dd::FailNext(dd::FailPoint::CreateSurface, 2, dd::DDERR_OUTOFVIDEOMEMORY);
  dd::Surface* s = nullptr;
  EXPECT_EQ(ddraw->CreateSurface(desc, &s), dd::DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(ddraw->CreateSurface(desc, &s), dd::DDERR_OUTOFVIDEOMEMORY);
  ASSERT_EQ(ddraw->CreateSurface(desc, &s), dd::DD_OK);
  dd::FailNext(dd::FailPoint::SetDisplayMode);
  EXPECT_EQ(ddraw->SetDisplayMode(320, 240, 8), dd::DDERR_GENERIC);
  EXPECT_EQ(ddraw->SetDisplayMode(320, 240, 8), dd::DD_OK);
  EXPECT_EQ(ddraw->SetDisplayMode(320, 240, 24), dd::DDERR_INVALIDMODE);
  dd::FailNext(dd::FailPoint::Lock, 1, dd::DDERR_WASSTILLDRAWING);
  EXPECT_EQ(s->Lock(nullptr, &desc), dd::DDERR_WASSTILLDRAWING);
  s->Release();
}

TEST_F(DisplayTest, LockedSurfacesAreBusy) {
  dd::Surface* s = MakeOffscreen(8, 8);
  dd::Surface* t = MakeOffscreen(8, 8);
  dd::SurfaceDesc desc;
  dd::Rect part{2, 3, 4, 5};
  ASSERT_EQ(s->Lock(&part, &desc), dd::DD_OK);
  EXPECT_EQ(static_cast<uint8_t*>(desc.pixels) - s->Pixels(), 3 * s->Pitch() + 2);
  EXPECT_EQ(s->Lock(nullptr, &desc), dd::DDERR_SURFACEBUSY);
  EXPECT_EQ(t->BltFast(0, 0, s, nullptr, 0), dd::DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(), dd::DD_OK);
  EXPECT_EQ(s->Unlock(), dd::DDERR_NOTLOCKED);
  dd::Rect bad{0, 0, 9, 2};
  EXPECT_EQ(s->Lock(&bad, &desc), dd::DDERR_INVALIDRECT);
  s->Release();
  t->Release();
}

TEST_F(DisplayTest, ReleasingTheDisplayLosesItsSurfacesAndFreesTheScreen) {
  dd::Surface* primary = MakeChain();
  dd::Surface* picture = MakeOffscreen(4, 4);
  EXPECT_TRUE(dd::ScreenAcquired());
  dd::DirectDraw* second = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&second), dd::DD_OK);
  EXPECT_EQ(second->SetCooperativeLevel(&gWindow, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE),
            dd::DDERR_NOEXCLUSIVEMODE);
  ddraw->Release();
  ddraw = nullptr;
  EXPECT_FALSE(dd::ScreenAcquired());
  EXPECT_EQ(picture->IsLost(), dd::DDERR_SURFACELOST);
  EXPECT_EQ(picture->Restore(), dd::DDERR_INVALIDOBJECT);
  picture->Release();
  primary->Release();
  EXPECT_EQ(second->SetCooperativeLevel(&gWindow, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE), dd::DD_OK);
  ddraw = second;
}

TEST(Palette, ColourMatchingAndTheDefaultCube) {
  dd::PaletteEntry cube[256];
  dd::DefaultPalette332(cube);
  EXPECT_EQ(cube[0xFF].red, 255);
  EXPECT_EQ(cube[0xFF].green, 255);
  EXPECT_EQ(cube[0xFF].blue, 255);
  EXPECT_EQ(cube[0x25].red, 1 * 255 / 7);
  EXPECT_EQ(cube[0x25].green, 1 * 255 / 7);
  EXPECT_EQ(cube[0x25].blue, 85);
  EXPECT_EQ(dd::NearestPaletteIndex(cube, 250, 250, 250), 0xFF);
  EXPECT_EQ(dd::NearestPaletteIndex(cube, 0, 0, 0), 0);
  uint8_t r, g, b;
  dd::FromRgb565(dd::ToRgb565(255, 128, 8), &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 130);
  EXPECT_EQ(b, 8);
}

}  // namespace
