// The Glide device, display and frame: the board choice, the 3D display taken from the 2D
// layer and given back, the fixed render state, palettes, clears and the screenshot.

#include <sys/stat.h>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "backend_fixture.h"
#include "platform/display/failures.h"

namespace glide_backend_test {
namespace {

GrHwConfiguration Boards(std::initializer_list<GrSstConfig_t> boards) {
  GrHwConfiguration hw{};
  for (const GrSstConfig_t& b : boards) hw.SSTs[hw.num_sst++] = b;
  return hw;
}

GrSstConfig_t Voodoo(int type, int fbRam, int tmus, int sli, int fbiRev = 0) {
  GrSstConfig_t b{};
  b.type = type;
  b.VoodooConfig.fbRam = fbRam;
  b.VoodooConfig.fbiRev = fbiRev;
  b.VoodooConfig.nTexelfx = tmus;
  b.VoodooConfig.sliDetect = sli;
  b.VoodooConfig.tmuConfig[0].tmuRam = 2;
  b.VoodooConfig.tmuConfig[1].tmuRam = tmus > 1 ? 2 : 0;
  return b;
}

GrSstConfig_t Sst96(int fbRam) {
  GrSstConfig_t b{};
  b.type = GR_SSTTYPE_SST96;
  b.SST96Config.fbRam = fbRam;
  b.SST96Config.nTexelfx = 1;
  return b;
}

GrSstConfig_t At3d() {
  GrSstConfig_t b{};
  b.type = GR_SSTTYPE_AT3D;
  return b;
}

TEST(BoardChoice, TheBoardAndItsLimits) {
  struct Case {
    const char* what;
    GrHwConfiguration hw;
    int result, twoTmus, limit;
  } cases[] = {
      {"a single-unit Voodoo of 2 MB", Boards({Voodoo(GR_SSTTYPE_VOODOO, 2, 1, 0)}), 1, 0, 2},
      {"a Voodoo2 of 4 MB", Boards({Voodoo(GR_SSTTYPE_Voodoo2, 4, 2, 0)}), 1, 1, 3},
      {"a Voodoo2 of 4 MB with SLI", Boards({Voodoo(GR_SSTTYPE_Voodoo2, 4, 2, 1)}), 1, 1, 4},
      {"2 MB with SLI", Boards({Voodoo(GR_SSTTYPE_VOODOO, 2, 1, 1)}), 1, 0, 3},
      {"the FBI revision bit", Boards({Voodoo(GR_SSTTYPE_VOODOO, 2, 1, 0, 0x1000)}), 1, 0, 4},
      {"under 2 MB", Boards({Voodoo(GR_SSTTYPE_VOODOO, 1, 1, 0)}), 0, 0, 4},
      {"an AT3D only", Boards({At3d()}), 0, 0, 4},
      {"no boards", Boards({}), 0, 0, 4},
      // The two-unit path follows the board chosen: an SLI single-unit board wins over a
      // two-unit board examined first.
      {"SLI over two units", Boards({Voodoo(GR_SSTTYPE_VOODOO, 4, 1, 1), Voodoo(GR_SSTTYPE_Voodoo2, 4, 2, 0)}), 1, 0, 4},
      {"an SST-96 after a Voodoo", Boards({Voodoo(GR_SSTTYPE_VOODOO, 2, 1, 0), Sst96(4)}), 1, 0, 2},
      {"an SST-96 before a Voodoo", Boards({Sst96(4), Voodoo(GR_SSTTYPE_VOODOO, 2, 1, 0)}), 1, 0, 2},
      {"an SST-96 alone", Boards({Sst96(4)}), 1, 0, 3},
  };
  for (const Case& c : cases) {
    gTwoTmus = 0;
    g3DResolutionLimit = 4;
    EXPECT_EQ(SelectGlideBoard(c.hw), c.result) << c.what;
    EXPECT_EQ(gTwoTmus, c.twoTmus) << c.what;
    EXPECT_EQ(g3DResolutionLimit, c.limit) << c.what;
  }
  gTwoTmus = 0;
}

TEST(BoardChoice, WithoutABoardInit3DFails) {
  glide::ResetDevice();
  glide::SetHardware(GrHwConfiguration{});
  EXPECT_EQ(Init3D(), 0);
  EXPECT_EQ(Shutdown3D(), 1);
  glide::ResetDevice();
}

class DisplayTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    ::mkdir("settings", 0755);
    SetErrorFileName("settings\\ERRORFILE.TXT");
    if (!GetMainWindow()) {
      ASSERT_EQ(CreateMainWindow(), 1);
    }
    dd::ClearFailures();
    // The 3D display is opened by the tests themselves.
    grSstWinClose();
    ASSERT_TRUE(InitDirectDraw());
  }
  void TearDown() override {
    Close3DDisplay(1);
    ShutdownDirectDraw();
    dd::ClearFailures();
    BackendTest::TearDown();
  }
};

