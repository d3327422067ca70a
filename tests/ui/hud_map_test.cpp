// The overhead map and the radar: the transforms, the radar's window into the topographic
// image, the image's pixels, the panel of each layout row, the diamonds' blink and the nav
// points on the map, drawn through the recording back-end.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "render/backend.h"
#include "shell/mp_setup.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"
#include "ui/hud_layout.h"
#include "ui/hud_panels.h"
#include "ui/nav_points.h"
#include "ui/overhead_map.h"
#include "ui_fixture.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "world/net_services.h"
#include "world/sim_ticks.h"

namespace ui_test {
namespace {

std::vector<BackendCall> Calls(const char* what) {
  std::vector<BackendCall> out;
  for (const BackendCall& c : BackendLog())
    if (c.what == what) out.push_back(c);
  return out;
}

// A level set up at HUD row 2 with the local player's tank as the radar's centre.
class HudMap : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    savedTick = gGameTick;
    std::memcpy(savedLevel, gLevelName, sizeof savedLevel);
    local = std::make_unique<HumanPlayer>(0);
    tank.m_placement.position = {65536.0f, 0.0f, 65536.0f};
    local->m_tank = &tank;
    SetHudRow(2);
    gOverheadMapLarge = 0;
    ResetOverheadMapState();
    g3DDisplayOpen = 1;  // text through the recording back-end
  }
  void TearDown() override {
    local->m_tank = nullptr;
    local.reset();
    FreeHeadsup();
    gOverheadMapLarge = 0;
    gGameTick = savedTick;
    std::memcpy(gLevelName, savedLevel, sizeof savedLevel);
    UiTest::TearDown();
  }
  // A file of the layout the topographic map is read from: the 8-bit pixels bottom row first.
  void WriteTopo(const char* name, int w, int h, const std::vector<uint8_t>& bottomRowFirst) {
    std::filesystem::create_directories(dir / "grids" / "gohs");
    std::vector<uint8_t> bytes(18 + 768, 0);
    bytes[1] = 1;
    bytes[2] = 1;
    bytes[6] = 1;
    bytes[7] = 24;
    bytes[12] = uint8_t(w);
    bytes[13] = uint8_t(w >> 8);
    bytes[14] = uint8_t(h);
    bytes[15] = uint8_t(h >> 8);
    bytes[16] = 8;
    bytes.insert(bytes.end(), bottomRowFirst.begin(), bottomRowFirst.end());
    std::ofstream(dir / "grids" / "gohs" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  int32_t savedTick = 0;
  char savedLevel[kLevelNameSize] = {};
  std::unique_ptr<HumanPlayer> local;
  GameObject tank;
};

struct TransformCase {
  float x, z;
  int sx, sy;
  bool inside;
};
class HudMapTransform : public HudMap, public ::testing::WithParamInterface<TransformCase> {};

// The large map of row 2 (169, 20)-(471, 322): world x grows to the left, z upwards.
TEST_P(HudMapTransform, LargeMapCoversTheWorld) {
  const TransformCase& c = GetParam();
  gOverheadMapLarge = 1;
  int sx = 0, sy = 0;
  EXPECT_EQ(MapWorldToPanel(c.x, c.z, sx, sy), c.inside);
  EXPECT_EQ(sx, c.sx);
  EXPECT_EQ(sy, c.sy);
}
INSTANTIATE_TEST_SUITE_P(HudMapTransforms, HudMapTransform,
                         ::testing::Values(TransformCase{0.0f, 0.0f, 471, 322, true},
                                           TransformCase{131072.0f, 131072.0f, 168, 19, true},
                                           TransformCase{65536.0f, 0.0f, 320, 322, true},
                                           TransformCase{131073.0f, 0.0f, 168, 322, false},
                                           TransformCase{-1.0f, 0.0f, 472, 322, false}));

TEST_F(HudMap, RadarIsCentredOnTheViewTarget) {
  int sx = 0, sy = 0;
  EXPECT_TRUE(RadarWorldToPanel(65536.0f, 65536.0f, sx, sy));
  EXPECT_EQ(sx, 565);
  EXPECT_EQ(sy, 81);
  // 16384 units (32 cells) away is the panel's edge, one more is outside.
  EXPECT_TRUE(RadarWorldToPanel(65536.0f + 16384.0f, 65536.0f - 16384.0f, sx, sy));
  EXPECT_EQ(sx, 500);
  EXPECT_EQ(sy, 147);  // the shift rounds the negative offset down
  EXPECT_FALSE(RadarWorldToPanel(65536.0f + 16385.0f, 65536.0f, sx, sy));
  EXPECT_EQ(sx, 500);  // the pixels come back all the same
}

TEST_F(HudMap, RadarWindowIsCutAtTheImageAndMovesTheDestinationIn) {
  const HudRect panel = MapPanelRect();
  int src[4], dst[4];
  ASSERT_TRUE(RadarImageWindow(256, 256, 65536.0f, 65536.0f, panel, src, dst));
  EXPECT_EQ(std::vector<int>(src, src + 4), (std::vector<int>{96, 96, 160, 160}));
  EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{500, 16, 630, 146}));
  // Near world x = 0 (the image's right edge) the window sticks out by 31 pixels on the right.
  ASSERT_TRUE(RadarImageWindow(256, 256, 1000.0f, 65536.0f, panel, src, dst));
  EXPECT_EQ(std::vector<int>(src, src + 4), (std::vector<int>{223, 96, 256, 160}));
  EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{500, 16, 599, 146}));
  // Near the far corner the left and top stick out.
  ASSERT_TRUE(RadarImageWindow(256, 256, 130000.0f, 130000.0f, panel, src, dst));
  EXPECT_EQ(src[0], 0);
  EXPECT_EQ(src[1], 0);
  EXPECT_EQ(dst[0], 500 + 30);
  EXPECT_EQ(dst[1], 16 + 30);
  // A view target at x = 131072 is outside the world: no image that frame.
  EXPECT_FALSE(RadarImageWindow(256, 256, 131072.0f, 65536.0f, panel, src, dst));
}

