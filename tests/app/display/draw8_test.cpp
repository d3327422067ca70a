#include <gtest/gtest.h>

#include <vector>

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"

namespace {

// A stand-in for the locked back buffer: width × height pixels with `pad` bytes of padding
// at the end of every row, and guard bytes around the whole block.
class Draw8Test : public ::testing::Test {
 protected:
  static constexpr int kGuard = 64;
  void Use(int width, int height, int pad) {
    w = width;
    h = height;
    pitch = width + pad;
    block.assign(static_cast<size_t>(pitch) * height + 2 * kGuard, 0xEE);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) block[kGuard + y * pitch + x] = 0;
    gLockedPixels = block.data() + kGuard;
    gLockedPitch = pitch;
    gLockedWidth = width;
    gLockedHeight = height;
  }
  void SetUp() override {
    gResolutionMode = 1;
    SetClipRect(0, 0, 640, 480);
    Use(640, 480, 0);
  }
  void TearDown() override {
    gLockedPixels = nullptr;
    gLockedPitch = gLockedWidth = gLockedHeight = 0;
    SetPointDrawer(nullptr);
  }
  uint8_t At(int x, int y) const { return block[kGuard + y * pitch + x]; }
  int Count(uint8_t v) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == v;
    return n;
  }
  // Padding and guard bytes are never touched.
  void ExpectOnlyPixelsWritten() const {
    for (int i = 0; i < kGuard; ++i) {
      EXPECT_EQ(block[i], 0xEE);
      EXPECT_EQ(block[block.size() - 1 - i], 0xEE);
    }
    for (int y = 0; y < h; ++y)
      for (int x = w; x < pitch; ++x) EXPECT_EQ(block[kGuard + y * pitch + x], 0xEE) << x << "," << y;
  }
  std::vector<uint8_t> block;
  int w = 0, h = 0, pitch = 0;
};

TEST_F(Draw8Test, ClipRectangleIsClampedToTheMode) {
  SetClipRect(-5, -5, 10000, 10000);
  EXPECT_EQ(gClipRect.left, 0);
  EXPECT_EQ(gClipRect.top, 0);
  EXPECT_EQ(gClipRect.right, 640);
  EXPECT_EQ(gClipRect.bottom, 480);
  gResolutionMode = 0;
  SetClipRect(10, 20, 10000, 10000);
  EXPECT_EQ(gClipRect.right, 320);
  EXPECT_EQ(gClipRect.bottom, 240);
}

TEST_F(Draw8Test, OnlyOneClipRectangleIsSaved) {
  SetClipRect(1, 2, 3, 4);
  PushFullScreenClip();
  EXPECT_EQ(gClipRect.right, 640);
  SetClipRect(5, 6, 7, 8);
  PushFullScreenClip();  // forgets (1, 2, 3, 4)
  PopClipRect();
  EXPECT_EQ(gClipRect.left, 5);
  EXPECT_EQ(gClipRect.bottom, 8);
}

struct LineCase {
  int x0, y0, x1, y1;
  bool inside;
  int ex0, ey0, ex1, ey1;
};

TEST_F(Draw8Test, ClipLineCases) {
  SetClipRect(0, 0, 100, 50);
  const LineCase cases[] = {
      {-10, 5, 10, 5, true, 0, 5, 10, 5},        // enters through the left edge
      {10, -3, 90, -3, false, 0, 0, 0, 0},       // wholly above
      {5, 5, 20, 30, true, 5, 5, 20, 30},        // wholly inside: unchanged
      {50, 10, 150, 10, true, 50, 10, 99, 10},   // leaves through the right edge (right − 1)
      {-10, -10, 110, 110, true, 0, 0, 49, 49},  // a diagonal through two corners
      {-5, 60, 120, 70, false, 0, 0, 0, 0},      // below, spanning the whole width
      {200, 10, 200, 20, false, 0, 0, 0, 0},     // vertical, right of the rectangle
  };
  for (const LineCase& c : cases) {
    int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    ASSERT_EQ(ClipLine(x0, y0, x1, y1), c.inside) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
    if (!c.inside) continue;
    EXPECT_EQ(x0, c.ex0);
    EXPECT_EQ(y0, c.ey0);
    EXPECT_EQ(x1, c.ex1);
    EXPECT_EQ(y1, c.ey1);
  }
}

TEST_F(Draw8Test, FillingOnePixelRectangleSetsOnePixel) {
  FillScreenRect(10, 10, 10, 10, 7);
  EXPECT_EQ(Count(7), 1);
  EXPECT_EQ(At(10, 10), 7);
  FillScreenRect(10, 12, 12, 11, 8);  // bottom above top: nothing
  EXPECT_EQ(Count(8), 0);
}