TEST_F(DisplayTest, OpeningTakesTheScreenAndClosingGivesItBack) {
  ASSERT_TRUE(GetDirectDraw());
  ASSERT_EQ(Open3DDisplay(1), 1);
  EXPECT_EQ(g3DDisplayOpen, 1);
  EXPECT_EQ(gTextureImages, 1);
  EXPECT_EQ(GetDirectDraw(), nullptr);  // the front end's display is released
  EXPECT_EQ(grSstScreenWidth(), 640);
  EXPECT_EQ(grSstScreenHeight(), 480);
  EXPECT_EQ(Close3DDisplay(1), 1);
  EXPECT_EQ(g3DDisplayOpen, 0);
  EXPECT_EQ(gTextureImages, 0);
  EXPECT_NE(GetDirectDraw(), nullptr);
  EXPECT_EQ(grSstScreenWidth(), 0);
}

TEST_F(DisplayTest, AFailedOpenLeavesNothingOpen) {
  // The 3D hardware is shut down: no window can be opened.
  Shutdown3D();
  EXPECT_EQ(Open3DDisplay(1), 0);
  EXPECT_EQ(g3DDisplayOpen, 0);
  EXPECT_EQ(gTextureImages, 0);
  EXPECT_NE(GetDirectDraw(), nullptr) << "the front end has its display again";
  EXPECT_EQ(grSstScreenWidth(), 0);
  ASSERT_EQ(Init3D(), 1);
  // A display object that cannot be made.
  gResolutionMode = 2;
  dd::FailNext(dd::FailPoint::Create);
  EXPECT_EQ(Open3DDisplay(1), 0);
  EXPECT_EQ(g3DDisplayOpen, 0);
}

TEST_F(DisplayTest, ClosingSaysWhenThe2DDisplayCannotBeMadeAgain) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  dd::FailNext(dd::FailPoint::Create);
  EXPECT_EQ(Close3DDisplay(1), 0);
  EXPECT_EQ(g3DDisplayOpen, 0);
  EXPECT_NE(log.find("could not be made again"), std::string::npos) << log;
}

TEST_F(DisplayTest, TheWindowGetsTheFixedRenderState) {
  gLevelVars.fog3DColor = 0x102030;
  gLevelVars.fog3DLevel = 1.0f;
  ASSERT_EQ(Open3DDisplay(1), 1);
  EXPECT_EQ(FogColour3D(), 0x102030u);
  // Density (10000 / 22000 + 0.5) x 1: the device's table formula.
  GrFog_t expected[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(expected, 10000.0f / 22000.0f + 0.5f);
  EXPECT_EQ(std::memcmp(expected, FogTable3D(), sizeof expected), 0);
  // ClearFrame clears to the fog colour (red in the low byte) and far depth.
  ClearFrame(0);
  EXPECT_EQ(Pixel(10, 10), FromPixel(uint16_t((0x30 >> 3) << 11 | (0x20 >> 2) << 5 | (0x10 >> 3))));
  EXPECT_EQ(glide::DepthBuffer().At(10, 10), 0xFFFF);
}

TEST_F(DisplayTest, AFogLevelOfZeroGivesNoFog) {
  gLevelVars.fog3DLevel = 0.0f;
  ASSERT_EQ(Open3DDisplay(1), 1);
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) EXPECT_EQ(FogTable3D()[i], 0) << i;
}

