// The campaign screen on the headless display with the demo's campaign file (four missions in
// two chapters): its Enter as a table of what came before (a new campaign, a briefing's return,
// a lost and a won mission, a chapter's end, the last chapter, a script's chapter request with
// an offset, a reload, a mission that cannot be started), its Leave to the run-level screen,
// the panel's texts and exit question, the popup and the key ring.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "script/script_runtime.h"
#include "script/script_values.h"
#include "screens_fixture.h"
#include "shell/campaign_file.h"
#include "shell/campaign_flow.h"
#include "shell/campaign_panel.h"
#include "shell/campaign_progress.h"
#include "shell/file_menus.h"
#include "shell/ingame_menus.h"
#include "shell/profile.h"
#include "shell/shell_state.h"
#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_goto.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"
#include "world/player.h"

namespace ui_test {
namespace {

namespace stdfs = std::filesystem;

std::vector<int> gEntered;
template <int Code>
int Record(ShellScreenManager*) {
  gEntered.push_back(Code + 1);
  return 1;
}

struct Progress {
  bool written = false;
  int current = 0;
  unsigned completed = 0;  // bit per mission id
  int entry = kCampaignNoEntry;
  int chapter = 0;
};

class ShellCampaignFlow : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    stdfs::create_directories(dir / "settings" / "saves");
    for (const char* name : {"camp01", "camp02", "camp03", "camp04"}) WriteLevel("grids", name, "");
    for (int slot = 0; slot < kNumPlayerSlots; ++slot) gPlayerArray[slot] = nullptr;
    player_ = new HumanPlayer(0);
    gPlayerArray[0] = player_;
    gCurrentChapter = 0;
    gScriptGlobals.nextCampaign = kCampaignNoEntry;
    gScriptGlobals.nextMission = kCampaignNoEntry;
    std::memset(gCampaignBlock, 0, sizeof gCampaignBlock);
    // The screens the campaign screen asks for are only recorded.
    Stub(54, Record<54>);
    Stub(99, Record<99>);
    Stub(102, Record<102>);
    Stub(105, Record<105>);
    Go(7);
    gEntered.clear();
  }
  void TearDown() override {
    // Newest first: a code stubbed twice gets its own routine back, not the first stub.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) gScreenTable[it->first] = it->second;
    if (gCampaign) FreeCampaign();
    gPlayerArray[0] = nullptr;
    delete player_;
    gCampaignReloadRequest = gResumingSavedMission = gCampaignStartPending = 0;
    gCampaignGame = 0;
    gCurrentChapter = 0;
    ShellScreensTest::TearDown();
  }
  void Stub(int code, ScreenStepRoutine routine) {
    saved_.push_back({code, gScreenTable[code]});
    gScreenTable[code] = routine;
  }
  void WriteProgress(const Progress& p) {
    if (!p.written) return;
    ASSERT_EQ(ParseCampaignFile(), 1);
    for (int id = 0; id < gCampaign->m_numMissions; ++id) gCampaign->Mission(id)->m_completed = (p.completed >> id) & 1;
    SelectMission(gCampaign, p.current);
    gCampaign->m_entryMissionId = p.entry;
    gCurrentChapter = p.chapter;
    ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
    FreeCampaign();
    gCurrentChapter = 0;
  }
  // What the temporary file holds, read into a fresh campaign.
  Progress ReadTemp() {
    Progress p;
    Campaign* keep = gCampaign;
    const int chapter = gCurrentChapter;
    int32_t variables[kCampaignVariableWords];
    std::memcpy(variables, gCampaignVariables, sizeof variables);
    gCampaign = nullptr;
    if (ParseCampaignFile() && LoadCampaignProgress()) {
      p.written = true;
      p.current = gCampaign->m_currentMission->m_id;
      for (int id = 0; id < gCampaign->m_numMissions; ++id)
        if (gCampaign->Mission(id)->m_completed) p.completed |= 1u << id;
      p.entry = gCampaign->m_entryMissionId;
      p.chapter = gCurrentChapter;
    }
    delete gCampaign;
    gCampaign = keep;
    gCurrentChapter = chapter;
    std::memcpy(gCampaignVariables, variables, sizeof variables);
    return p;
  }
  // The campaign screen entered from the screen of the code (its leave step does nothing).
  // The first pass runs the enter step; the screens it asks for come in the next passes.
  void EnterFrom(int prev) {
    EnterFromOnly(prev);
    Passes(2);
  }
  void EnterFromOnly(int prev) {
    if (prev != 7) Stub(prev + 1, ReturnTrue);
    gShellController->currentScreen = prev;
    manager->SendEvent(kShellControllerId, kMsgGotoScreen, 61);
    Passes(1);
  }
  void Key(int key) { gEventManager->DispatchKeyEvent(key, 0); }
  void PostClick(int x, int y) {
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  }
  bool SaveExists(const char* name) const { return stdfs::exists(dir / "settings" / "saves" / (std::string(name) + ".sav")); }
  CampaignPanel* P() const { return gCampaignPanel; }

