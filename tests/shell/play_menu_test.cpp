// The in-game menus over a level: the layout tables, the draw pattern on the recording
// back-end, the bulk closes, the yes/no box, and the pause menu's buttons in a single-player
// and in a faked network game.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/display/display.h"
#include "app/input/input.h"
#include "app/memory/node_pool.h"
#include "app/files/string_table.h"
#include "app/core/app_globals.h"
#include "app/core/game_clock.h"
#include "game/game_services.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "render/pooled_list.h"
#include "render/screen_triangle.h"
#include "shell/ingame_layout.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_state.h"
#include "ui/shell_widgets.h"
#include "../ui/widget_fixture.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "world/human_player.h"
#include "world/tick_instruction.h"
#include "world/objectives.h"

using ui_test::BackendCall;
using ui_test::BackendLog;

namespace {
// Holds its vertices by value because DrawParticleTris empties the list at the end of each flush,
// so a test can look at the triangles long after their nodes have left the list.
struct DrawnTriangle {
  ScreenVertex v[3];
  int flags;
};
// One store shared by the recorder below and the tests. It lives as long as the process, so SetUp
// clears it and each test sees its own triangles alone.
std::vector<DrawnTriangle>& DrawnTriangles() {
  static std::vector<DrawnTriangle> drawn;
  return drawn;
}
}  // namespace

// The flat screen triangles the flush hands over, recorded (the null back-end's are weak).
void DrawParticleTris(PooledList* drawList) {
  if (!drawList) return;
  for (ListNode* n = drawList->Begin(); n != drawList->End(); n = n->next) {
    auto* t = static_cast<ScreenTriangle*>(n->value);
    DrawnTriangle d;
    std::memcpy(d.v, t->v, sizeof d.v);
    d.flags = t->flags;
    DrawnTriangles().push_back(d);
  }
  // Emptying the list once it is walked keeps a later flush from recording the same triangles
  // again.
  drawList->Clear();
}

