// The sky: loading its pictures (checked TGA files, picture and alpha pairs, archive textures
// copied), names that must stay in the data folder, the star field, drawing and the flare.

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "backend_fixture.h"
#include "render/camera.h"
#include "render/glide/effect_textures.h"
#include "render/glide/sky.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace glide_backend_test {
namespace {

std::vector<uint8_t> SkyTga(int side = 256, int bits = 24, int type = 2, std::size_t cut = 0) {
  std::vector<uint8_t> t(18, 0);
  t[2] = uint8_t(type);
  t[12] = uint8_t(side);
  t[13] = uint8_t(side >> 8);
  t[14] = uint8_t(side);
  t[15] = uint8_t(side >> 8);
  t[16] = uint8_t(bits);
  for (int i = 0; i < side * side; ++i) {
    t.push_back(uint8_t(i));       // blue
    t.push_back(uint8_t(i >> 8));  // green
    t.push_back(0xf8);             // red
  }
  if (cut > 0 && cut <= t.size()) t.erase(t.end() - long(cut), t.end());
  return t;
}

class SkyTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    BuildTrigTables();
    ResetDetailSettings();
    SetSkyDetail(2);
    ASSERT_TRUE(AllocRenderPools());
    gLevelVars.polySky2[0] = 0;
    gLevelVars.sunTexture[0] = 0;
    gLevelVars.horizonMap[0] = 0;
    gLevelVars.lightLevel = 2.0f;
    WriteFile("grids\\skies\\tempsky.tga", SkyTga());
    WriteFile("bitmaps\\haze.3df", Tdf(GR_TEXFMT_AP_88, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(128, 0x80)));
    WriteFile("grids\\skies\\tempskys.3df", Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 255)));
  }
  void TearDown() override {
    FreeSky();
    FreeRenderPools();
    gCurrentCamera = nullptr;
    BackendTest::TearDown();
  }
  // The camera at the middle of the world looking up at the sky.
  void Look(int pitch = -300, int yaw = 0) {
    camera.m_position = {65536.0f, 300.0f, 65536.0f};
    camera.m_yaw = int16_t(yaw);
    camera.m_pitch = int16_t(pitch);
    gCurrentCamera = &camera;
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, camera.m_position, 0, int16_t(pitch), int16_t(yaw));
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    ResetRenderPools();
  }
  Camera camera;
};

TEST_F(SkyTest, TheDefaultSkyLoadsWithItsHazeSunAndStars) {
  ASSERT_EQ(LoadSky("tempsky"), 1);
  EXPECT_EQ(gSky.sky.format, GR_TEXFMT_RGB_565);
  EXPECT_EQ(gSky.sky.size, 131072u);
  // Pixel 1: blue 1, green 0, red 0xf8 -> 0xf800.
  EXPECT_EQ(gSky.sky.data[2] | gSky.sky.data[3] << 8, 0xf800);
  EXPECT_EQ(gSky.sky2.data, nullptr);  // no second sky named
  ASSERT_NE(gSky.haze, nullptr);
  EXPECT_EQ(gSky.bandHeight, 400);
  EXPECT_NE(gSky.sun, nullptr);
  for (int i = 0; i < kStarCount - 1; ++i) {
    const Vector3& d = gSky.starDirections[i];
    const float r2 = d.x * d.x + d.y * d.y + d.z * d.z;
    ASSERT_GE(r2, 100.0f * 100.0f) << i;
    ASSERT_LE(r2, 8000.0f * 8000.0f) << i;
    ASSERT_GE(d.y, 0.0f) << i;
  }
  EXPECT_EQ(gSky.starDirections[kStarCount - 1].y, 16000.0f);
  FreeSky();
  FreeSky();  // safe twice
}

TEST_F(SkyTest, WithoutTheDefaultSkyTheLevelCannotStart) {
  ::unlink("grids/skies/tempsky.tga");
  EXPECT_EQ(LoadSky("nosuchsky"), 0);
  FreeSky();  // frees what was made and nothing else
  // A damaged default is not taken either.
  WriteFile("grids\\skies\\tempsky.tga", SkyTga(256, 24, 2, 100));
  EXPECT_EQ(LoadSky("none"), 0);
}

TEST_F(SkyTest, SkyPicturesMustBe256Square24BitTgas) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"128 square", SkyTga(128)},
      {"32 bits", SkyTga(256, 32)},
      {"colour-mapped", SkyTga(256, 24, 1)},
      {"cut short", SkyTga(256, 24, 2, 3)},
      {"no header", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    WriteFile("grids\\skies\\odd.tga", c.file);
    log.clear();
    ASSERT_EQ(LoadSky("odd"), 1) << c.what;  // the default sky instead
    EXPECT_NE(log.find("not a 256 x 256"), std::string::npos) << c.what;
    EXPECT_EQ(gSky.sky.data[3], 0xf8) << c.what;
  }
}