  HumanPlayer* player_ = nullptr;
  std::vector<std::pair<int, ScreenStepRoutine>> saved_;
};

struct EnterCase {
  const char* name;
  int prev;
  Progress before;
  int objective;
  int scriptChapter, scriptOffset;
  int reload;
  // Expected.
  int current;
  unsigned completed;
  std::vector<int> requested;
  int pending;
  const char* autoSave;  // "" none
  Progress temp;         // the temporary file afterwards
  int chapter;
};

constexpr int N = kCampaignNoEntry;

class ShellCampaignEnter : public ShellCampaignFlow, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(ShellCampaignEnter, FollowsWhatCameBefore) {
  const EnterCase& c = GetParam();
  WriteProgress(c.before);
  player_->m_stats.objective = c.objective;
  gScriptGlobals.nextCampaign = c.scriptChapter;
  gScriptGlobals.nextMission = c.scriptOffset;
  gCampaignBlock[0] = 7;
  gCampaignReloadRequest = c.reload;
  EnterFromOnly(c.prev);
  EXPECT_EQ(Current(), 61);
  EXPECT_EQ(gCampaignStartPending, c.pending);
  EXPECT_EQ(gCurrentChapter, c.chapter);
  if (c.requested.empty() || c.requested[0] != 106) {
    ASSERT_NE(gCampaign, nullptr);
    ASSERT_NE(gCampaign->m_currentMission, nullptr);
    EXPECT_EQ(gCampaign->m_currentMission->m_id, c.current);
    unsigned completed = 0;
    for (int id = 0; id < gCampaign->m_numMissions; ++id)
      if (gCampaign->Mission(id)->m_completed) completed |= 1u << id;
    EXPECT_EQ(completed, c.completed);
  }
  const Progress temp = ReadTemp();
  EXPECT_EQ(temp.written, c.temp.written);
  if (c.temp.written) {
    EXPECT_EQ(temp.current, c.temp.current);
    EXPECT_EQ(temp.completed, c.temp.completed);
    EXPECT_EQ(temp.entry, c.temp.entry);
    EXPECT_EQ(temp.chapter, c.temp.chapter);
  }
  // The screen shows its panel only when nothing was started.
  if (!c.pending) {
    ASSERT_NE(P(), nullptr);
    ASSERT_NE(P()->buttons[2], nullptr);
    EXPECT_TRUE(P()->buttons[2]->shown);
  }
  // A returning mission hands the script's campaign variables to the campaign, won or lost;
  // the requests are used up.
  if (c.prev == 64 && !c.reload && c.requested != std::vector<int>{106}) {
    EXPECT_EQ(gCampaignVariables[0], 7);
  }
  if (c.prev == 64) {
    EXPECT_EQ(gScriptGlobals.nextCampaign, N);
    EXPECT_EQ(gScriptGlobals.nextMission, N);
  }
  Passes(2);
  EXPECT_EQ(gEntered, c.requested);
  for (const char* name : {"02_camp02", "03_camp03", "04_camp04", "05_camp04"})
    EXPECT_EQ(SaveExists(name), std::strcmp(name, c.autoSave) == 0) << name;
}