namespace {

// The expected tables are written out in full, one column per resolution mode. The 220 x 130 pause
// panel is centred on the screen: in mode 1, 210..430 and 175..305 have their middle at 320, 240;
// in mode 3, 290..510 and 235..365 have it at 400, 300. The mission rectangle differs from the
// pause one in modes 1 and 2 alone, where it is 50 lines taller.
TEST(ShellPlayMenuLayout, EveryModeValue) {
  const int panelX[5] = {64, 210, 210, 290, 402}, panelY[5] = {12, 175, 175, 235, 319};
  const MenuRect pause[5] = {{64, 12, 256, 187}, {210, 175, 430, 305}, {210, 175, 430, 305}, {290, 235, 510, 365}, {402, 319, 622, 449}};
  const MenuRect mission[5] = {{64, 12, 256, 187}, {210, 135, 430, 315}, {210, 135, 430, 315}, {290, 235, 510, 365}, {402, 319, 622, 449}};
  const int buttonWidth[5] = {182, 200, 200, 200, 200}, buttonX[5] = {5, 10, 10, 10, 10};
  const int listX[5] = {69, 220, 220, 300, 412}, listY[5] = {32, 195, 195, 255, 339};
  const int listWidth[5] = {182, 200, 200, 200, 200}, listHeight[5] = {50, 60, 60, 60, 60};
  // The arrays above hold five entries, so a larger kMenuModes needs a new column in each before
  // this loop may run further.
  for (int m = 0; m < kMenuModes; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(gPausePanelX[m], panelX[m]);
    EXPECT_EQ(gPausePanelY[m], panelY[m]);
    EXPECT_EQ(gPauseRect[m].left, pause[m].left);
    EXPECT_EQ(gPauseRect[m].top, pause[m].top);
    EXPECT_EQ(gPauseRect[m].right, pause[m].right);
    EXPECT_EQ(gPauseRect[m].bottom, pause[m].bottom);
    EXPECT_EQ(gMissionRect[m].left, mission[m].left);
    EXPECT_EQ(gMissionRect[m].top, mission[m].top);
    EXPECT_EQ(gMissionRect[m].right, mission[m].right);
    EXPECT_EQ(gMissionRect[m].bottom, mission[m].bottom);
    EXPECT_EQ(gPauseButtonWidth[m], buttonWidth[m]);
    // This table is indexed by button first and mode second; the four buttons of a mode share one
    // offset.
    for (int b = 0; b < 4; ++b) EXPECT_EQ(gPauseButtonXOffset[b][m], buttonX[m]);
    EXPECT_EQ(gFileListX[m], listX[m]);
    EXPECT_EQ(gFileListY[m], listY[m]);
    EXPECT_EQ(gFileListWidth[m], listWidth[m]);
    EXPECT_EQ(gFileListHeight[m], listHeight[m]);
  }
}

// A network manager that counts the resume requests.
class CountingNetManager : public NetManager {
 public:
  // Records the argument and does not pass the call on to NetManager, so a requested resume leaves
  // the game's pause state as it was. Comparing the whole vector checks the number of requests and
  // their values together.
  void RequestClock(int abortOnResume) override { requests.push_back(abortOnResume); }
  std::vector<int> requests;
};

// The menus keep their state in globals, so this fixture sets them to known values before each
// test and closes and clears them afterwards. It starts from the English captions of the game's
// own string file, a level called "demo" and a single-player game that is not paused.
class ShellPlayMenu : public ui_test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The string file is put in place before the StringTable is constructed. copy_file throws if
    // the target exists, so the test folder must not already hold one.
    std::filesystem::copy_file(std::filesystem::path(SARNHOLD_GAME_DIR) / "fonts" / "strgame.txt",
                               dir / "fonts" / "strgame.txt");
    gStringTable = new StringTable();
    gInGameMenuState = 0;
    gInGameMenuUp = 0;
    gSavedInputMode = 1;
    gInputMode = kInputModeGame;
    gNetworkGame = 0;
    gGamePaused = 0;
    gPauseMark = 0;
    gRestartLevel = 0;
    DrawnTriangles().clear();
    std::snprintf(gPlayedLevelName, sizeof gPlayedLevelName, "%s", "demo");
    // Gives the mission panel's text list something to show; the mission test expects at least one
    // item.
    std::snprintf(gLevelObjectives, sizeof gLevelObjectives, "%s", "Hold the bridge until the convoy is through.");
  }
  void TearDown() override {
    // The menus are closed first, while the string table and the widget manager of the base
    // fixture still exist.
    CloseAllInGameMenus();
    FreeScreenTriangles();
    // Stays null in the plain tests; ShellPlayMenuConfirm creates a player and leaves its deletion
    // to this step.
    if (gLocalPlayer) {
      delete gLocalPlayer;
      gLocalPlayer = nullptr;
    }
    gNetManager = nullptr;
    gNetworkGame = 0;
    gGamePaused = 0;
    gPauseMark = 0;
    gRestartLevel = 0;
    delete gStringTable;
    gStringTable = nullptr;
    WidgetTest::TearDown();
  }

  // Midpoint of one axis in whole pixels, x when the flag is true and y otherwise: edges 220 and
  // 419 give 319.
  static int Centre(const ScreenElement* e, bool x) {
    return x ? (e->rect.left + e->rect.right) / 2 : (e->rect.top + e->rect.bottom) / 2;
  }
  void ClickOn(const ScreenElement* e) { Click(Centre(e, true), Centre(e, false)); }
  // Opening builds the menu and activating is a separate call; the tests want both done before
  // they click.
  void OpenAndActivate() {
    OpenPauseMenu();
    ActivatePauseMenu();
  }
  // Accepts null entries, so it can also be used when the buttons have been freed. The && turns
  // any non-zero active flag into exactly one.
  int ActiveButtons() const {
    int n = 0;
    for (CaptionButtonGadget* b : gPauseButtons) n += b && b->active;
    return n;
  }
  // Copies the matching calls in the order they were made, so tests can index them by drawing
  // order and clear the log afterwards.
  std::vector<BackendCall> Calls(const char* what) const {
    std::vector<BackendCall> out;
    for (const BackendCall& c : BackendLog())
      if (c.what == what) out.push_back(c);
    return out;
  }
  // The file's existence serves as the sign that a close has run; its contents are not looked at.
  bool KeyMapWritten() const { return std::filesystem::exists(dir / "settings" / "keymap.cfg"); }
};