TEST_F(HudMap, TopographicPixelsAbove32AreLandAndTheRowsAreFlipped) {
  std::snprintf(gLevelName, sizeof gLevelName, "%s", "hudtest.lfl");
  WriteTopo("hudtest_TOPO.tga", 2, 2, {32, 33, 39, 40});
  ASSERT_EQ(LoadTopoMap(), 1);
  const TopoMap& t = GetTopoMap();
  ASSERT_EQ(t.width, 2);
  ASSERT_EQ(t.height, 2);
  EXPECT_EQ(std::vector<uint8_t>(t.pixels, t.pixels + 4), (std::vector<uint8_t>{211, 211, 254, 211}));
  EXPECT_EQ(std::vector<int>(t.source, t.source + 4), (std::vector<int>{0, 0, 2, 2}));
  // The large map draws the whole image into the panel, keyed on 254.
  gOverheadMapLarge = 1;
  BackendLog().clear();
  DrawMapImage();
  const auto blits = Calls("BlitBitmap");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].key, 254);
  EXPECT_EQ(std::vector<int>(blits[0].a, blits[0].a + 4), (std::vector<int>{0, 0, 2, 2}));
  EXPECT_EQ(std::vector<int>(blits[0].b, blits[0].b + 4), (std::vector<int>{169, 20, 471, 322}));
  FreeTopoMap();
  EXPECT_EQ(GetTopoMap().pixels, nullptr);
}

TEST_F(HudMap, ABadFileOrLevelNameGivesNoMap) {
  std::snprintf(gLevelName, sizeof gLevelName, "%s", "hudtest.lfl");
  WriteTopo("hudtest_TOPO.tga", 64, 64, {1, 2, 3});  // cut short
  EXPECT_EQ(LoadTopoMap(), 0);
  EXPECT_EQ(GetTopoMap().pixels, nullptr);
  char path[64];
  EXPECT_TRUE(TopoMapPath("demo.lfl", path, sizeof path));
  EXPECT_STREQ(path, "grids\\gohs\\demo_TOPO.tga");
  for (const char* bad : {"a.lf", "..\\x.lfl", "sub/x.lfl", "c:x.lfl", "x..lfl"}) {
    EXPECT_FALSE(TopoMapPath(bad, path, sizeof path)) << bad;
    EXPECT_STREQ(path, "") << bad;
  }
  BackendLog().clear();
  DrawMapImage();  // no image: nothing drawn
  EXPECT_TRUE(Calls("BlitBitmap").empty());
}

