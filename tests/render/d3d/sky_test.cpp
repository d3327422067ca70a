// The sky: the cloud picture and its checks, the haze and its fallback, the fog colour a 16-bit
// display keeps, the scroll by speed and position, names that must stay in the data folder.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "bfx_files.h"
#include "d3d_backend_fixture.h"
#include "render/camera.h"
#include "render/d3d/sky.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace d3d_backend_test {
namespace {

// The defaults build a picture LoadSky accepts, and each argument spoils one property. The bits
// value changes the header alone: pixels stay three bytes long. A cut removes bytes from the end
// of the pixel data.
std::vector<uint8_t> SkyTga(int side = 256, int idLength = 0, int bits = 24, std::size_t cut = 0) {
  std::vector<uint8_t> t(18, 0);
  t[0] = uint8_t(idLength);
  t[2] = 2;
  // Width and height are little-endian 16-bit fields, so 256 is stored as 0 and 1.
  t[12] = uint8_t(side);
  t[13] = uint8_t(side >> 8);
  t[14] = uint8_t(side);
  t[15] = uint8_t(side >> 8);
  t[16] = uint8_t(bits);
  t.insert(t.end(), std::size_t(idLength), 0);
  for (int i = 0; i < side * side; ++i) {
    t.push_back(0x40);  // blue
    t.push_back(0x80);  // green
    t.push_back(0xC0);  // red
  }
  if (cut) t.resize(t.size() - cut);
  return t;
}

class D3dBackendSky : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    // Look needs these tables for its rotation matrix, and the pools for ResetRenderPools.
    BuildTrigTables();
    ResetDetailSettings();
    ASSERT_TRUE(AllocRenderPools());
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    ::mkdir("grids", 0755);
    ::mkdir("grids/skies", 0755);
    ::mkdir("bitmaps", 0755);
    // An empty name selects the default haze, bitmaps/haze.bfx. The level variables and the scroll
    // are globals, so values from an earlier test are reset here.
    gLevelVars.horizonMap[0] = 0;
    gLevelVars.skySpeed = 0.f;
    gLevelVars.skyDriftStep = 1.f / 300.f;
    for (float& s : gSkyScroll) s = 0.f;
    // LoadSky appends "2.tga" to the sky's name, so "tempsky" finds this picture.
    WriteBytes("grids/skies/tempsky2.tga", SkyTga());
    WriteBytes("bitmaps/haze.bfx", Bfx(4, 3, 2, std::vector<uint8_t>(256, 0x80)));
  }
  void TearDown() override {
    // The sky's textures are released while the display is still open; the base class's TearDown
    // comes last.
    FreeSky();
    FreeRenderPools();
    // The global points at this fixture's camera member, which is destroyed with the test.
    gCurrentCamera = nullptr;
    D3dBackendTest::TearDown();
  }
  // The camera looking ahead, a little up.
  void Look(float x = 65536.f) {
    camera.m_position = {x, 300.f, 65536.f};
    camera.m_pitch = -100;
    gCurrentCamera = &camera;
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, camera.m_position, 0, camera.m_pitch, 0);
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    // Starts the frame with empty pools, so DrawSky has room for its polygons.
    ResetRenderPools();
  }
  Camera camera;
};

TEST_F(D3dBackendSky, TheCloudsAndTheHazeAreDrawn) {
  ASSERT_EQ(LoadSky("tempsky"), 1);
  ASSERT_NE(gD3dSky.cloud.texture, nullptr);
  EXPECT_EQ(gD3dSky.cloud.width, 256);
  ASSERT_NE(gD3dSky.haze, nullptr);
  EXPECT_EQ(gD3dSky.hazeTop, 400);
  Look();
  ClearFrame(0);
  DrawSky();
  // The haze alone counts as one polygon, so more than one means that clouds were drawn too.
  EXPECT_GT(gD3dSky.polysDrawn, 1);
  // The clouds (blue 0x40, green 0x80, red 0xC0) cover the top of the screen.
  EXPECT_EQ(Back(320, 2), As565(0xFFC08040u));
  FreeSky();
  FreeSky();  // safe twice
  EXPECT_EQ(gD3dSky.cloud.texture, nullptr);
}

