// The 2D primitives over the 3D frame and the bitmap blit in 32 x 32 tiles.

#include "app/display/draw8.h"
#include "backend_fixture.h"

namespace glide_backend_test {
namespace {

class Draw2DTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    SetClipRect(0, 0, 640, 480);
    InitBlitTexture();
    ClearFrame(0);
    background = Pixel(0, 0);
  }
  Rgb background{};
};

TEST_F(Draw2DTest, AFrameStartsOnePixelIn) {
  Draw2DFrame(10, 10, 20, 20, kWhite);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(Pixel(10, y), background) << y;
  EXPECT_EQ(Pixel(11, 15), (Rgb{255, 255, 255}));  // the left edge, column 11
  EXPECT_EQ(Pixel(20, 15), (Rgb{255, 255, 255}));  // the right edge
  EXPECT_EQ(Pixel(15, 20), (Rgb{255, 255, 255}));  // the bottom edge
}

TEST_F(Draw2DTest, ALineWhollyOutsideTheClipChangesNothing) {
  SetClipRect(100, 100, 200, 200);
  Record();
  Draw2DLine(0, 0, 50, 50, kWhite);
  Draw2DLine(300, 120, 400, 130, kWhite);
  EXPECT_TRUE(glide::RecordedCalls().empty());
  Draw2DLine(50, 150, 300, 150, kWhite);  // clipped to the rectangle
  glide::StopRecording();
  EXPECT_EQ(Pixel(99, 150), background);
  EXPECT_EQ(Pixel(100, 150), (Rgb{255, 255, 255}));
  EXPECT_EQ(Pixel(200, 150), background);
}

TEST_F(Draw2DTest, BoxesAndPointsInPaletteColours) {
  Draw2DBox(5, 6, 9, 8, kBlue);
  EXPECT_EQ(Pixel(5, 6), (Rgb{0, 0, 255}));
  EXPECT_EQ(Pixel(8, 7), (Rgb{0, 0, 255}));
  EXPECT_EQ(Pixel(9, 7), background);
  EXPECT_EQ(Pixel(6, 8), background);
  Draw2DPoint(30, 40, kGreen);
  EXPECT_EQ(Pixel(30, 40), (Rgb{0, 255, 0}));
  EXPECT_EQ(Pixel(30, 41), background);
  EXPECT_EQ(Pixel(31, 40), background);
}

TEST_F(Draw2DTest, ABitmapIsBlittedInTilesPixelForPixel) {
  constexpr int kSide = 40;
  std::vector<uint8_t> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = uint8_t((x * 5 + y * 3) % 200);
  ImageRecord image{kSide, kSide, kSide, pixels.data()};
  const int src[4] = {0, 0, kSide, kSide}, dst[4] = {100, 100, 100 + kSide, 100 + kSide};
  Record();
  BlitBitmap(src, dst, &image, 0.5f, 0);
  glide::StopRecording();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int v = (x * 5 + y * 3) % 200;
      const Rgb want = FromPixel(uint16_t((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3)));
      ASSERT_EQ(Pixel(100 + x, 100 + y), want) << x << "," << y;
    }
  EXPECT_EQ(Pixel(99, 100), background);
  EXPECT_EQ(Pixel(140, 120), background);
  // A full tile, a tile of 8 columns (coordinates 0 to 64 across), and a band of 8 rows under
  // both: four quads.
  std::vector<double> widest;
  for (const glide::RecordedCall& c : glide::RecordedCalls())
    if (c.name == "grDrawTriangle") widest.push_back(c.args[15 + 9] / c.args[15 + 8]);  // b's s/w over 1/w
  ASSERT_EQ(widest.size(), 8u);
  EXPECT_EQ(widest[0], 256.0);
  EXPECT_EQ(widest[2], 64.0);
  EXPECT_EQ(widest[4], 256.0);
  EXPECT_EQ(widest[6], 64.0);
}

TEST_F(Draw2DTest, ABlitScalesAndKeysOutTheTransparentIndex) {
  std::vector<uint8_t> pixels(16 * 16, 100);
  pixels[0] = kMagenta;
  ImageRecord image{16, 16, 16, pixels.data()};
  const int src[4] = {0, 0, 16, 16}, dst[4] = {0, 0, 64, 64};
  BlitBitmap(src, dst, &image, 0.5f, 1);
  EXPECT_EQ(Pixel(1, 1), background);  // the transparent texel, four times as large
  EXPECT_EQ(Pixel(5, 5).r, 99);
  EXPECT_EQ(Pixel(63, 63).r, 99);
  EXPECT_EQ(Pixel(64, 64), background);
  // A source rectangle beyond the picture reads nothing outside it.
  const int wide[4] = {8, 8, 40, 40};
  BlitBitmap(wide, dst, &image, 0.5f, 1);
}

}  // namespace
}  // namespace glide_backend_test
