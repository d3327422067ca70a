// The 2D primitives into the locked 8-bit frame, and what the back-end tells the rest of the
// game (default view distance, texture records without flag words).

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "render/backend.h"
#include "render/backend_effects.h"
#include "render/soft/scan_tables.h"
#include "render/sprite3d.h"
#include "ui/hud_art.h"
#include "ui/hud_draw.h"
#include "ui/hud_detail_services.h"

namespace {

class SoftScanDraw2D : public ::testing::Test {
 protected:
  void SetUp() override {
    gResolutionMode = 0;  // 320 × 240
    frame.assign(320 * 240, 0);
    gLockedPixels = frame.data();
    gLockedPitch = 320;
    gLockedWidth = 320;
    gLockedHeight = 240;
    SetClipRect(0, 0, 320, 240);
  }
  void TearDown() override {
    gLockedPixels = nullptr;
    gLockedPitch = gLockedWidth = gLockedHeight = 0;
  }
  std::set<std::pair<int, int>> Written(uint8_t colour) const {
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < 320 * 240; ++i)
      if (frame[i] == colour) out.insert({i % 320, i / 320});
    return out;
  }
  std::vector<uint8_t> frame;
};

using Pixels = std::set<std::pair<int, int>>;

TEST_F(SoftScanDraw2D, PointsInsideTheClipRectangleOnly) {
  SetClipRect(10, 20, 100, 200);
  Draw2DPoint(10, 20, 5);
  Draw2DPoint(100, 50, 5);
  Draw2DPoint(50, 200, 5);
  Draw2DPoint(-1, -1, 5);
  EXPECT_EQ(Written(5), (Pixels{{10, 20}}));
}

// A blit is a textured quad: the image's first row (a level's images lie top row first) at the
// top, scaled, index 254 left out when colour-keyed, cut with its coordinates at the clip.
TEST_F(SoftScanDraw2D, BlitsScaleTheImageTopRowFirstAndKeyOutIndex254) {
  ASSERT_EQ(InitScanTables(), 1);  // made at the 3D start
  ASSERT_EQ(BuildColourKeyTable(), 1);
  std::vector<uint8_t> texels = {1, 2, 3, 254, 5, 6, 7, 8};
  ImageRecord image{4, 2, 4, texels.data()};
  const int src[4] = {0, 0, 4, 2}, dst[4] = {10, 10, 18, 14};
  BlitBitmap(src, dst, &image, 1.0f, 1);
  const std::pair<std::pair<int, int>, int> keyed[] = {{{10, 10}, 1}, {{11, 11}, 1}, {{12, 10}, 2}, {{15, 11}, 3}, {{16, 10}, 0}, {{17, 11}, 0}, {{10, 12}, 5}, {{17, 13}, 8}, {{18, 12}, 0}, {{12, 14}, 0}, {{9, 10}, 0}, {{12, 9}, 0}};
  for (const auto& [at, colour] : keyed) EXPECT_EQ(frame[at.second * 320 + at.first], colour) << at.first << "," << at.second;
  // Opaque, and cut at a clip edge that runs through the image's second column.
  frame.assign(320 * 240, 0);
  SetClipRect(13, 0, 320, 240);
  BlitBitmap(src, dst, &image, 1.0f, 0);
  EXPECT_EQ(frame[10 * 320 + 12], 0);
  EXPECT_EQ(frame[10 * 320 + 13], 2);
  EXPECT_EQ(frame[10 * 320 + 16], 254);
  EXPECT_EQ(frame[13 * 320 + 13], 6);
  FreeScanTables();
}