TEST_F(ShellPlayMenu, OpeningBuildsThePanelAndFourButtonsAtTheirPlaces) {
  // A mode other than the one SetUp left, so the check of gSavedInputMode shows that opening saves
  // the mode current at that moment.
  gInputMode = kInputModeDestroyed;
  OpenAndActivate();
  EXPECT_EQ(gInGameMenuState, kMenuPause);
  EXPECT_EQ(gSavedInputMode, kInputModeDestroyed);
  ASSERT_NE(gPausePanel, nullptr);
  EXPECT_EQ(gPausePanel->rect.left, 210);
  EXPECT_EQ(gPausePanel->rect.top, 175);
  EXPECT_EQ(gPausePanel->Width(), 220);
  EXPECT_EQ(gPausePanel->Height(), 130);
  // Rows of 20 lines with gaps of 10: 175 + 10 = 185, then 30 more each time. The last row ends 10
  // lines above the panel's bottom at 305.
  const int y[4] = {185, 215, 245, 275};
  const char* captions[4] = {"Mission Info", "Resume", "Quit Mission", "Restart Mission"};
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(gPauseButtons[k], nullptr);
    EXPECT_EQ(gPauseButtons[k]->rect.left, 220);
    EXPECT_EQ(gPauseButtons[k]->rect.top, y[k]);
    EXPECT_EQ(gPauseButtons[k]->Width(), 200);
    EXPECT_EQ(gPauseButtons[k]->Height(), 20);
    EXPECT_STREQ(GetButtonText(gPauseButtons[k]), captions[k]);
  }
  EXPECT_EQ(ActiveButtons(), 4);
  EXPECT_EQ(gGameCursor.x, 320);
  EXPECT_EQ(gGameCursor.y, 240);
  EXPECT_EQ(manager->keyFunction, ShellFallbackKeyFunction);
}

TEST_F(ShellPlayMenu, ModeZeroCentresOnTwoHundredLines) {
  gResolutionMode = 0;
  OpenAndActivate();
  EXPECT_EQ(gPausePanel->rect.left, 64);
  EXPECT_EQ(gPausePanel->rect.top, 12);
  EXPECT_EQ(gPauseButtons[3]->rect.top, 92);
  EXPECT_EQ(gPauseButtons[3]->Height(), 17);
  // Put back by hand, because this fixture's SetUp and TearDown do not touch the resolution mode.
  gResolutionMode = 1;
}

