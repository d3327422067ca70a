// The software sky: which layers the bitmaps found make, the band's slide with the yaw, the cloud
// grid's origin and scroll, the sky clock, and the polygons a frame puts in front of the terrain
// list.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/app_globals.h"
#include "app/core/lookup_tables.h"
#include "app/core/game_clock.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/render_pools.h"
#include "render/soft/soft_sky.h"
#include "render/terrain_fixture.h"
#include "render/view_projection.h"
#include "world/level_file.h"
#include "world/sim_ticks.h"

namespace {

namespace stdfs = std::filesystem;

// A game folder whose skies are copies of the demo data's: "full" (A, B and the band), "band"
// (the band alone) and "onlya" (cloud image A without B).
class SoftWorldSky : public ::testing::Test {
 protected:
  // Saves each global before replacing it. A skip or a fatal failure on the way ends SetUp early,
  // and TearDown still runs after it.
  void SetUp() override {
    const stdfs::path skies = stdfs::path(SARNHOLD_GAME_DIR) / "grids" / "skies";
    if (!stdfs::exists(skies / "tempskyt.bmp")) GTEST_SKIP() << "no demo data in " << SARNHOLD_GAME_DIR;
    ASSERT_TRUE(folder_.ok());
    BuildTrigTables();
    stdfs::create_directories("grids/skies");
    // The ending of the copy's name decides its part: none for cloud image A, "2" for cloud image
    // B, "t" for the horizon band. LoadSky gets the name without the ending.
    auto copy = [&](const char* from, const std::string& to) { stdfs::copy_file(skies / from, "grids/skies/" + to); };
    copy("tempsky.bmp", "full.bmp");
    copy("tempsky2.bmp", "full2.bmp");
    copy("tempskyt.bmp", "fullt.bmp");
    copy("tempskyt.bmp", "bandt.bmp");
    copy("tempsky.bmp", "onlya.bmp");
    savedFolder_ = gLevelFolder;
    // Relative, like the paths of the copies above, so both resolve against the same working
    // directory.
    std::snprintf(gLevelFolder, sizeof gLevelFolder, "grids");
    savedSpeed_ = gLevelVars.skySpeed;
    gLevelVars.skySpeed = 1.0f;
    savedCamera_ = gCurrentCamera;
    // The global now points into the fixture, so TearDown has to put the old camera back before
    // the fixture is destroyed.
    gCurrentCamera = &camera_;
    savedProjection_ = gViewProjection;
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    ASSERT_EQ(AllocRenderPools(), 1);
    ResetRenderPools();
  }
  void TearDown() override {
    FreeSky();
    // Empty when SetUp ended before changing the folder; there is nothing to restore then.
    if (!savedFolder_.empty()) std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", savedFolder_.c_str());
    gLevelVars.skySpeed = savedSpeed_;
    gCurrentCamera = savedCamera_;
    gViewProjection = savedProjection_;
    // Tests hang a local polygon here, and that is gone once the test body returns.
    gTerrainPolyList = nullptr;
  }
  // Point 1 is on the left side of the band's first quad, so its x shows how far the yaw has slid
  // the whole band.
  float BandStart() const { return gSoftSky.points[1].x; }