// The head-up display hands its health bar over as the other back-ends take it (1/z in the
// third float, shade 0 in the fourth, perspective flag): the bar shows its picture's columns
// left to right, and a partial bar the picture's right part over the bar's right part.
TEST_F(SoftScanDraw2D, TheHealthBarShowsItsPictureAcrossTheBar) {
  ASSERT_EQ(InitScanTables(), 1);
  ASSERT_EQ(BuildColourKeyTable(), 1);  // the sprite's texels are colour-keyed
  std::vector<uint8_t> texels = {11, 12, 13, 14, 11, 12, 13, 14};
  Sprite3D bar;
  bar.SetSize(4, 2, 16.0f);
  bar.SetTexture(reinterpret_cast<TexRecord*>(texels.data()));
  GetHudArt().healthBar = &bar;
  struct Case {
    float fraction;
    std::vector<std::pair<int, int>> columns;  // x, colour on the bar's middle row
  };
  const Case cases[] = {
      {1.0f, {{19, 0}, {21, 11}, {38, 11}, {41, 12}, {58, 12}, {61, 13}, {78, 13}, {81, 14}, {99, 14}, {101, 0}}},
      {0.5f, {{58, 0}, {61, 13}, {78, 13}, {81, 14}, {99, 14}}},
  };
  for (const Case& c : cases) {
    frame.assign(320 * 240, 0);
    DrawHealthBar(HudRect{20, 100, 100, 109}, c.fraction);
    for (const auto& [x, colour] : c.columns) EXPECT_EQ(frame[104 * 320 + x], colour) << c.fraction << " at x " << x;
  }
  GetHudArt().healthBar = nullptr;
  FreeScanTables();
}

TEST_F(SoftScanDraw2D, LinesCoverBothEndsAlongTheMajorAxis) {
  Draw2DLine(5, 5, 5, 5, 7);
  EXPECT_EQ(Written(7), (Pixels{{5, 5}}));
  Draw2DLine(0, 0, 4, 2, 8);
  EXPECT_EQ(Written(8), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  Draw2DLine(30, 10, 30, 14, 9);
  EXPECT_EQ(Written(9), (Pixels{{30, 10}, {30, 11}, {30, 12}, {30, 13}, {30, 14}}));
  Draw2DDottedLine(0, 50, 6, 50, 10);
  EXPECT_EQ(Written(10), (Pixels{{0, 50}, {2, 50}, {4, 50}, {6, 50}}));
  // Clipped to the frame, wholly outside: nothing.
  Draw2DLine(-50, 300, 400, 300, 11);
  EXPECT_TRUE(Written(11).empty());
}

TEST_F(SoftScanDraw2D, AFrameClippedAtTheRightTakesItsSideWhereTheTopWasCut) {
  SetClipRect(0, 0, 100, 100);
  Draw2DFrame(50, 10, 150, 40, 12);
  const Pixels drawn = Written(12);
  EXPECT_TRUE(drawn.count({50, 10}));
  EXPECT_TRUE(drawn.count({99, 10}));
  EXPECT_TRUE(drawn.count({99, 25}));  // the right side at the clipped column
  EXPECT_TRUE(drawn.count({50, 25}));
  EXPECT_TRUE(drawn.count({75, 40}));
  for (const auto& p : drawn) EXPECT_LT(p.first, 100);
}

TEST_F(SoftScanDraw2D, BoxesFillUpToTheirRightAndBottom) {
  Draw2DBox(0, 0, 320, 3, 13);  // a letterbox bar
  EXPECT_EQ(Written(13).size(), 320u * 3u);
  Draw2DBox(-10, 230, 5, 400, 14);
  EXPECT_EQ(Written(14).size(), 5u * 10u);
  gLockedPixels = nullptr;  // not locked: nothing
  Draw2DBox(0, 100, 10, 110, 15);
  Draw2DLine(0, 100, 10, 110, 15);
  gLockedPixels = frame.data();
  EXPECT_TRUE(Written(15).empty());
}

TEST(SoftScanBackend, DefaultViewDistanceAndTextureRecords) {
  InstallHudDetailServices();  // the back-end's view distance, as at start-up
  ResetDetailSettings();
  EXPECT_EQ(*GetViewDistance(), 17000);
  EXPECT_EQ(GetDetailOption(5), 17000);
  EXPECT_EQ(g3DResolutionLimit, 2);
  // A texture record here is the texels: flag bits are never ORed into them.
  uint8_t texels[4] = {1, 2, 3, 4};
  OrTextureFlags(reinterpret_cast<TexRecord*>(texels), kTexNoDepthWrites | kTexDepthBias);
  EXPECT_EQ(texels[0], 1);
}

}  // namespace