const Progress kNoFile{};
Progress At(int current, unsigned completed, int entry = N, int chapter = 0) {
  return Progress{true, current, completed, entry, chapter};
}

INSTANTIATE_TEST_SUITE_P(
    ShellCampaignEnterCases, ShellCampaignEnter,
    ::testing::Values(
        // A new campaign: straight to mission 0's briefing, the temporary file written.
        EnterCase{"NewCampaign", 97, kNoFile, 0, N, N, 0, 0, 0, {100}, 1, "", At(0, 0), 0},
        // The briefing's return shows the screen with the file's mission.
        EnterCase{"BriefingReturn", 100, At(1, 1), 0, N, N, 0, 1, 1, {}, 0, "", At(1, 1), 0},
        // Lost: the same mission, nothing completed, the screen shown, no file written.
        EnterCase{"Lost", 64, At(1, 1), 0, N, N, 0, 1, 1, {}, 0, "", At(1, 1), 0},
        // Won inside a chapter: the next mission, its automatic save, its briefing.
        EnterCase{"Won", 64, At(0, 0), 1, N, N, 0, 1, 1, {100}, 1, "02_camp02", At(1, 1), 0},
        // Won at a chapter's end: the next chapter's first mission and the chapter video first.
        EnterCase{"ChapterEnd", 64, At(1, 1), 1, N, N, 0, 2, 3, {103}, 1, "03_camp03", At(2, 3), 0},
        // The chapter video's return goes on to the briefing.
        EnterCase{"ChapterVideoReturn", 103, At(2, 3), 0, N, N, 0, 2, 3, {100}, 1, "", At(2, 3), 0},
        // Won at the last chapter's end: the game-won video, nothing saved.
        EnterCase{"LastChapter", 64, At(3, 7), 1, N, N, 0, 3, 7, {106}, 1, "", At(3, 7), 0},
        // A script's request of chapter 1 with offset 1 selects mission 2 + 1 and makes it the
        // only entry mission.
        EnterCase{"ScriptChapterAndOffset", 64, At(0, 0), 1, 1, 1, 0, 3, 1, {100}, 1, "02_camp02", At(3, 1, 3, 1), 1},
        // The stored entry mission comes back after a lost mission.
        EnterCase{"LostReturnsToTheEntryMission", 64, At(1, 1, 3, 1), 0, N, N, 0, 3, 1, {}, 0, "", At(1, 1, 3, 1), 1},
        // Once the stored entry mission is won, the mission after it stays current.
        EnterCase{"WonTheStoredEntryMission", 64, At(2, 3, 2, 1), 1, N, N, 0, 3, 7, {100}, 1, "04_camp04", At(3, 7, 2, 1), 1},
        // ... and the next briefing's return keeps it.
        EnterCase{"BriefingAfterTheStoredEntryWasWon", 100, At(3, 7, 2, 1), 0, N, N, 0, 3, 7, {}, 0, "", At(3, 7, 2, 1), 1},
        // A chapter or offset outside the campaign changes nothing.
        EnterCase{"ScriptRequestOutside", 64, At(0, 0), 1, 9, 40, 0, 1, 1, {100}, 1, "02_camp02", At(1, 1), 0},
        // A loaded progress-only save: read again and its briefing, the file left as loaded.
        EnterCase{"Reload", 7, At(2, 3), 0, N, N, 1, 2, 3, {100}, 1, "", At(2, 3), 0}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// After a won mission the next id is selected only while there is one.
TEST_F(ShellCampaignFlow, TheNextMissionOnlyWhileThereIsOne) {
  ASSERT_EQ(ParseCampaignFile(), 1);
  SelectMission(gCampaign, 3);
  SelectNextMission(3);
  EXPECT_EQ(gCampaign->m_currentMission->m_id, 3);
  SelectNextMission(2);
  EXPECT_EQ(gCampaign->m_currentMission->m_id, 3);
  SelectNextMission(0);
  EXPECT_EQ(gCampaign->m_currentMission->m_id, 1);
}

TEST_F(ShellCampaignFlow, AMissionThatCannotBeStartedLocksTheStartButton) {
  // Mission 1 is current and already completed.
  WriteProgress(At(1, 3));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  ASSERT_NE(P()->buttons[2], nullptr);
  EXPECT_TRUE(P()->buttons[2]->shown);
  EXPECT_EQ(P()->buttons[2]->state, kStateDisabled);
  EXPECT_FALSE(P()->buttons[2]->active);
  StartCampaignMission();
  Passes(3);
  EXPECT_TRUE(gEntered.empty());
  EXPECT_EQ(gCampaignGame, 0);
}

TEST_F(ShellCampaignFlow, TheScreensTextsAndTheStartOfAMission) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  EXPECT_STREQ(GetButtonText(P()->buttons[0]), "Mission Briefing");
  EXPECT_STREQ(GetButtonText(P()->buttons[2]), "START MISSION");
  EXPECT_STREQ(GetButtonText(P()->buttons[5]), "Chapter 1, mission 2: camp02");
  EXPECT_STREQ(gLevelFileName, "camp02.lfl");
  ASSERT_NE(gCampaignObjectivesText, nullptr);
  EXPECT_NE(std::strstr(gCampaignObjectivesText, "The objectives of camp02."), nullptr);
  EXPECT_TRUE(P()->buttons[2]->active);
  gPlayerName[0] = 0;
  ClickOn(P()->buttons[2]);
  Passes(3);
  EXPECT_STREQ(gPlayerName, "Commander");
  EXPECT_EQ(gCampaignGame, 1);
  EXPECT_EQ(gEntered, std::vector<int>({55}));
}

// The second chapter's line has its own format.
TEST_F(ShellCampaignFlow, TheSecondChaptersLine) {
  WriteProgress(At(2, 3));
  EnterFrom(100);
  EXPECT_STREQ(GetButtonText(P()->buttons[5]), "Chapter 2, the north, mission 3: camp03");
  EXPECT_EQ(CampaignMissionLineString(0), 44u);
  EXPECT_EQ(CampaignMissionLineString(1), 45u);
  EXPECT_EQ(CampaignMissionLineString(24), 68u);
  EXPECT_EQ(CampaignMissionLineString(25), 44u);
}

// The Leave to the run-level screen hands the progress to the mission through the temporary
// file, and the campaign's variables to the script; a resumed save keeps the file as it is.
TEST_F(ShellCampaignFlow, LeavingForTheMissionWritesTheTemporaryFile) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  gCampaign->Mission(3)->m_completed = 1;
  gCampaignVariables[5] = 55;
  StartCampaignMission();
  Passes(3);
  EXPECT_EQ(gEntered, std::vector<int>({55}));
  EXPECT_EQ(ReadTemp().completed, 1u | 8u);
  EXPECT_EQ(gCampaignBlock[5], 55);
  EXPECT_EQ(gCampaign, nullptr);
  EXPECT_EQ(gCampaignObjectivesText, nullptr);
}