TEST_F(D3dBackendSky, ASkyOfNoneDrawsTheHazeAlone) {
  ASSERT_EQ(LoadSky("none"), 1);
  // The name "none" is no error: LoadSky succeeds without looking for a cloud picture.
  EXPECT_EQ(gD3dSky.cloud.texture, nullptr);
  Look();
  DrawSky();
  EXPECT_EQ(gD3dSky.polysDrawn, 1);
}

TEST_F(D3dBackendSky, CloudPicturesMustBe256Square24BitTgasWithoutIdOrColourMap) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"128 square", SkyTga(128)},
      {"with an ID field", SkyTga(256, 4)},
      {"32 bits", SkyTga(256, 0, 32)},
      {"cut short", SkyTga(256, 0, 24, 3)},
      {"no header", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    WriteBytes("grids/skies/odd2.tga", c.file);
    // Cleared for each case, so the message found below belongs to this file and not to the one
    // before.
    log.clear();
    ASSERT_EQ(LoadSky("odd"), 1) << c.what;  // the haze alone
    EXPECT_EQ(gD3dSky.cloud.texture, nullptr) << c.what;
    EXPECT_NE(log.find("not a 256 x 256"), std::string::npos) << c.what;
  }
}

TEST_F(D3dBackendSky, TheHazeFallsBackToTheSkiesOwnAndOnlyATableWithoutRoomFailsTheLevel) {
  ::unlink("bitmaps/haze.bfx");
  // The second choice is the sky's name with "t.bfx" added. It has 64 bytes, 8 x 8, where the
  // default haze has 256, so the width of 8 proves which file was loaded.
  WriteBytes("grids/skies/tempskyt.bfx", Bfx(5, 3, 2, std::vector<uint8_t>(64, 0x80)));
  ASSERT_EQ(LoadSky("tempsky"), 1);
  ASSERT_NE(gD3dSky.haze, nullptr);
  EXPECT_EQ(gD3dSky.haze->width, 8);
  // Neither: a record without texture, which is never drawn.
  ::unlink("grids/skies/tempskyt.bfx");
  ASSERT_EQ(LoadSky("none"), 1);
  Look();
  DrawSky();
  EXPECT_EQ(gD3dSky.polysDrawn, 0);
  // Uses up the records until none is left; the haze needs one even when it has no texture, so the
  // next load must return 0.
  while (NextTexRecord()) {
  }
  EXPECT_EQ(LoadSky("none"), 0);
}

TEST_F(D3dBackendSky, AHorizonMapStandsLowerAndANameWithoutExtensionIsItsThreeDfForm) {
  WriteBytes("grids/skies/hills.bfx", Bfx(4, 3, 2, std::vector<uint8_t>(256, 0x80)));
  std::snprintf(gLevelVars.horizonMap, sizeof gLevelVars.horizonMap, "hills");
  ASSERT_EQ(LoadSky("tempsky"), 1);
  ASSERT_NE(gD3dSky.haze->texture, nullptr);
  // A level's own horizon map sets the top to 250 instead of the default haze's 400.
  EXPECT_EQ(gD3dSky.hazeTop, 250);
}

TEST_F(D3dBackendSky, NamesFromTheLevelFileStayInTheSkiesFolder) {
  ::mkdir("grids/x", 0755);
  // These two files lie exactly where "../x" would lead from the skies folder, so a name that was
  // followed would load something and fail the checks below.
  WriteBytes("grids/x2.tga", SkyTga());
  WriteBytes("grids/x.bfx", Bfx(4, 3, 2, std::vector<uint8_t>(256, 0x80)));
  // Covers both slash directions, a subfolder and a drive prefix. The log text tells a refused
  // name from a file that was merely not found.
  for (const char* name : {"../x", "..\\x", "a/b", "c:x"}) {
    log.clear();
    std::snprintf(gLevelVars.horizonMap, sizeof gLevelVars.horizonMap, "%s", name);
    ASSERT_EQ(LoadSky(name), 1) << name;
    EXPECT_EQ(gD3dSky.cloud.texture, nullptr) << name;
    EXPECT_EQ(gD3dSky.hazeTop, 400) << name;  // the default haze
    EXPECT_NE(log.find("may not be used"), std::string::npos) << name;
  }
}