TEST_F(SkyTest, NamesFromTheLevelFileStayInTheSkiesFolder) {
  WriteFile("secret.tga", SkyTga());
  for (const char* name : {"..\\secret", "../secret", "a\\b", "c:x", "x/../../y"}) {
    log.clear();
    ASSERT_EQ(LoadSky(name), 1) << name;
    EXPECT_NE(log.find("may not be used"), std::string::npos) << name << ": " << log;
  }
  std::strcpy(gLevelVars.sunTexture, "..\\..\\sun");
  std::strcpy(gLevelVars.horizonMap, "..\\map");
  std::strcpy(gLevelVars.polySky2, "..\\high");
  log.clear();
  ASSERT_EQ(LoadSky("tempsky"), 1);
  EXPECT_NE(log.find("horizon map"), std::string::npos) << log;
  EXPECT_NE(log.find("second sky"), std::string::npos) << log;
  EXPECT_EQ(gSky.bandHeight, 400);
  EXPECT_NE(gSky.sun, nullptr);  // the default sun
}

TEST_F(SkyTest, AHorizonMapGivesTheBandItsPictureAndHeight) {
  WriteFile("grids\\skies\\hills.3df", Tdf(GR_TEXFMT_ARGB_4444, GR_LOD_256, GR_LOD_256, GR_ASPECT_2x1,
                                           std::vector<uint8_t>(256 * 128 * 2, 0xf0)));
  // Named without an extension, the map is its 3DF file.
  for (const char* name : {"hills", "hills.3df"}) {
    std::strcpy(gLevelVars.horizonMap, name);
    ASSERT_EQ(LoadSky("tempsky"), 1) << name;
    EXPECT_TRUE(gSky.horizonMap) << name;
    EXPECT_EQ(gSky.bandHeight, 250) << name;
  }
  // A map that does not load gives way to the sky folder's haze and the plain band.
  WriteFile("grids\\skies\\tempskyt.3df", Tdf(GR_TEXFMT_ALPHA_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 9)));
  std::strcpy(gLevelVars.horizonMap, "nothere");
  ASSERT_EQ(LoadSky("tempsky"), 1);
  EXPECT_FALSE(gSky.horizonMap);
  EXPECT_EQ(gSky.bandHeight, 400);
}

TEST_F(SkyTest, APictureAndItsAlphaBecomeOneTextureOfTheSkysPalette) {
  gTextureImages = 1;
  WriteFile("grids\\skies\\cloudp.bmp", Bitmap(64, 64, [](int x, int) { return x; }));
  WriteFile("grids\\skies\\clouda.bmp", Bitmap(64, 64, [](int, int y) { return y * 2; }));
  const int before = TexRecordsInUse();
  ASSERT_EQ(LoadSky("cloud"), 1);
  EXPECT_EQ(gSky.sky.format, GR_TEXFMT_AP_88);
  EXPECT_EQ(gSky.sky.size, 8192u);
  EXPECT_EQ(gSky.sky.data[2 * (3 * 64 + 5)], 5);      // the picture
  EXPECT_EQ(gSky.sky.data[2 * (3 * 64 + 5) + 1], 6);  // its alpha
  EXPECT_EQ(gSky.palette[4 * 10], 10);
  // Both loads gave their records back; the haze and the sun hold two.
  EXPECT_EQ(TexRecordsInUse(), before + 2);
  // An alpha picture of another size is left out.
  WriteFile("grids\\skies\\clouda.bmp", Bitmap(32, 32, [](int, int y) { return y; }));
  log.clear();
  ASSERT_EQ(LoadSky("cloud"), 1);
  EXPECT_EQ(gSky.sky.format, GR_TEXFMT_P_8);
  EXPECT_NE(log.find("differ in size"), std::string::npos) << log;
}

TEST_F(SkyTest, AnArchivePictureIsCopiedAndItsRecordLeftAlone) {
  TexRecord rec;
  rec.smallLod = rec.largeLod = GR_LOD_64;
  rec.aspect = GR_ASPECT_1x1;
  rec.format = GR_TEXFMT_P_8;
  rec.size = 4096;
  std::vector<uint8_t> entry(kTexRecordFileBytes);
  WriteTexRecordBytes(rec, entry.data());
  entry.resize(entry.size() + 4096, 42);
  Mount({{"grids\\skies\\arcp.bfx", entry}});
  // A record of the pool taken before must not be the one given back.
  TexRecord* mine = AllocTexRecord();
  ASSERT_NE(mine, nullptr);
  const int before = TexRecordsInUse();
  ASSERT_EQ(LoadSky("arc"), 1);
  EXPECT_EQ(TexRecordsInUse(), before + 2);  // the haze and the sun
  EXPECT_TRUE(IsPoolRecord(mine));
  EXPECT_EQ(gSky.sky.data[100], 42);
  // The archive texture goes with the texture manager; the sky's copy stays until FreeSky.
  FreeTextureManager();
  EXPECT_EQ(gSky.sky.data[100], 42);
  FreeSky();
  ASSERT_EQ(InitTextureManager(), 1);
}