TEST_F(ShellCampaignFlow, LeavingForAResumedMissionKeepsTheTemporaryFile) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  gCampaign->Mission(3)->m_completed = 1;
  gResumingSavedMission = 1;
  StartCampaignMission();
  Passes(3);
  EXPECT_EQ(gEntered, std::vector<int>({55}));
  EXPECT_EQ(ReadTemp().completed, 1u);
  // The mark is used up by the Leave, as by any other way out.
  EXPECT_EQ(gResumingSavedMission, 0);
  gResumingSavedMission = 1;
  EnterFrom(100);
  Go(7);
  EXPECT_EQ(gResumingSavedMission, 0);
}

TEST_F(ShellCampaignFlow, ACampaignFileTheGameCannotReadGoesBackToTheMainMenu) {
  stdfs::remove(dir / "fonts" / "camp.cmp");
  Stub(6, Record<6>);
  // The message's OK waits in the queue.
  os::ResetMessageQueue();
  gAppActive = 1;
  PostClick(320, 275);
  EnterFrom(97);
  EXPECT_EQ(gCampaign, nullptr);
  EXPECT_EQ(gCampaignStartPending, 1);
  EXPECT_EQ(gEntered, std::vector<int>({7}));
}

// Damaged progress after the saved games, a mission or a video: the reason on screen, the main
// menu, and no new campaign written over it.
TEST_F(ShellCampaignFlow, DamagedProgressIsReportedAndNoNewCampaignIsWrittenOverIt) {
  const std::string damaged(100, '\x01');
  for (int prev : {34, 64, 100}) {
    std::ofstream(dir / "settings" / "saves" / "temp", std::ios::binary) << damaged;
    Stub(6, Record<6>);
    gEntered.clear();
    os::ResetMessageQueue();
    gAppActive = 1;
    PostClick(320, (480 - 140) / 2 + 140 - 1 - 39 + 15);  // the message's button
    EnterFrom(prev);
    EXPECT_FALSE(os::MessagePending()) << prev << ": no message box took the click";
    EXPECT_NE(std::string(CampaignSaveError()).find("cannot be read"), std::string::npos) << CampaignSaveError();
    EXPECT_EQ(gEntered, std::vector<int>({7})) << prev;
    std::ifstream in(dir / "settings" / "saves" / "temp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << prev;
  }
}

// --- the panel ------------------------------------------------------------------------------

TEST_F(ShellCampaignFlow, TheExitQuestionAfterTheDebrief) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_NE(P(), nullptr);
  EXPECT_STREQ(P()->GetExitQuestion(), "Exit Campaign?");
  // Lost, back from the debrief.
  EnterFrom(64);
  ASSERT_EQ(Current(), 61);
  EXPECT_STREQ(P()->GetExitQuestion(), "Exit before save?");
  EnterFrom(100);
  EXPECT_STREQ(P()->GetExitQuestion(), "Exit before save?");
}