TEST_F(DisplayTest, SwapAndClearShowsAClearedFrame) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  const uint32_t fog = FogColour3D();
  const Rgb cleared = FromPixel(uint16_t(((fog & 0xff) >> 3) << 11 | (((fog >> 8) & 0xff) >> 2) << 5 | ((fog >> 16) & 0xff) >> 3));
  Draw2DBox(0, 0, 640, 480, kWhite);
  SwapAndClear();
  EXPECT_EQ(FrontPixel(5, 5), cleared);
  EXPECT_EQ(Pixel(5, 5), cleared);
}

TEST_F(DisplayTest, TheScreenshotIsThe24BitFrameOnShowBottomRowFirst) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  ClearFrame(0);
  Draw2DBox(0, 479, 1, 480, kRed);   // the bottom-left pixel
  Draw2DBox(639, 0, 640, 1, kBlue);  // the top-right pixel
  grBufferSwap(0);
  ASSERT_EQ(SaveScreenShot("settings\\shot.tga"), 1);
  FILE* f = std::fopen("settings/shot.tga", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  std::fclose(f);
  ASSERT_EQ(bytes.size(), 18u + 640u * 480u * 3u);
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0xe0, 1, 24, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), header, 18), 0);
  // First pixel written: the bottom-left one, blue, green, red.
  EXPECT_EQ(bytes[18], 0);
  EXPECT_EQ(bytes[19], 0);
  EXPECT_EQ(bytes[20], 0xf8);
  // Last pixel: the top-right one.
  EXPECT_EQ(bytes[bytes.size() - 3], 0xf8);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
}

TEST_F(DisplayTest, AScreenshotThatCannotBeTakenWritesNothingAndOneNotWrittenAnswersZero) {
  // No window: nothing to lock, nothing written; the answer is 1 (the callers do not read it).
  EXPECT_EQ(SaveScreenShot("settings\\none.tga"), 1);
  EXPECT_FALSE(fs::Exists("settings\\none.tga"));
  ASSERT_EQ(Open3DDisplay(1), 1);
  EXPECT_EQ(SaveScreenShot("no\\such\\folder\\shot.tga"), 0);
  // The lock was given back: a later screenshot works.
  EXPECT_EQ(SaveScreenShot("settings\\ok.tga"), 1);
}

using FirstRunGlideScreenshot = DisplayTest;

TEST_F(FirstRunGlideScreenshot, AFrameBufferThatCannotBeLockedWritesNothingAndAnswersOne) {
  ASSERT_FALSE(g3DDisplayOpen);  // no Glide window: the lock fails
  EXPECT_EQ(SaveScreenShot("settings\\locked.tga"), 1);
  EXPECT_FALSE(fs::Exists("settings\\locked.tga"));
}

TEST_F(DisplayTest, TheLevelPaletteTakesRowsFourThirteenAndFourteen) {
  std::vector<uint8_t> base(1024), level(1024);
  for (int i = 0; i < 256; ++i) {
    base[4 * i] = base[4 * i + 1] = base[4 * i + 2] = uint8_t(i);
    level[4 * i] = 1;
    level[4 * i + 1] = 2;
    level[4 * i + 2] = 3;
  }
  std::vector<uint8_t> pixels(16, 0);
  WriteFile("data\\base.bmp", datakit::EncodeBmp(4, 4, pixels.data(), base.data()));
  WriteFile("grids\\palettes\\lev.bmp", datakit::EncodeBmp(4, 4, pixels.data(), level.data()));
  ASSERT_EQ(LoadPalette("data\\base.bmp", "grids\\palettes\\lev.bmp"), 1);
  for (int i = 0; i < 255; ++i) {
    const bool own = (i >= 64 && i < 80) || (i >= 208 && i < 240);
    EXPECT_EQ(PaletteRed(i), own ? 3 : i) << i;
    EXPECT_EQ(PaletteBlue(i), own ? 1 : i) << i;
  }
  // A missing level file leaves the base palette; a missing base file fails.
  EXPECT_EQ(LoadPalette("data\\base.bmp", "grids\\palettes\\none.bmp"), 1);
  EXPECT_EQ(PaletteRed(70), 70);
  EXPECT_EQ(LoadPalette("data\\none.bmp", "grids\\palettes\\lev.bmp"), 0);
  EXPECT_EQ(LoadBasePalette("data\\none.bmp"), 0);
  EXPECT_EQ(LoadBasePalette("data\\base.bmp"), 1);
}

}  // namespace
}  // namespace glide_backend_test