TEST_F(ShellPlayMenu, DrawPatternTwoTranslucentTrianglesAndTheBevel) {
  // Makes screen triangles available; without this call the backdrop is drawn as a box, as the
  // next test shows.
  InitScreenTriangles();
  OpenAndActivate();
  // Drops what opening logged, so the indices below count from the first call of the update.
  BackendLog().clear();
  UpdateInGameMenu();
  ASSERT_EQ(DrawnTriangles().size(), 2u);
  // The last pixel inside the panel, not its outer edge: 210 + 220 - 1 = 429 and 175 + 130 - 1 =
  // 304.
  const float l = 210, t = 175, r = 429, b = 304;
  // The rectangle is cut along the diagonal from bottom left to top right, so both triangles share
  // those two corners.
  const float corners[2][3][2] = {{{l, t}, {l, b}, {r, t}}, {{l, b}, {r, b}, {r, t}}};
  // The draw list takes each new triangle at its front.
  for (int k = 0; k < 2; ++k) {
    const DrawnTriangle& d = DrawnTriangles()[1 - k];
    EXPECT_EQ(d.flags, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d.v[i].x, corners[k][i][0]);
      EXPECT_EQ(d.v[i].y, corners[k][i][1]);
      EXPECT_EQ(d.v[i].r, 23.0f);
      EXPECT_EQ(d.v[i].g, 23.0f);
      EXPECT_EQ(d.v[i].b, 19.0f);
      EXPECT_EQ(d.v[i].a, 125.0f);
      EXPECT_EQ(d.v[i].z, 0.01f);
    }
  }
  const std::vector<BackendCall> lines = Calls("Draw2DLine");
  ASSERT_EQ(lines.size(), 8u);
  // Two nested frames of four lines each, the second starting one pixel further in, at 211, 176.
  const int colours[8] = {45, 39, 39, 45, 28, 27, 27, 28};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(lines[k].key, colours[k]) << k;
  EXPECT_EQ(lines[0].a[0], 210);
  EXPECT_EQ(lines[0].a[1], 175);
  EXPECT_EQ(lines[4].a[0], 211);
  EXPECT_EQ(lines[4].a[1], 176);
  EXPECT_TRUE(Calls("Draw2DBox").empty());
  // The backdrop and the bevel lie inside one scene, before any button is drawn.
  ASSERT_GE(BackendLog().size(), 10u);
  EXPECT_EQ(BackendLog()[0].what, "Begin3DScene");
  // Entry 0 begins the scene, entries 1 to 8 are the bevel's lines and entry 9 ends it. The
  // triangles do not appear here, as DrawParticleTris records them elsewhere.
  EXPECT_EQ(BackendLog()[9].what, "End3DScene");
}

TEST_F(ShellPlayMenu, DrawPatternWithoutFreeTrianglesIsABoxInColourTwelve) {
  OpenAndActivate();
  BackendLog().clear();
  UpdateInGameMenu();
  EXPECT_TRUE(DrawnTriangles().empty());
  const std::vector<BackendCall> boxes = Calls("Draw2DBox");
  // Checked before boxes[0] is read. The backdrop is the first box; any later ones are not
  // examined.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].key, 12);
  EXPECT_EQ(boxes[0].a[0], 210);
  EXPECT_EQ(boxes[0].a[1], 175);
  EXPECT_EQ(boxes[0].a[2], 429);
  EXPECT_EQ(boxes[0].a[3], 304);
}

TEST_F(ShellPlayMenu, CloseAllWithNothingOpenWritesTheKeyMapAndRestoresTheInputMode) {
  gSavedInputMode = kInputModeMissionOver;
  // Shows the file is absent beforehand, so finding it later proves that this close wrote it.
  ASSERT_FALSE(KeyMapWritten());
  CloseAllInGameMenus();
  EXPECT_TRUE(KeyMapWritten());
  EXPECT_EQ(gInputMode, kInputModeMissionOver);
  EXPECT_EQ(gInGameMenuState, kMenuNone);
}

TEST_F(ShellPlayMenu, PopAtStateZeroDoesNothing) {
  gSavedInputMode = kInputModeMissionOver;
  // Installed so that there is something to lose: PopInGameMenus must leave it standing at state
  // zero, whereas CloseAllInGameMenus does its work even with nothing open.
  manager->SetKeyFunction(ShellFallbackKeyFunction, 3);
  PopInGameMenus();
  EXPECT_FALSE(KeyMapWritten());
  EXPECT_EQ(gInputMode, kInputModeGame);
  EXPECT_EQ(manager->keyFunction, ShellFallbackKeyFunction);
}

TEST_F(ShellPlayMenu, PopWithTheMenuOpenClosesEverything) {
  OpenAndActivate();
  PopInGameMenus();
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_EQ(gPausePanel, nullptr);
  for (CaptionButtonGadget* b : gPauseButtons) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(manager->keyFunction, nullptr);
  EXPECT_TRUE(KeyMapWritten());
}