// The panel's part of the enter step after the start menu's leave (59): the campaign palette,
// the soft-text tables left as they are; after a briefing's leave (101) the tables are rebuilt
// and the palette stays.
TEST_F(ShellCampaignFlow, FromTheStartMenuThePaletteWithoutRebuildingTheTextTables) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  for (int left : {59, 101}) {
    SCOPED_TRACE(left);
    LoadShellPalette("media\\palettes\\shellpal.bmp");
    dd::PaletteEntry before[256], after[256];
    gScreenPaletteObject->GetEntries(0, 0, 256, before);
    SoftTextEffects* tables = SoftText().sharedEffects;
    ASSERT_NE(tables, nullptr);
    ASSERT_NE(tables->blend, nullptr);
    tables->blend[0][0] = tables->blend[255][15] = 0x5A;
    ScreenStep& previous = gScreenTransitionQueue.steps[(gScreenTransitionQueue.head + 6) % 7];
    previous.code = left;
    P()->EnterCampaignPanel();
    gScreenPaletteObject->GetEntries(0, 0, 256, after);
    const bool kept = tables->blend[0][0] == 0x5A && tables->blend[255][15] == 0x5A;
    EXPECT_EQ(kept, left == 59);
    EXPECT_EQ(std::memcmp(before, after, sizeof before) != 0, left == 59);
  }
}

TEST_F(ShellCampaignFlow, EscapeIsTheExitRadio) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  RadioButtonGadget* exitRadio = P()->missionRadios[4];
  ASSERT_NE(exitRadio, nullptr);
  ASSERT_TRUE(exitRadio->shown);
  // Escape asks the question; "no" leaves the screen as it was, with the radio unchecked.
  os::ResetMessageQueue();
  gAppActive = 1;
  PostClick(380, 275);
  Key(27);
  Passes(3);
  EXPECT_EQ(Current(), 61);
  EXPECT_EQ(exitRadio->state, kStateNormal);
  // "yes" goes to the mission menu.
  PostClick(260, 275);
  Key(27);
  Passes(3);
  EXPECT_EQ(Current(), 10);
}

