// The HUD's frame through the recording back-end: the reticle each sight relation picks, the
// weapon panel with and without a selected weapon, the counters, the strike-call brackets and
// the art loaded for the layout row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/view_matrices.h"
#include "shell/ingame_menus.h"
#include "render/view_projection.h"
#include "tank/hmntank.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"
#include "ui/hud_draw.h"
#include "ui/hud_layout.h"
#include "ui/hud_panels.h"
#include "ui/overhead_map.h"
#include "world/sight.h"
#include "ui_fixture.h"
#include "world/human_player.h"
#include "world/mobile_object.h"
#include "world/sim_ticks.h"

namespace ui_test {
namespace {

std::vector<BackendCall> Calls(const char* what) {
  std::vector<BackendCall> out;
  for (const BackendCall& c : BackendLog())
    if (c.what == what) out.push_back(c);
  return out;
}

// A level at HUD row 2 whose art folders hold pictures of one colour each (the colour tells
// which picture a blit drew).
class HudPanel : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    savedTick = gGameTick;
    const auto a = dir / "data" / "whud" / "640x480";
    std::filesystem::create_directories(a / "WepIcons");
    WritePicture(a / "Redical_neut.bmp", 32, 32, [](int, int) -> uint8_t { return 10; });
    WritePicture(a / "Redical_nme.bmp", 32, 32, [](int, int) -> uint8_t { return 11; });
    WritePicture(a / "Redical_obst.bmp", 32, 32, [](int, int) -> uint8_t { return 12; });
    WritePicture(a / "WepIcons" / "w-heatTrans.bmp", 84, 56, [](int, int) -> uint8_t { return 20; });
    WritePicture(a / "WepIcons" / "strikeiconTrans.bmp", 80, 56, [](int, int) -> uint8_t { return 30; });
    WritePicture(a / "textbackdrop.bmp", 84, 16, [](int, int) -> uint8_t { return 40; });
    local = std::make_unique<HumanPlayer>(0);
    InitHeadsup(2);
    CreateSight();
    SetHudDisplay(1);
    g3DDisplayOpen = 1;
    os::SetDebugCapture(&debug);
    BackendLog().clear();
  }
  void TearDown() override {
    os::SetDebugCapture(nullptr);
    DestroySight();
    FreeHudPanels();
    FreeHeadsup();
    local->m_tank = nullptr;
    local.reset();
    gGameTick = savedTick;
    UiTest::TearDown();
  }
  // The first pixel and the top-left corner of every blit of the frame.
  struct Blit {
    uint8_t pixel;
    int x, y;
  };
  std::vector<Blit> FrameBlits() {
    BackendLog().clear();
    DrawHeadsup();
    std::vector<Blit> out;
    for (const BackendCall& c : Calls("BlitBitmap")) out.push_back({c.pixels.empty() ? uint8_t(0) : c.pixels[0], c.b[0], c.b[1]});
    return out;
  }
  bool Blitted(uint8_t pixel, int x, int y) {
    for (const Blit& b : last)
      if (b.pixel == pixel && b.x == x && b.y == y) return true;
    return false;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const BackendCall& c : BackendLog())
      if (c.what == "RenderSoftText" || c.what == "RenderSoftTextLfb") out.push_back(c.text);
    return out;
  }
  int32_t savedTick = 0;
  std::unique_ptr<HumanPlayer> local;
  std::vector<Blit> last;
  std::string debug;
};

struct RelationCase {
  int relation;
  int pixel;  // 0: no reticle
};
class HudReticle : public HudPanel, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(HudReticle, EachRelationPicksItsReticleAtTheAimPoint) {
  GetSight()->m_relation = GetParam().relation;
  last = FrameBlits();
  // The 32 x 32 reticle centred on the aim point (320, 205).
  for (uint8_t reticle : {10, 11, 12})
    EXPECT_EQ(Blitted(reticle, 304, 189), reticle == GetParam().pixel) << int(reticle);
}
INSTANTIATE_TEST_SUITE_P(HudReticles, HudReticle,
                         ::testing::Values(RelationCase{kSightNothing, 10}, RelationCase{kSightEnemyInRange, 11},
                                           RelationCase{kSightAllyInRange, 10}, RelationCase{kSightEnemyBlocked, 12},
                                           RelationCase{kSightAllyBlocked, 10}, RelationCase{5, 0},
                                           RelationCase{-1, 0}));