TEST_F(D3dBackendSky, OnASixteenBitDisplayTheFogKeepsTheBitsTheHazeShows) {
  gLevelVars.fog3DColor = 0xAF9471u;
  ASSERT_EQ(LoadSky("tempsky"), 1);
  // Each channel keeps its top five bits: AF becomes A8, 94 becomes 90 and 71 becomes 70. FogArgb
  // then has the first and last channels swapped, because the level stores blue in the high byte.
  EXPECT_EQ(gLevelVars.fog3DColor, 0xA89070u);
  EXPECT_EQ(FogArgb(), 0xFF7090A8u);
  ClearFrame(0);
  EXPECT_EQ(Back(5, 5), As565(0xFF7090A8u));
}

struct ScrollCase {
  const char* what;
  float speed, drift;
  float du, dv;  // the scroll after two frames
};
class D3dBackendSkyScroll : public D3dBackendSky, public ::testing::WithParamInterface<ScrollCase> {};
TEST_P(D3dBackendSkyScroll, TheCloudsScrollByTheSpeedOncePerFrame) {
  const ScrollCase& c = GetParam();
  // Set after SetUp has zeroed the scroll, so the result below is exactly what two DrawSky calls
  // add.
  gLevelVars.skySpeed = c.speed;
  gLevelVars.skyDriftStep = c.drift;
  ASSERT_EQ(LoadSky("tempsky"), 1);
  Look();
  DrawSky();
  DrawSky();
  EXPECT_FLOAT_EQ(gSkyScroll[0], c.du) << c.what;
  EXPECT_FLOAT_EQ(gSkyScroll[1], c.dv) << c.what;
}
// A negative "SKY_SPEED:" arrives as its absolute value with a drift step of 0.
INSTANTIATE_TEST_SUITE_P(D3dBackendSkyScroll, D3dBackendSkyScroll,
                         ::testing::Values(ScrollCase{"still", 0.f, 1.f / 300.f, 0.f, 0.f},
                                           ScrollCase{"speed 3", 3.f, 1.f / 300.f, 0.04f, 0.02f},
                                           ScrollCase{"speed -3", 3.f, 0.f, 0.04f, 0.f}));

TEST_F(D3dBackendSky, TheCloudOffsetFollowsTheCameraFloorBased) {
  // The offset repeats instead of mirroring around 0, so the clouds do not jump when the camera
  // crosses into negative coordinates.
  EXPECT_EQ(SkyCloudOffset(-1.f), SkyCloudOffset(266664.6f));
  EXPECT_FLOAT_EQ(SkyCloudOffset(1000.f) - SkyCloudOffset(0.f), 0.96f);
  // With speed 0 the clouds still move with the camera: the grid and the pairs of a mesh.
  SkyMesh mesh;
  ASSERT_TRUE(AllocSkyMesh(&mesh));
  // With the camera at x 1000 the grid is centred on it: the first point lies 8000 units to one
  // side, at -7000, and the texture offset of 0.96 makes up for the move.
  PlaceSkyClouds(&mesh, {1000.f, 0.f, 0.f});
  EXPECT_FLOAT_EQ(mesh.polys[1].vertexData[0], 0.96f);
  EXPECT_FLOAT_EQ(mesh.points[0].x, 1000.f - 8000.f);
  EXPECT_FLOAT_EQ(mesh.points[24].z, 8000.f);
  EXPECT_FLOAT_EQ(mesh.points[0].y, 1500.f);
  // This mesh belongs to the test, not to gD3dSky, so FreeSky in TearDown would not release it.
  FreeSkyMesh(&mesh);
}

}  // namespace
}  // namespace d3d_backend_test