struct PanelCase {
  int row, large;
  HudRect rect;
};
class HudMapPanel : public HudMap, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(HudMapPanel, EachRowHasItsPanel) {
  const PanelCase& c = GetParam();
  SetHudRow(c.row);
  gOverheadMapLarge = c.large;
  const HudRect r = MapPanelRect();
  EXPECT_EQ(r.left, c.rect.left);
  EXPECT_EQ(r.top, c.rect.top);
  EXPECT_EQ(r.right, c.rect.right);
  EXPECT_EQ(r.bottom, c.rect.bottom);
}
INSTANTIATE_TEST_SUITE_P(HudMapPanels, HudMapPanel,
                         ::testing::Values(PanelCase{0, 0, {250, 8, 314, 40}}, PanelCase{0, 1, {250, 8, 314, 40}},
                                           PanelCase{1, 1, {169, 20, 471, 322}}, PanelCase{2, 0, {500, 16, 630, 146}},
                                           PanelCase{3, 0, {654, 16, 784, 146}}, PanelCase{3, 1, {0, 512, 310, 573}},
                                           PanelCase{4, 0, {830, 36, 960, 166}}, PanelCase{4, 1, {5, 658, 412, 767}}));

TEST_F(HudMap, DiamondsOfOneFrameShareTheLatchedColour) {
  gGameTick = 100;
  BackendLog().clear();
  DrawMapDiamond(300, 200, 4, 50);  // the first toggle: phase 1, colour 0
  DrawMapDiamond(320, 200, 4, 60);
  gGameTick = 110;  // not 16 ticks later: no toggle
  DrawMapDiamond(300, 200, 4, 70);
  auto lines = Calls("Draw2DLine");
  ASSERT_EQ(lines.size(), 12u);
  for (const BackendCall& c : lines) EXPECT_EQ(c.key, 0);
  EXPECT_EQ(lines[0].a[0], 296);  // (x - s, y) to (x, y - s)
  EXPECT_EQ(lines[0].a[3], 196);
  gGameTick = 117;
  BackendLog().clear();
  DrawMapDiamond(300, 200, 4, 80);  // toggles back: the first colour of the frame is latched
  DrawMapDiamond(320, 200, 4, 90);
  lines = Calls("Draw2DLine");
  ASSERT_EQ(lines.size(), 8u);
  for (const BackendCall& c : lines) EXPECT_EQ(c.key, 80);
  EXPECT_EQ(MapDiamondColour(), 80);
}

// Outside a race level a diamond carries the mark "n"; on a race level it does not.
TEST_F(HudMap, ADiamondIsMarkedNOnlyOutsideARaceLevel) {
  for (int race : {0, 1}) {
    gRaceLevel = race;
    BackendLog().clear();
    DrawMapDiamond(300, 200, 4, 50);
    int marks = 0;
    for (const BackendCall& c : BackendLog())
      if ((c.what == "RenderSoftText" || c.what == "RenderSoftTextLfb") && c.text == "n") ++marks;
    EXPECT_EQ(marks, race ? 0 : 1) << race;
  }
  gRaceLevel = 0;
}

// The nav points on the radar, with map icons of their own colours.
class HudMapNavPoints : public HudMap {
 protected:
  void SetUp() override {
    HudMap::SetUp();
    const auto icons = dir / "data" / "whud" / "640x480" / "overhead";
    std::filesystem::create_directories(icons);
    WritePicture(icons / "Map_Boom.bmp", 12, 12, [](int, int) -> uint8_t { return 101; });
    WritePicture(icons / "Map_Look.bmp", 12, 12, [](int, int) -> uint8_t { return 103; });
    WritePicture(icons.parent_path() / "missionBND.bmp", 320, 24, [](int, int) -> uint8_t { return 105; });
    InitHeadsup(2);
    ASSERT_NE(gNavPoints, nullptr);
    BackendLog().clear();
  }
  // The centre and first pixel of every map icon drawn.
  struct Icon {
    int x, y;
    uint8_t pixel;
  };
  std::vector<Icon> DrawnIcons() {
    BackendLog().clear();
    DrawOverheadMap();
    std::vector<Icon> out;
    for (const BackendCall& c : Calls("BlitBitmap"))
      out.push_back({c.b[0] + 6, c.b[1] + 6, c.pixels.empty() ? uint8_t(0) : c.pixels[0]});
    return out;
  }
};