TEST_F(HudPanel, TheReticleFollowsTheAimPointAndGivesWayToAMenu) {
  GetSight()->MoveAimPoint(0, -100);
  last = FrameBlits();
  EXPECT_TRUE(Blitted(10, 304, 89));
  gInGameMenuUp = 1;
  last = FrameBlits();
  gInGameMenuUp = 0;
  EXPECT_FALSE(Blitted(10, 304, 89));
}

TEST_F(HudPanel, WithoutATankTheWeaponPanelIsSkippedWithADiagnostic) {
  last = FrameBlits();
  EXPECT_NE(debug.find("DrawWeaponPanel"), std::string::npos);
  EXPECT_FALSE(Blitted(30, 50, 392));
  EXPECT_TRUE(Blitted(10, 304, 189));  // the rest of the HUD is there
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Strikes : 5"), texts.end());
}

TEST_F(HudPanel, WeaponIndexZeroShowsNoWeaponIconButTheStrikeIconAndBackdrops) {
  HumanTankObject tank;  // no weapons: nothing selected
  local->m_tank = &tank;
  last = FrameBlits();
  EXPECT_TRUE(debug.empty()) << debug;
  EXPECT_FALSE(Blitted(20, 506, 392));
  EXPECT_TRUE(Blitted(30, 50, 392));  // the strike icon at entry 15
  EXPECT_TRUE(Blitted(40, 50, 450));  // the text backdrops 58 below the icons
  EXPECT_TRUE(Blitted(40, 506, 450));
  local->m_lives = 3;
  FrameBlits();
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Strikes : 3"), texts.end());
  // Camera mode 2: only an empty scene bracket.
  SetHudCameraMode(2);
  last = FrameBlits();
  SetHudCameraMode(0);
  EXPECT_TRUE(last.empty());
  EXPECT_EQ(BackendLog().size(), 2u);
}

TEST_F(HudPanel, DisplayLevelZeroDrawsNothing) {
  SetHudDisplay(0);
  BackendLog().clear();
  DrawHeadsup();
  EXPECT_TRUE(BackendLog().empty());
  SetHudDisplay(1);
}

// A box of half extents 10 straight ahead of a camera at the origin.
class HudBrackets : public HudPanel {
 protected:
  void SetUp() override {
    HudPanel::SetUp();
    savedCamera = gWorldToCamera;
    savedView = gViewProjection;
    gWorldToCamera = IdentityMatrix34();
    gViewProjection.centreX = 320.0f;
    gViewProjection.centreY = 240.0f;
    gViewProjection.scale = 320.0f;
    gViewProjection.aspect = 1.0f;
    target.m_extents = {10.0f, 10.0f, 10.0f};
    target.m_matrix = IdentityMatrix34();
  }
  void TearDown() override {
    gWorldToCamera = savedCamera;
    gViewProjection = savedView;
    HudPanel::TearDown();
  }
  void PlaceAt(float depth) { target.m_matrix.m[2][3] = depth; }
  Matrix34 savedCamera;
  ViewProjection savedView;
  MobileObject target;
};

TEST_F(HudBrackets, ThreeOutlinesCloseInOnTheTarget) {
  PlaceAt(330.0f);  // corners at depths 320 and 340: the box spans 10 pixels each way at most
  BackendLog().clear();
  DrawTargetBrackets(&target, 38, 40);
  const auto lines = Calls("Draw2DLine");
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].key, 244);
  EXPECT_EQ(lines[4].key, 243);
  EXPECT_EQ(lines[8].key, 244);
  // The box (310, 230)-(330, 250) widened by (40 - 38)^2 = 4.
  EXPECT_EQ(lines[4].a[0], 306);
  EXPECT_EQ(lines[4].a[1], 226);
  EXPECT_EQ(lines[4].a[2], 334);
  EXPECT_EQ(lines[0].a[0], 307);
  EXPECT_EQ(lines[8].a[0], 305);
}

TEST_F(HudBrackets, ATargetNearerThanTenGetsNone) {
  PlaceAt(19.0f);  // the near corners at depth 9
  BackendLog().clear();
  DrawTargetBrackets(&target, 40, 40);
  EXPECT_TRUE(Calls("Draw2DLine").empty());
  PlaceAt(-100.0f);  // behind the camera
  DrawTargetBrackets(&target, 40, 40);
  EXPECT_TRUE(Calls("Draw2DLine").empty());
  PlaceAt(21.0f);
  DrawTargetBrackets(&target, 40, 40);
  EXPECT_EQ(Calls("Draw2DLine").size(), 12u);
}

}  // namespace
}  // namespace ui_test