TEST_F(Draw8Test, RunsFollowTheirInclusiveAndExclusiveEnds) {
  DrawHLine(3, 6, 2, 5);
  EXPECT_EQ(Count(5), 4);
  EXPECT_EQ(At(6, 2), 5);
  DrawVLine(1, 4, 8, 6);
  EXPECT_EQ(Count(6), 4);
  EXPECT_EQ(At(1, 7), 6);
  EXPECT_EQ(At(1, 8), 0);
}

TEST_F(Draw8Test, MultiRowDrawingStepsByThePitchAndStaysInside) {
  Use(20, 10, 12);
  FillScreenRect(-5, -5, 30, 30, 3);  // far over every edge
  EXPECT_EQ(Count(3), 20 * 10);
  DrawVLine(19, -100, 100, 4);
  EXPECT_EQ(Count(4), 10);
  DrawHLine(-1000, 1000, 9, 5);
  DrawHLine(0, 5, 10, 5);  // below the surface
  EXPECT_EQ(Count(5), 20);
  std::vector<uint8_t> image(8 * 8, 9);
  SetClipRect(0, 0, 640, 480);  // the clip is larger than this surface
  ImageRecord record{8, 8, 8, image.data()};
  DrawScaledBitmap(-10, -10, 100, 100, &record);
  EXPECT_EQ(Count(9), 20 * 10);
  ExpectOnlyPixelsWritten();
}

TEST_F(Draw8Test, RectOutlineIsClipped) {
  SetClipRect(0, 0, 50, 40);
  DrawRectOutline(RectOutline{10, 10, 20, 15, 2});
  // top and bottom runs of 11, right and left columns of rows 10 … 14
  EXPECT_EQ(Count(2), 11 + 11 + 5 + 5 - 2);
  EXPECT_EQ(At(20, 14), 2);
  EXPECT_EQ(At(10, 15), 2);
  DrawRectOutline(RectOutline{40, 30, 70, 60, 3});  // hangs over the right and bottom
  EXPECT_EQ(At(49, 30), 3);
  EXPECT_EQ(At(49, 39), 3);
  EXPECT_EQ(At(40, 39), 3);
  for (int y = 0; y < 480; ++y)
    for (int x = 50; x < 640; ++x) ASSERT_NE(At(x, y), 3);
}

TEST_F(Draw8Test, ScaledBitmapTakesEverySecondRowAndColumn) {
  // 64 × 64 image, stored bottom row first; pixel value encodes (column, row from the top).
  std::vector<uint8_t> image(64 * 64);
  for (int stored = 0; stored < 64; ++stored)
    for (int x = 0; x < 64; ++x) image[stored * 64 + x] = static_cast<uint8_t>(((63 - stored) & 15) * 16 + (x & 15));
  ImageRecord record{64, 64, 64, image.data()};
  DrawScaledBitmap(0, 0, 31, 31, &record);
  // Target column i takes image column 2i; the top target row takes stored row 62 (top row 1).
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int stored = 62 - 2 * y;
      ASSERT_EQ(At(x, y), image[stored * 64 + 2 * x]) << x << "," << y;
    }
  EXPECT_EQ(At(32, 0), 0);
  EXPECT_EQ(At(0, 32), 0);
}

TEST_F(Draw8Test, ScaledBitmapIsSqueezedIntoTheClipRectangle) {
  SetClipRect(0, 0, 10, 10);
  std::vector<uint8_t> image(4 * 4, 1);
  ImageRecord record{4, 4, 4, image.data()};
  DrawScaledBitmap(-10, -10, 19, 19, &record);
  EXPECT_EQ(Count(1), 100);
  DrawScaledBitmap(10, 0, 30, 5, &record);  // right of the clip: nothing
  EXPECT_EQ(Count(1), 100);
}

TEST_F(Draw8Test, CursorUsesTheShadesOfThePalette) {
  DrawMouseCursor(100, 50, 0.0f);
  int drawn = 0;
  for (int r = 0; r < kCursorSize; ++r)
    for (int c = 0; c < kCursorSize; ++c) {
      const uint8_t v = kCursorShape[r][c];
      EXPECT_EQ(At(100 + c, 50 + r), v ? 160 + v : 0);
      drawn += v != 0;
    }
  EXPECT_EQ(drawn, Count(161) + Count(162) + Count(163) + Count(164) + Count(165) + Count(166) +
                       Count(167) + Count(168));
  EXPECT_EQ(At(102, 50), 167);  // the tip: shade 7
  // At the corner of the screen the cursor is cut, not wrapped.
  DrawMouseCursor(630, 470, 0.0f);
  EXPECT_EQ(At(632, 470), 167);
  ExpectOnlyPixelsWritten();
}

TEST_F(Draw8Test, NothingIsDrawnWithoutALockedBuffer) {
  gLockedPixels = nullptr;
  FillScreenRect(0, 0, 10, 10, 1);
  DrawHLine(0, 10, 0, 1);
  DrawMouseCursor(0, 0, 0.0f);
  gLockedPixels = block.data() + kGuard;
  EXPECT_EQ(Count(1), 0);
}

}  // namespace
