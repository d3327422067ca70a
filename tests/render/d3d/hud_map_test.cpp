// The HUD's topographic map on a colour-keyed display surface: the shades of the picture's
// values, the key, the formats, the keyed blit into the back buffer, and the load through the
// HUD with its failures.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/files/image_tga.h"
#include "d3d_backend_fixture.h"
#include "ui/overhead_map.h"
#include "world/level_state.h"

namespace d3d_backend_test {
namespace {

class D3dBackendHudMap : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    ASSERT_EQ(Open3DDisplay(1), 1);
  }
  void TearDown() override {
    FreeTopoMap();
    FreeHudTopoMap();
    D3dBackendTest::TearDown();
  }
  static uint16_t MapPixel(int x, int y) {
    dd::Surface* s = HudTopoMapSurface();
    uint16_t v;
    std::memcpy(&v, s->Pixels() + y * s->Pitch() + 2 * x, 2);
    return v;
  }
  // The level's picture as the game writes its 8-bit pictures (bottom row first).
  static void WriteTopo(const char* name, int w, int h, const std::vector<uint8_t>& bottomRowFirst) {
    ::mkdir("grids", 0755);
    ::mkdir("grids/gohs", 0755);
    const std::vector<uint8_t> palette(1024, 0);
    ASSERT_EQ(WriteTgaWithPalette(w, h, bottomRowFirst.data(), palette.data(),
                                  (std::string("grids\\gohs\\") + name).c_str()),
              1);
  }
};

struct ShadeCase {
  int value, index;
};
constexpr ShadeCase kShades[] = {{0, 254}, {32, 254}, {33, 211}, {39, 211}, {40, 212}, {255, 238}};

TEST_F(D3dBackendHudMap, ValuesAbove32AreShadedUpFromTheMapColourAndTheRestIsTheKey) {
  std::vector<uint8_t> picture;
  for (const ShadeCase& c : kShades) picture.push_back(uint8_t(c.value));
  ASSERT_EQ(LoadHudTopoMap(picture.data(), int(picture.size()), 1, 211), 1);
  ASSERT_NE(HudTopoMapSurface(), nullptr);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    EXPECT_EQ(HudTopoMapIndex(kShades[i].value, 211), kShades[i].index) << kShades[i].value;
    EXPECT_EQ(MapPixel(int(i), 0), As565(PaletteArgb(kShades[i].index))) << kShades[i].value;
  }
  dd::ColorKey key;
  ASSERT_EQ(HudTopoMapSurface()->GetColorKey(dd::DDCKEY_SRCBLT, &key), dd::DD_OK);
  EXPECT_EQ(key.low, As565(PaletteArgb(254)));
  EXPECT_EQ(key.high, key.low);
}

TEST_F(D3dBackendHudMap, EachSurfaceDepthGetsItsOwnPixel) {
  const uint32_t argb = PaletteArgb(212);
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  os::PixelFormat eight;
  eight.bitCount = 8;
  EXPECT_EQ(HudTopoMapPixel(212, eight), 212u);
  EXPECT_EQ(HudTopoMapPixel(212, os::PixelFormatRgb565()), As565(argb));
  EXPECT_EQ(HudTopoMapPixel(212, os::PixelFormatRgb555()), (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
  os::PixelFormat full;
  full.bitCount = 32;
  full.redMask = 0xFF0000;
  full.greenMask = 0xFF00;
  full.blueMask = 0xFF;
  EXPECT_EQ(HudTopoMapPixel(212, full), argb & 0xFFFFFF);
}

TEST_F(D3dBackendHudMap, TheBlitScalesTheMapAndLeavesKeyedPixelsOut) {
  // Two rows of four: land (40) on the left half, nothing (32) on the right.
  const std::vector<uint8_t> picture = {40, 40, 32, 32, 40, 40, 32, 32};
  ASSERT_EQ(LoadHudTopoMap(picture.data(), 4, 2, 211), 1);
  ClearFrame(0);
  const int src[4] = {0, 0, 4, 2}, dst[4] = {100, 100, 108, 104};
  DrawHudTopoMap(src, dst);
  EXPECT_EQ(Back(100, 100), As565(PaletteArgb(212)));
  EXPECT_EQ(Back(103, 103), As565(PaletteArgb(212)));
  EXPECT_EQ(Back(105, 101), As565(FogArgb()));  // keyed: the frame shows through
  EXPECT_EQ(Back(99, 100), As565(FogArgb()));
  EXPECT_EQ(Back(100, 104), As565(FogArgb()));
  // A window of the map (the radar's): only its pixels, stretched over the destination.
  const int window[4] = {1, 0, 3, 1}, panel[4] = {200, 200, 204, 202};
  DrawHudTopoMap(window, panel);
  EXPECT_EQ(Back(201, 201), As565(PaletteArgb(212)));
  EXPECT_EQ(Back(203, 201), As565(FogArgb()));
  FreeHudTopoMap();
  EXPECT_EQ(HudTopoMapSurface(), nullptr);
  DrawHudTopoMap(src, dst);  // no surface: nothing, no fault
}

TEST_F(D3dBackendHudMap, TheHudKeepsItsMapOnTheSurfaceOrHasNone) {
  std::snprintf(gLevelName, sizeof gLevelName, "%s", "hudtest.lfl");
  WriteTopo("hudtest_TOPO.tga", 2, 2, {32, 33, 39, 40});
  ASSERT_EQ(LoadTopoMap(), 1);
  EXPECT_TRUE(GetTopoMap().onBackendSurface);
  ASSERT_NE(HudTopoMapSurface(), nullptr);
  // Flipped: the file's last row is the map's top row.
  EXPECT_EQ(MapPixel(0, 0), As565(PaletteArgb(211)));
  EXPECT_EQ(MapPixel(1, 0), As565(PaletteArgb(212)));
  EXPECT_EQ(MapPixel(0, 1), As565(PaletteArgb(254)));
  FreeTopoMap();
  EXPECT_EQ(HudTopoMapSurface(), nullptr);
  // A surface that cannot be made or locked leaves the HUD without map.
  for (dd::FailPoint point : {dd::FailPoint::CreateSurface, dd::FailPoint::Lock}) {
    dd::FailNext(point);
    EXPECT_EQ(LoadTopoMap(), 0);
    EXPECT_EQ(GetTopoMap().pixels, nullptr);
    EXPECT_EQ(HudTopoMapSurface(), nullptr);
    dd::ClearFailures();
  }
}

}  // namespace
}  // namespace d3d_backend_test