TEST_F(ShellPlayMenu, YesNoBoxLayoutAndRebuiltAfterAClose) {
  OpenAndActivate();
  ClickOn(gPauseButtons[2]);
  EXPECT_EQ(gInGameMenuUp, 1);
  EXPECT_EQ(IsInGameMenuUp(), 1);
  // The pause buttons stay in existence but are inactive while the question is up.
  EXPECT_EQ(ActiveButtons(), 0);
  ASSERT_NE(gYesNoPanel, nullptr);
  EXPECT_EQ(gYesNoPanel->Width(), 240);
  EXPECT_EQ(gYesNoPanel->Height(), 80);
  // Centred on 640 x 480: (640 - 240) / 2 and (480 - 80) / 2 are both 200.
  EXPECT_EQ(gYesNoPanel->rect.left, 200);
  EXPECT_EQ(gYesNoPanel->rect.top, 200);
  ASSERT_NE(gYesButton, nullptr);
  ASSERT_NE(gNoButton, nullptr);
  EXPECT_EQ(gYesButton->rect.left, 220);
  // 279 is the box's last line, 200 + 80 - 1. Less a margin of 10 and the button's height of 20,
  // the top is 249.
  EXPECT_EQ(gYesButton->rect.top, 279 - 10 - 20);
  // 439 is the box's last column; a margin of 20 and a width of 60 put the button at 359,
  // mirroring the Yes button's margin.
  EXPECT_EQ(gNoButton->rect.left, 439 - 20 - 60);
  EXPECT_EQ(gYesButton->Width(), 60);
  EXPECT_STREQ(GetButtonText(gYesButton), "Yes");
  EXPECT_STREQ(GetButtonText(gNoButton), "No");
  ASSERT_NE(gYesNoText, nullptr);
  EXPECT_STREQ(gYesNoText->text, "Abort the mission?");
  EXPECT_EQ(gYesNoText->rect.top, 210);

  ClickOn(gNoButton);
  EXPECT_EQ(gYesNoPanel, nullptr);
  EXPECT_EQ(gYesButton, nullptr);
  EXPECT_EQ(gNoButton, nullptr);
  EXPECT_EQ(gYesNoText, nullptr);
  EXPECT_EQ(gInGameMenuUp, 0);
  // "No" leaves the pause menu as it was, all four buttons active.
  EXPECT_EQ(gInGameMenuState, kMenuPause);
  EXPECT_EQ(ActiveButtons(), 4);

  // A different button reopens the box, which must come back with new widgets and the other
  // question.
  ClickOn(gPauseButtons[3]);
  ASSERT_NE(gYesNoPanel, nullptr);
  ASSERT_NE(gYesButton, nullptr);
  ASSERT_NE(gYesNoText, nullptr);
  EXPECT_STREQ(gYesNoText->text, "Restart the mission?");
  EXPECT_EQ(gYesButton->clickParam, 1);
}

TEST_F(ShellPlayMenu, YesNoBoxDrawsOverThePauseMenu) {
  OpenAndActivate();
  ClickOn(gPauseButtons[2]);
  BackendLog().clear();
  UpdateInGameMenu();
  // Pause bevel, then the box's bevel: sixteen lines.
  EXPECT_EQ(Calls("Draw2DLine").size(), 16u);
}

// One kind of game for the confirm tests. The name becomes part of the test's name, so it must be
// unique and hold no spaces or punctuation.
struct GameKind {
  const char* name;
  bool network;
  bool paused;
};