TEST_F(ShellCampaignFlow, SetMissionButtonTextRaisesLettersOnly) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  P()->SetMissionButtonText("go 12 now-ok", -1, -1);
  EXPECT_STREQ(GetButtonText(P()->buttons[2]), "GO 12 NOW-OK");
  P()->SetMissionButtonText(nullptr, -1, -1);
  EXPECT_STREQ(GetButtonText(P()->buttons[2]), "GO 12 NOW-OK");
}

// The screenshot code typed on the campaign screen writes a shell screenshot; typed across a
// pause of more than 3 s it does not.
TEST_F(ShellCampaignFlow, TheTypedScreenshotCodeWritesAShellScreenshot) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  gShellScreenshotCounter = 0;
  const stdfs::path shots = dir / "settings" / "scrshts";
  stdfs::create_directories(shots);
  ASSERT_EQ(gEventManager->keyFunction, &CampaignKeyFunction);
  ASSERT_EQ(gEventManager->focusObject, nullptr);
  // A key of code 0 in the ring does not hide what follows it.
  Key(0);
  for (const char* typed : {"xnerb", "ne", "rb"}) {
    for (const char* k = typed; *k; ++k) Key(*k);
    os::AdvanceVirtualClock(3100);
  }
  EXPECT_TRUE(stdfs::exists(shots / "shellsht0.tga"));
  EXPECT_FALSE(stdfs::exists(shots / "shellsht1.tga"));
}

// --- the popup ------------------------------------------------------------------------------

TEST_F(ShellCampaignFlow, ThePopupClosesFromItsOwnButtonAndItsManagerOutlivesTheHandler) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  CEventManager* shell = gEventManager;
  ClickOn(P()->missionRadios[3]);
  ASSERT_NE(CampaignPopupButton(2), nullptr);
  EXPECT_NE(gEventManager, shell);
  EXPECT_STREQ(GetButtonText(P()->buttons[0]), "Saved Campaigns");
  EXPECT_FALSE(P()->buttons[2]->shown);
  EXPECT_FALSE(P()->missionRadios[4]->shown);
  // The close button's click destroys the popup from inside the popup's own manager.
  ClickOn(CampaignPopupButton(2));
  EXPECT_EQ(CampaignPopupButton(2), nullptr);
  EXPECT_EQ(gEventManager, shell);
  Passes(2);
  EXPECT_TRUE(P()->buttons[2]->shown);
  EXPECT_TRUE(P()->missionRadios[4]->shown);
  EXPECT_STREQ(GetButtonText(P()->buttons[5]), "Chapter 1, mission 2: camp02");
  EXPECT_EQ(CampaignPopupPressClose(), 0);
  // Escape over the popup presses its close button, and the panel's back goes on to the main
  // menu.
  OpenCampaignPopup();
  ASSERT_NE(CampaignPopupButton(2), nullptr);
  Key(27);
  EXPECT_EQ(CampaignPopupButton(2), nullptr);
  EXPECT_EQ(gEventManager, shell);
  Passes(2);
  EXPECT_EQ(Current(), 7);
}

// The panel's continue button goes to the campaign screen; on that screen it does nothing (the
// mission starts only from the start button).
TEST_F(ShellCampaignFlow, TheContinueButtonStaysOnTheCampaignScreen) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  ASSERT_NE(P()->buttons[1], nullptr);
  ClickOn(P()->buttons[1]);
  Passes(3);
  EXPECT_EQ(Current(), 61);
  EXPECT_NE(gShellController->targetScreen, 55);
}

// Back from the load or save menu the objectives are shown again, once.
TEST_F(ShellCampaignFlow, TheObjectivesAreNotDoubledBackFromTheFileMenu) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_NE(P()->objectivesList, nullptr);
  const int lines = P()->objectivesList->itemCount;
  ASSERT_GT(lines, 0);
  ReturnToCampaignScreen();
  Passes(1);
  EXPECT_EQ(P()->objectivesList->itemCount, lines);
  ReturnToCampaignScreen();
  EXPECT_EQ(P()->objectivesList->itemCount, lines);
}