TEST_F(SkyTest, StarsShowAtNightWithoutASecondSky) {
  ASSERT_EQ(LoadSky("tempsky"), 1);
  Look();
  gLevelVars.lightLevel = 0.5f;
  Record();
  DrawSky();
  glide::StopRecording();
  const int night = CountCalls("grDrawPoint");
  glide::ClearRecordedCalls();
  EXPECT_GT(night, 20);
  EXPECT_LE(night, kStarCount);
  gLevelVars.lightLevel = 1.0f;
  Look(0);
  Record();
  DrawSky();
  glide::StopRecording();
  EXPECT_LE(CountCalls("grDrawPoint"), 1);
  EXPECT_GE(CountCalls("grDrawTriangle"), 8);  // the band, the clouds ahead and the high layer
}

TEST_F(SkyTest, SkyDetailDecidesWhatIsDrawn) {
  ASSERT_EQ(LoadSky("tempsky"), 1);
  Look();
  SetSkyDetail(0);
  Record();
  DrawSky();
  EXPECT_EQ(CountCalls("grDrawTriangle"), 0);
  SetSkyDetail(2);
  ClearFrame(0);
  const Rgb before = Pixel(320, 100);
  DrawSky();
  EXPECT_NE(Pixel(320, 100), before) << "the clouds cover the upper screen";
}

TEST_F(SkyTest, ANegativeSkySpeedStopsTheSecondScroll) {
  ASSERT_EQ(LoadSky("tempsky"), 1);
  Look();
  gLevelVars.skySpeed = 2.0f;
  gLevelVars.skyDriftStep = 0.0f;  // as a level file with "SKY_SPEED: -2" leaves it
  gSkyScroll[0] = gSkyScroll[1] = gSkyScroll[2] = 0.0f;
  DrawSky();
  DrawSky();
  EXPECT_FLOAT_EQ(gSkyScroll[0], 4.0f / 150.0f);
  EXPECT_EQ(gSkyScroll[1], 0.0f);
  EXPECT_FLOAT_EQ(gSkyScroll[2], 4.0f / 300.0f);
}

TEST_F(SkyTest, TheFlareRunsFromTheSunThroughTheScreenCentre) {
  WriteFile("bitmaps\\flare.3df", Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 200)));
  WriteFile("bitmaps\\dlight00.3df", Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 100)));
  LoadEffectTextures();
  ASSERT_EQ(LoadSky("tempsky"), 1);
  SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  gSky.sunX = 400.0f;
  gSky.sunY = 300.0f;
  gSky.sunDepth = 24000.0f;
  Record();
  DrawSunFlare();
  glide::StopRecording();
  // Each element: its constant colour, then its square; element 9 sits on the centre and 14
  // on the sun.
  std::vector<std::pair<double, std::pair<double, double>>> squares;
  double colour = 0;
  bool first = true;
  for (const glide::RecordedCall& c : glide::RecordedCalls()) {
    if (c.name == "grConstantColorValue") {
      colour = c.args[0];
      first = true;
    }
    if (c.name == "grDrawTriangle" && first) {
      squares.push_back({colour, {c.args[0], c.args[1]}});
      first = false;
    }
  }
  ASSERT_EQ(squares.size(), 15u);
  EXPECT_EQ(squares[8].first, double(230u << 24 | 134u << 16 | 170u << 8 | 89u));
  EXPECT_EQ(squares[8].second, (std::pair<double, double>{320 - 2, 240 - 2}));
  EXPECT_EQ(squares[13].second, (std::pair<double, double>{400 - 44, 300 - 44}));
  // Nothing at night, or with the sun not far ahead.
  glide::ClearRecordedCalls();
  Record();
  gLevelVars.lightLevel = 0.5f;
  DrawSunFlare();
  gLevelVars.lightLevel = 2.0f;
  gSky.sunDepth = 16000.0f;
  DrawSunFlare();
  EXPECT_EQ(CountCalls("grDrawTriangle"), 0);
}

}  // namespace
}  // namespace glide_backend_test