// Runs each confirmation against the three kinds of game listed below, with a real local player
// and a network manager that only records. The network game is faked by the flag and that manager.
class ShellPlayMenuConfirm : public ShellPlayMenu, public ::testing::WithParamInterface<GameKind> {
 protected:
  void SetUp() override {
    ShellPlayMenu::SetUp();
    gNetworkGame = GetParam().network ? 1 : 0;
    gNetManager = &net;
    // The menu resumes and releases the tank through the game's services.
    InstallGameServices();
    InstallTickInstructionMakers();
    InitNodePools();
    // The player is created after the node pools are set up and, in TearDown, deleted before they
    // are purged; keep that nesting.
    gLocalPlayer = new HumanPlayer(0);
    // Replaces a message left by an earlier case, which Aborted() would otherwise take for this
    // one's.
    SetLevelEndMessage("");
    if (GetParam().paused) {
      // Gives the level five seconds of play before the pause, which is then registered by
      // TrackPausedTime once the flag is set.
      gLevelStartTime = os::GetTimeMs() - 5000;
      gGamePaused = 1;
      TrackPausedTime();
    }
  }
  void TearDown() override {
    // net is a member of this fixture, so the global pointer must not outlive it.
    gNetManager = nullptr;
    ShellPlayMenu::TearDown();
    PurgeNodePools();
  }
  // Goes through std::string to compare the characters rather than two pointers.
  bool Aborted() const { return std::string(GetLevelEndMessage()) == "Mission Aborted."; }
  CountingNetManager net;
};

// A paused network game is the odd one out: Yes closes the menus, but the mission is not aborted
// and the clock is requested instead. The other two kinds abort at once and send no request.
TEST_P(ShellPlayMenuConfirm, RestartYes) {
  OpenAndActivate();
  ClickOn(gPauseButtons[3]);
  ClickOn(gYesButton);
  UpdateInGameMenu();
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_EQ(gPausePanel, nullptr);
  EXPECT_EQ(gYesNoPanel, nullptr);
  EXPECT_EQ(gInGameMenuUp, 0);
  // The conditional takes the whole && as its test, so 1 is expected for NetworkPaused alone.
  EXPECT_EQ(gGamePaused, GetParam().paused && GetParam().network ? 1 : 0);
  // A network game never restarts: nothing is left for the next level.
  EXPECT_EQ(gRestartLevel, GetParam().network ? 0 : 1);
  if (GetParam().paused && GetParam().network) {
    EXPECT_FALSE(Aborted());
    // Exactly one request, with abortOnResume set to 1, so the abort is left to the resume.
    EXPECT_EQ(net.requests, std::vector<int>{1});
  } else {
    EXPECT_TRUE(Aborted());
    EXPECT_TRUE(net.requests.empty());
  }
}

TEST_P(ShellPlayMenuConfirm, QuitYes) {
  OpenAndActivate();
  ClickOn(gPauseButtons[2]);
  ClickOn(gYesButton);
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_EQ(gRestartLevel, 0);
  // Same rule as for a restart: the mission is aborted at once unless a network game is paused.
  EXPECT_EQ(Aborted(), !(GetParam().paused && GetParam().network));
}