TEST_F(ShellCampaignFlow, ThePopupsLoadButtonOpensTheLoadMenuFromTheShell) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  CEventManager* shell = gEventManager;
  OpenCampaignPopup();
  ClickOn(CampaignPopupButton(0));
  EXPECT_EQ(gFileMenuFromShell, 1);
  EXPECT_EQ(gEventManager, shell);
  EXPECT_EQ(CampaignPopupButton(0), nullptr);
  Passes(2);
  EXPECT_NE(gLoadList, nullptr);
  EXPECT_FALSE(P()->buttons[2]->shown);
  // The menu hands the screen back when it closes.
  EXPECT_EQ(CancelOpenFileMenu(), 1);
  Passes(2);
  EXPECT_EQ(gLoadList, nullptr);
  EXPECT_EQ(gFileMenuFromShell, 0);
  EXPECT_TRUE(P()->buttons[2]->shown);
  EXPECT_TRUE(P()->missionRadios[3]->shown);
}

// A campaign saved through the popup's save menu comes back through its load menu after the
// campaign has moved on.
TEST_F(ShellCampaignFlow, ACampaignSavedFromThePopupIsLoadedBackThroughIt) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  OpenCampaignPopup();
  ClickOn(CampaignPopupButton(1));
  Passes(2);
  ASSERT_NE(gSaveNameField, nullptr);
  gSaveNameField->SetText("Mine");
  EXPECT_EQ(OnSaveGame(gSaveButton, 0, 0), 1);
  Passes(2);
  EXPECT_EQ(gSaveNameField, nullptr);
  EXPECT_TRUE(SaveExists("Mine"));
  EXPECT_EQ(Current(), 61);

  ASSERT_NE(gCampaign, nullptr);
  SelectMission(gCampaign, 2);
  gCampaign->Mission(1)->m_completed = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  EXPECT_EQ(ReadTemp().current, 2);

  OpenCampaignPopup();
  ClickOn(CampaignPopupButton(0));
  Passes(2);
  ASSERT_NE(gLoadList, nullptr);
  ButtonGadgetBase* row = nullptr;
  for (ButtonGadgetBase* item = gLoadList->firstItem; item; item = item->link)
    if (std::string(GetButtonText(static_cast<ButtonGadget*>(item))) == "MINE") row = item;
  ASSERT_NE(row, nullptr);
  ClickOn(row);
  ClickOn(gLoadButton);
  gEntered.clear();
  Passes(3);
  EXPECT_EQ(gLoadList, nullptr);
  // The screen reads the loaded progress again and goes on to its mission's briefing.
  EXPECT_EQ(gEntered, std::vector<int>{100});
  const Progress loaded = ReadTemp();
  EXPECT_EQ(loaded.current, 1);
  EXPECT_EQ(loaded.completed, 1u);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// --- goldens --------------------------------------------------------------------------------

TEST_F(ShellCampaignFlow, TheCampaignStartMenuMatchesItsGolden) {
  Go(58);
  ASSERT_EQ(Current(), 58);
  ExpectFrontMatchesGolden(goldenDir + "campaign_start_menu.tga");
}

TEST_F(ShellCampaignFlow, TheCampaignScreenAndItsPopupMatchTheirGoldens) {
  WriteProgress(At(1, 1));
  EnterFrom(100);
  ASSERT_EQ(Current(), 61);
  Passes(2);
  ExpectFrontMatchesGolden(goldenDir + "campaign_screen.tga");
  OpenCampaignPopup();
  Passes(2);
  ExpectFrontMatchesGolden(goldenDir + "campaign_popup.tga");
  ASSERT_EQ(CampaignPopupPressClose(), 1);
  Passes(2);
}

}  // namespace
}  // namespace ui_test