  ScratchFolder folder_;
  Camera camera_;
  std::string savedFolder_;
  float savedSpeed_ = 0.0f;
  Camera* savedCamera_ = nullptr;
  ViewProjection savedProjection_;
};

// Finding no bitmap is not an error: LoadSky still returns 1. DrawSoftSky leaves the terrain list
// as it was but advances the tick ring by one.
TEST_F(SoftWorldSky, WithoutBitmapsTheClockRunsAndNothingIsDrawn) {
  ASSERT_EQ(LoadSky("nothing"), 1);
  EXPECT_FALSE(gSoftSky.band);
  EXPECT_FALSE(gSoftSky.clouds);
  RenderPoly terrain;
  gTerrainPolyList = &terrain;
  DrawSoftSky();
  EXPECT_EQ(gTerrainPolyList, &terrain);
  EXPECT_EQ(gSoftSky.ring, 1);
}

TEST_F(SoftWorldSky, TheBandAloneIsEightQuadsOfTheHorizonImage) {
  ASSERT_EQ(LoadSky("band"), 1);
  EXPECT_TRUE(gSoftSky.band);
  EXPECT_FALSE(gSoftSky.clouds);
  ASSERT_EQ(gSoftSky.polyCount, 8);
  for (int q = 0; q < 8; ++q) {
    EXPECT_EQ(gSoftSky.polys[q].texture, &gSoftSky.horizon);
    EXPECT_EQ(gSoftSky.polys[q].flags, kPolyTextured | kSoftColourKey);
  }
  // No terrain is hung in this test, so each polygon met in the list has to come from the band.
  DrawSoftSky();
  int count = 0;
  for (RenderPoly* p = gTerrainPolyList; p; p = p->next, ++count) EXPECT_EQ(p->texture, &gSoftSky.horizon);
  EXPECT_GT(count, 0) << "the band ahead is drawn";
}

// Image A stays in memory although no cloud layer is made from it, so FreeSky cannot go by the
// clouds flag to decide what to release. TearDown calls FreeSky again, on a sky already freed.
TEST_F(SoftWorldSky, CloudImageAWithoutBMakesNoCloudLayerAndStaysLoaded) {
  ASSERT_EQ(LoadSky("onlya"), 1);
  EXPECT_FALSE(gSoftSky.clouds);
  EXPECT_FALSE(gSoftSky.band);
  EXPECT_NE(gSoftSky.cloudA.record, nullptr);
  FreeSky();
  EXPECT_EQ(gSoftSky.cloudA.record, nullptr);
  EXPECT_EQ(gSoftSky.cloudA.width, 0);
}

struct YawCase {
  int yaw;
  // The x expected for point 1, as BandStart returns it.
  float start;
};

class SoftWorldSkyYaw : public SoftWorldSky, public ::testing::WithParamInterface<YawCase> {};

// A full quad width is 256 yaw steps, after which the picture repeats. Only x follows the yaw; the
// depth and the two heights stay fixed.
TEST_P(SoftWorldSkyYaw, TheBandSlidesAQuarterQuadPer64Steps) {
  ASSERT_EQ(LoadSky("band"), 1);
  camera_.m_yaw = int16_t(GetParam().yaw);
  BuildSkyPoints();
  EXPECT_FLOAT_EQ(BandStart(), GetParam().start);
  EXPECT_FLOAT_EQ(gSoftSky.points[1].z, 13488.0f);
  EXPECT_FLOAT_EQ(gSoftSky.points[1].y, -1000.0f);
  EXPECT_FLOAT_EQ(gSoftSky.points[2].y, 1000.0f);
  // Point 28 is on the right side of the eighth quad, which puts it eight widths from the start.
  EXPECT_NEAR(gSoftSky.points[28].x, GetParam().start + 8 * kSkyBandQuadWidth, 0.01f);
}

// Yaw 320 expects the same start as 64, since 320 - 256 = 64. Yaw -64 expects a quarter to the
// right, not three quarters to the left, so the remainder keeps the sign of the yaw.
INSTANTIATE_TEST_SUITE_P(SoftWorldSkyYaw, SoftWorldSkyYaw,
                         ::testing::Values(YawCase{0, -42373.765625f},
                                           YawCase{64, -42373.765625f - kSkyBandQuadWidth / 4},
                                           YawCase{-64, -42373.765625f + kSkyBandQuadWidth / 4},
                                           YawCase{256 + 64, -42373.765625f - kSkyBandQuadWidth / 4}),
                         [](const ::testing::TestParamInfo<YawCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(SoftWorldSky, SpeedZeroAtTheOriginStartsTheGridAtItsCorner) {
  ASSERT_EQ(LoadSky("full"), 1);
  ASSERT_TRUE(gSoftSky.clouds);
  ASSERT_TRUE(gSoftSky.band);
  // The 8 band quads come first, then 28 cloud quads, so polys[8] is the first cloud quad.
  EXPECT_EQ(gSoftSky.polyCount, 36);
  EXPECT_EQ(gSoftSky.pointCount, 73);
  gLevelVars.skySpeed = 0.0f;
  BuildSkyPoints();
  // The band uses four points a quad, 8 x 4 = 32, so the cloud grid's corner is point 32.
  const Vector3& g = gSoftSky.points[32];
  EXPECT_FLOAT_EQ(g.x, -20000.0f);
  EXPECT_FLOAT_EQ(g.y, 2000.0f);
  EXPECT_FLOAT_EQ(g.z, -15000.0f);
  // Ring quads show cloud image B, inner quads image A.
  EXPECT_EQ(gSoftSky.polys[8].texture, &gSoftSky.cloudB);
  EXPECT_EQ(gSoftSky.polys[20].texture, &gSoftSky.cloudA);
}

// Speed 0 keeps BuildSkyPoints from adding to the scroll, which leaves the wrap alone to be seen.
// Exactly 5000 is kept; 5000.5 loses 5000 and becomes 0.5.
TEST_F(SoftWorldSky, TheScrollWrapsAbove5000) {
  ASSERT_EQ(LoadSky("full"), 1);
  gLevelVars.skySpeed = 0.0f;
  gSoftSky.scroll = 5000.0f;
  BuildSkyPoints();
  EXPECT_FLOAT_EQ(gSoftSky.scroll, 5000.0f);
  gSoftSky.scroll = 5000.5f;
  BuildSkyPoints();
  EXPECT_FLOAT_EQ(gSoftSky.scroll, 0.5f);
}

// BuildSkyPoints advances the scroll itself, so each further call moves the clouds again: 0.25,
// then 0.5.
TEST_F(SoftWorldSky, OneTickAFrameAtSpeedOneScrollsAQuarter) {
  ASSERT_EQ(LoadSky("full"), 1);
  BuildSkyPoints();
  EXPECT_FLOAT_EQ(gSoftSky.scroll, 0.25f);
  BuildSkyPoints();
  EXPECT_FLOAT_EQ(gSoftSky.scroll, 0.5f);
}

TEST_F(SoftWorldSky, ATickGoingBackRecordsZero) {
  ASSERT_EQ(LoadSky("full"), 1);
  // Far ahead of the current tick, so the difference comes out negative. It is recorded as 0, and
  // lastTick takes the current tick so that the next difference starts from there.
  gSoftSky.lastTick = 0x3000000;
  UpdateSkyTickHistory();
  EXPECT_EQ(gSoftSky.deltas[0], 0.0f);
  EXPECT_EQ(gSoftSky.lastTick, CurrentTargetTick());
}

TEST_F(SoftWorldSky, AFrameDrawsTheSkyInFrontOfTheTerrainList) {
  ASSERT_EQ(LoadSky("full"), 1);
  // Tilts the view so that both the band and the clouds are on the screen, as the two counts at
  // the end require.
  camera_.m_pitch = 40;
  RenderPoly terrain;
  terrain.next = nullptr;
  gTerrainPolyList = &terrain;
  DrawSoftSky();
  int band = 0, clouds = 0;
  RenderPoly* p = gTerrainPolyList;
  // Stops at the terrain polygon. If the sky had cut it off the list, p would end as null and the
  // check after the loop would fail.
  for (; p && p != &terrain; p = p->next) {
    (p->texture == &gSoftSky.horizon ? band : clouds)++;
    for (int k = 0; k < p->vertexCount; ++k) {
      // The projection's rows run from 0 to 480, so vertices within these bounds show that the sky
      // was clipped to the viewport; the half pixel allows for rounding.
      EXPECT_GE(p->vertices[k]->y, -0.5f);
      EXPECT_LE(p->vertices[k]->y, 479.0f);
    }
  }
  EXPECT_EQ(p, &terrain) << "the terrain follows the sky";
  EXPECT_GT(band, 0);
  EXPECT_GT(clouds, 0);
}

}  // namespace