TEST_P(ShellPlayMenuConfirm, Resume) {
  gSavedInputMode = kInputModeGame;
  const uint32_t start = gLevelStartTime;
  OpenAndActivate();
  // Changed after opening, so that finding kInputModeGame again shows that resuming restored the
  // saved mode.
  gInputMode = kInputModeShell;
  ClickOn(gPauseButtons[1]);
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_EQ(gPausePanel, nullptr);
  EXPECT_EQ(gInputMode, kInputModeGame);
  EXPECT_EQ(manager->keyFunction, nullptr);
  EXPECT_FALSE(Aborted());
  // Resuming ends the pause itself in single player only; a paused network game is still paused
  // afterwards.
  if (GetParam().paused && !GetParam().network) {
    EXPECT_EQ(gGamePaused, 0);
  } else {
    // The game clock is left alone.
    EXPECT_EQ(gLevelStartTime, start);
    EXPECT_EQ(gGamePaused, GetParam().paused ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(ShellPlayMenuGames, ShellPlayMenuConfirm,
                         ::testing::Values(GameKind{"SinglePlayerPaused", false, true},
                                           GameKind{"NetworkRunning", true, false},
                                           GameKind{"NetworkPaused", true, true}),
                         [](const ::testing::TestParamInfo<GameKind>& info) { return info.param.name; });

TEST_F(ShellPlayMenu, MissionPanelRebuiltOnEachOpen) {
  OpenAndActivate();
  ClickOn(gPauseButtons[0]);
  EXPECT_EQ(gInGameMenuState, kMenuMission);
  EXPECT_EQ(ActiveButtons(), 0);
  ASSERT_NE(gMissionTitle, nullptr);
  ASSERT_NE(gMissionTextList, nullptr);
  ASSERT_NE(gMissionCloseButton, nullptr);
  EXPECT_STREQ(GetButtonText(gMissionTitle), "Mission: demo");
  EXPECT_EQ(gMissionTitle->rect.left, 220);
  // 10 lines below the mission rectangle's top at 135.
  EXPECT_EQ(gMissionTitle->rect.top, 145);
  EXPECT_EQ(gMissionTextList->id, 900);
  EXPECT_EQ(gMissionTextList->rect.left, 220);
  EXPECT_EQ(gMissionTextList->rect.top, 195);
  EXPECT_GT(gMissionTextList->itemCount, 0);
  EXPECT_EQ(gMissionCloseButton->id, 5000);
  // Measured from the rectangle's outer edge at 315, which gives 285; the drawn box below ends one
  // line earlier, at 314.
  EXPECT_EQ(gMissionCloseButton->rect.top, 315 - 10 - 20);
  EXPECT_EQ(gMissionCloseButton->Width(), 200);
  EXPECT_TRUE(gMissionCloseButton->active);
  // The pause panel takes the mission rectangle.
  EXPECT_EQ(gPausePanel->rect.top, 135);
  EXPECT_EQ(gPausePanel->Height(), 180);

  BackendLog().clear();
  // No triangles were set up here, so the backdrop comes as a box whose corners show that the
  // panel has moved.
  UpdateInGameMenu();
  const std::vector<BackendCall> boxes = Calls("Draw2DBox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].a[1], 135);
  EXPECT_EQ(boxes[0].a[3], 314);

  ClickOn(gMissionCloseButton);
  EXPECT_EQ(gInGameMenuState, kMenuPause);
  EXPECT_EQ(gMissionTitle, nullptr);
  EXPECT_EQ(gMissionTextList, nullptr);
  EXPECT_EQ(gMissionCloseButton, nullptr);
  EXPECT_EQ(gPausePanel->rect.top, 175);
  EXPECT_EQ(ActiveButtons(), 4);
  UpdateInGameMenu();

  // Second opening: the close above set the widget pointers to null, so a non-null button here
  // must have been built anew.
  ClickOn(gPauseButtons[0]);
  ASSERT_NE(gMissionCloseButton, nullptr);
  EXPECT_EQ(gInGameMenuState, kMenuMission);
  EXPECT_TRUE(gMissionCloseButton->active);
}

TEST_F(ShellPlayMenu, SuspendSwapsWithStateFourAndBack) {
  // Sets the state alone, with no widgets behind it. Starting from the mission state shows that
  // the second call returns to the state left, not simply to the pause menu.
  gInGameMenuState = kMenuMission;
  EXPECT_EQ(SuspendInGameMenu(0, -1, -1), 1);
  EXPECT_EQ(gInGameMenuState, kMenuSuspended);
  EXPECT_EQ(SuspendInGameMenu(0, -1, -1), 1);
  EXPECT_EQ(gInGameMenuState, kMenuMission);
  // Leaves no open state behind for the close in TearDown, since no menu was built.
  gInGameMenuState = kMenuNone;
}

TEST_F(ShellPlayMenu, DisablePauseButtonsDeactivatesThoseThatExist) {
  // The buttons do not exist yet; the call has to get past their null pointers.
  DisablePauseButtons();
  OpenAndActivate();
  DisablePauseButtons();
  EXPECT_EQ(ActiveButtons(), 0);
}

}  // namespace