TEST_F(HudMapNavPoints, TheMarkerFollowsTheSecondObjectAndGoesWithTheLast) {
  GameObject first, second;
  first.m_GUID = 0x41;
  second.m_GUID = 0x81;
  first.m_placement.position = {65536.0f, 0.0f, 65536.0f};
  second.m_placement.position = {65536.0f - 8192.0f, 0.0f, 65536.0f};
  const int index = AddNavPoint("convoy", 0, &first);
  AddObjReferenceToNavPoint(index, &second);
  auto icons = DrawnIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].x, 565);
  EXPECT_EQ(icons[0].pixel, 101);
  first.m_GUID = 0x1041;  // the first object's record was reused
  icons = DrawnIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].x, 565 + 33);  // 8192 units to the right on the radar (rounded down)
  EXPECT_EQ(gNavPoints[index]->m_refObjects[0], nullptr);
  EXPECT_EQ(numActiveNavPoints, 1);
  second.m_GUID = 0x1081;
  EXPECT_TRUE(DrawnIcons().empty());
  EXPECT_EQ(numActiveNavPoints, 0);
  EXPECT_EQ(gNavPoints[index]->IsInUse(), 0);
}

TEST_F(HudMapNavPoints, AFarPointIsPinnedFourPixelsInsideThePanel) {
  const float farAway[3] = {0.0f, 0.0f, 131072.0f};
  AddNavPointAtLocation("far", 7, farAway);  // a style outside 0..2 shows icon 0
  const auto icons = DrawnIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].x, 630 - 4);
  EXPECT_EQ(icons[0].y, 16 + 4);
  EXPECT_EQ(icons[0].pixel, 101);
}

TEST_F(HudMapNavPoints, TheLargeMapLeavesOutPointsOutsideTheWorldAndNamesTheOthers) {
  gOverheadMapLarge = 1;
  const float inside[3] = {65536.0f, 0.0f, 65536.0f}, outside[3] = {-5.0f, 0.0f, 100.0f};
  AddNavPointAtLocation("depot", 2, inside);
  AddNavPointAtLocation("gone", 2, outside);
  const auto icons = DrawnIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].pixel, 103);
  EXPECT_EQ(icons[0].x, 320);
  bool named = false;
  for (const BackendCall& c : BackendLog())
    if ((c.what == "RenderSoftText" || c.what == "RenderSoftTextLfb") && c.text == "depot") named = true;
  EXPECT_TRUE(named);
}

// A network game: the tank of a player who is not allied with the local one is shown (with
// its name) only on a race level; an ally's is shown on either.
class NetworkGame : public NetServices {
 public:
  bool IsNetworkGame() override { return true; }
};

TEST_F(HudMapNavPoints, OnARaceLevelEveryPlayersTankIsShown) {
  NetworkGame net;
  SetNetServices(&net);
  gOverheadMapLarge = 1;
  Player* saved[2] = {gPlayerArray[1], gPlayerArray[2]};
  HumanPlayer rival(1), ally(2);
  GameObject rivalTank, allyTank;
  rivalTank.m_placement.position = {60000.0f, 0.0f, 60000.0f};
  allyTank.m_placement.position = {70000.0f, 0.0f, 70000.0f};
  rival.Occupy(1, "rival", nullptr);
  ally.Occupy(2, "ally", nullptr);
  rival.m_tank = &rivalTank;
  ally.m_tank = &allyTank;
  gPlayerArray[1] = &rival;
  gPlayerArray[2] = &ally;
  const int32_t allied = gAllianceMatrix[0][2], rivals = gAllianceMatrix[0][1];
  gAllianceMatrix[0][2] = 1;
  gAllianceMatrix[0][1] = 0;
  for (int race : {0, 1}) {
    gRaceLevel = race;
    BackendLog().clear();
    DrawOverheadMap();
    bool rivalShown = false, allyShown = false;
    for (const BackendCall& c : BackendLog()) {
      if (c.what != "RenderSoftText" && c.what != "RenderSoftTextLfb") continue;
      rivalShown = rivalShown || c.text == "rival";
      allyShown = allyShown || c.text == "ally";
    }
    EXPECT_EQ(rivalShown, race == 1) << race;
    EXPECT_TRUE(allyShown) << race;
  }
  gRaceLevel = 0;
  gAllianceMatrix[0][2] = allied;
  gAllianceMatrix[0][1] = rivals;
  rival.m_tank = ally.m_tank = nullptr;
  gPlayerArray[1] = saved[0];
  gPlayerArray[2] = saved[1];
  SetNetServices(nullptr);
}

TEST_F(HudMapNavPoints, TheMissionBoundaryShowsForItsFrames) {
  FlashMissionBoundary(2);
  for (int frame = 0; frame < 3; ++frame) {
    const auto drawn = DrawnIcons();
    const bool shown = !drawn.empty() && drawn[0].pixel == 105 && drawn[0].x == 160 + 6 && drawn[0].y == 310 + 6;
    EXPECT_EQ(shown, frame < 2) << frame;
  }
}

}  // namespace
}  // namespace ui_test
