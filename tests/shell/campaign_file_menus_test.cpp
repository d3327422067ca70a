// The load and save game menus as the campaign screen opens them (its own screen steps stood
// in for, so that only the menus run): the lists of the saves (and of the test scripts), the
// campaign layout, the load of a save with and without a mission, the name field's rules, the
// overwrite question, a save that fails, Escape; and the in-game panel layout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "platform/os/messages.h"
#include "screens_fixture.h"
#include "shell/campaign_file.h"
#include "shell/campaign_flow.h"
#include "shell/campaign_progress.h"
#include "shell/file_menus.h"
#include "shell/shell_goto.h"
#include "shell/ingame_layout.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/ingame_menus.h"
#include "shell/shell_state.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"

namespace ui_test {
namespace {

namespace stdfs = std::filesystem;

constexpr int kExtendedKey = 1 << 24;

// A campaign progress file of the two-mission campaign below: L, no name, N = 2, two states,
// mission 0 current, 100 variables, no entry mission, chapter 0 (432 bytes), then the body.
std::string ProgressBytes(int32_t l, const std::string& body = "") {
  std::string out;
  auto put = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i)));
  };
  put(l);
  put(0);
  put(2);
  put(0);
  put(0);
  put(0);
  for (int i = 0; i < kCampaignVariableWords; ++i) put(0);
  put(kCampaignNoEntry);
  put(0);
  return out + body;
}

std::string ReadFile(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Rows(const ListBoxGadget* list) {
  std::vector<std::string> rows;
  for (const ButtonGadgetBase* item = list ? list->firstItem : nullptr; item; item = item->link)
    rows.emplace_back(GetButtonText(static_cast<const ButtonGadget*>(item)));
  return rows;
}

class ShellCampaignFileMenus : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    os::ResetMessageQueue();
    gAppActive = 1;
    // The campaign screen's own steps stand aside: only the menus are under test.
    savedEnter = gScreenTable[60];
    savedLeave = gScreenTable[62];
    gScreenTable[60] = ReturnTrue;
    gScreenTable[62] = ReturnTrue;
    stdfs::create_directories(dir / "settings" / "saves");
    std::string error;
    campaign = ParseCampaignText("2\t1\t0\t1\t0\n0\tcamp01.lfl\t\t\tOne\t0,0\t0\n1\tcamp02.lfl\t\t\tTwo\t0,0\t0\n",
                                 &error);
    ASSERT_TRUE(campaign) << error;
    gCampaign = campaign.get();
    Go(7);
    Go(61);
    ASSERT_EQ(Current(), 61);
  }
  void TearDown() override {
    gFileMenuFromShell = 0;
    CloseLoadGameMenu();
    CloseSaveGameMenu();
    FlushFreedMenuWidgets();
    gCampaign = nullptr;
    gTestScriptFlag = 0;
    gCampaignReloadRequest = 0;
    gResumingSavedMission = 0;
    gCampaignGame = 0;
    gPendingSaveName[0] = '\0';
    gScreenTable[60] = savedEnter;
    gScreenTable[62] = savedLeave;
    os::ResetMessageQueue();
    ShellScreensTest::TearDown();
  }
  void WriteSave(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / "settings" / "saves" / (name + ".sav"), std::ios::binary) << bytes;
  }
  stdfs::path Save(const std::string& name) const { return dir / "settings" / "saves" / (name + ".sav"); }
  // As the campaign screen's popup opens them.
  void OpenLoad() {
    gFileMenuFromShell = 1;
    OpenLoadGameMenu();
    ActivateLoadGameMenu();
  }
  void OpenSave() {
    gFileMenuFromShell = 1;
    OpenSaveGameMenu();
    ActivateSaveGameMenu();
  }
  void Type(const std::string& keys) {
    for (char c : keys) manager->DispatchKeyEvent(static_cast<unsigned char>(c), 0);
  }
  std::string FieldText() const {
    char text[kTextEntrySize];
    gSaveNameField->GetText(text);
    return text;
  }
  ButtonGadgetBase* Row(ListBoxGadget* list, const std::string& caption) {
    for (ButtonGadgetBase* item = list->firstItem; item; item = item->link)
      if (caption == GetButtonText(static_cast<ButtonGadget*>(item))) return item;
    return nullptr;
  }
  // A click waiting in the window queue for the modal question: its first (yes) or second
  // (no) button, on a panel of width x height centred on the screen.
  void PostAnswer(bool yes, int width, int height) {
    const int left = (640 - width) / 2, top = (480 - height) / 2;
    const int right = left + width - 1, bottom = top + height - 1;
    const int x = yes ? left + 10 + 30 : right - 9 - 30, y = bottom - 39 + 15;
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  }

  ScreenStepRoutine savedEnter = nullptr, savedLeave = nullptr;
  std::unique_ptr<Campaign> campaign;
};

TEST_F(ShellCampaignFileMenus, TheLoadMenuListsTheSavesInTheLargePanel) {
  WriteSave("Beta", ProgressBytes(0));
  WriteSave("alpha", ProgressBytes(0));
  std::ofstream(dir / "settings" / "saves" / "notes.txt") << "x";
  OpenLoad();
  ASSERT_NE(gLoadList, nullptr);
  EXPECT_EQ(Rows(gLoadList), (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(gChosenFileName, nullptr);
  // The list fills the large panel but for its margins; LOAD takes the campaign load button's
  // place, CANCEL stands under it, on the screen.
  EXPECT_EQ(gLoadList->rect.left, 35);
  EXPECT_EQ(gLoadList->rect.top, 170);
  EXPECT_EQ(gLoadList->rect.right, 35 + 530);
  EXPECT_EQ(gLoadList->rect.bottom, 170 + 280);
  EXPECT_EQ(gLoadButton->rect.left, 395);
  EXPECT_EQ(gLoadButton->rect.top, 300);
  EXPECT_GT(gLoadCancelButton->rect.top, gLoadButton->rect.bottom);
  EXPECT_LT(gLoadCancelButton->rect.right, 575);
  EXPECT_TRUE(gLoadList->shown && gLoadButton->shown && gLoadCancelButton->shown);
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "LOAD GAME");
  // The buttons take the clicks where they lie over the list.
  ClickOn(gLoadCancelButton);
  EXPECT_EQ(gLoadList, nullptr);
  EXPECT_EQ(gLoadCancelButton, nullptr);
  EXPECT_EQ(gFileMenuFromShell, 0);
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "Campaign");
}

TEST_F(ShellCampaignFileMenus, WithTheTestScriptOptionTheLoadMenuListsTheScriptsOfTheGrids) {
  WriteSave("alpha", ProgressBytes(0));
  std::ofstream(dir / "grids" / "Second.qns") << "x";
  std::ofstream(dir / "grids" / "first.qns") << "x";
  gTestScriptFlag = 1;
  OpenLoad();
  EXPECT_EQ(Rows(gLoadList), (std::vector<std::string>{"FIRST", "SECOND"}));
}

TEST_F(ShellCampaignFileMenus, LoadingASaveWithoutAMissionReloadsTheCampaignScreen) {
  WriteSave("plain", ProgressBytes(0));
  OpenLoad();
  // Without a pick LOAD loads nothing.
  ClickOn(gLoadButton);
  ASSERT_NE(gLoadList, nullptr);
  EXPECT_EQ(gCampaignReloadRequest, 0);
  ClickOn(Row(gLoadList, "PLAIN"));
  EXPECT_STREQ(gChosenFileName, "PLAIN");
  ClickOn(gLoadButton);
  EXPECT_EQ(gLoadList, nullptr);
  EXPECT_EQ(gFileMenuFromShell, 0);
  EXPECT_EQ(gCampaignReloadRequest, 1);
  EXPECT_EQ(gShellController->targetScreen, 61);
  EXPECT_EQ(M()->fileMenuFinished, 1);
  EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), ProgressBytes(0));
  EXPECT_STREQ(gPendingSaveName, "");
}

TEST_F(ShellCampaignFileMenus, LoadingASaveHoldingAMissionResumesIt) {
  const std::string bytes = ProgressBytes(432, "MISSION BODY");
  WriteSave("Held", bytes);
  OpenLoad();
  ClickOn(Row(gLoadList, "HELD"));
  ClickOn(gLoadButton);
  EXPECT_EQ(gLoadList, nullptr);
  EXPECT_EQ(gShellController->targetScreen, 55);
  EXPECT_STREQ(gPendingSaveName, "settings\\saves\\HELD.sav");
  EXPECT_EQ(gCampaignGame, 1);
  EXPECT_EQ(gResumingSavedMission, 1);
  EXPECT_EQ(gCampaignReloadRequest, 0);
  EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), bytes);
}

TEST_F(ShellCampaignFileMenus, ADamagedSaveIsRefusedWithAMessageAndNothingChanges) {
  std::ofstream(dir / "settings" / "saves" / "temp", std::ios::binary) << ProgressBytes(0);
  const std::string cut = ProgressBytes(432, "MISSION BODY").substr(0, 300);
  WriteSave("Cut", cut);
  OpenLoad();
  ClickOn(Row(gLoadList, "CUT"));
  // The message's one button, centred on its panel.
  const int x = 320, y = (480 - 140) / 2 + 140 - 1 - 39 + 15;
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  ClickOn(gLoadButton);
  EXPECT_FALSE(os::MessagePending());  // a message box took the click
  EXPECT_NE(gLoadList, nullptr);       // the menu stays open
  EXPECT_EQ(gShellController->targetScreen, 61);
  EXPECT_EQ(gCampaignReloadRequest, 0);
  EXPECT_EQ(gCampaignGame, 0);
  EXPECT_STREQ(gPendingSaveName, "");
  EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), ProgressBytes(0));
  EXPECT_EQ(ReadFile(Save("Cut")), cut);
}

TEST_F(ShellCampaignFileMenus, ANamePickedFromTheListIsRaisedCutAndSavedUpToItsUnderscore) {
  WriteSave("mission_2", ProgressBytes(0));
  WriteSave("mission3", ProgressBytes(0));
  WriteSave("abcdefghijklmn", ProgressBytes(0));
  OpenSave();
  ASSERT_NE(gSaveNameField, nullptr);
  EXPECT_EQ(FieldText(), "save");
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "SAVE GAME");
  ClickOn(Row(gSaveList, "MISSION3"));
  EXPECT_EQ(FieldText(), "MISSION3");
  ClickOn(Row(gSaveList, "ABCDEFGHIJKLMN"));
  EXPECT_EQ(FieldText(), "ABCDEFGHIJ");
  ClickOn(Row(gSaveList, "MISSION_2"));
  EXPECT_EQ(FieldText(), "MISSION_2");
  ClickOn(gSaveButton);
  // A new name: no question, the progress under the name before the underscore.
  EXPECT_EQ(gSaveNameField, nullptr);
  EXPECT_EQ(gFileMenuFromShell, 0);
  EXPECT_EQ(M()->fileMenuFinished, 1);
  ASSERT_TRUE(stdfs::exists(Save("MISSION")));
  EXPECT_EQ(stdfs::file_size(Save("MISSION")), 432u);
  EXPECT_EQ(ReadFile(Save("mission_2")), ProgressBytes(0));
}

TEST_F(ShellCampaignFileMenus, TypingClearsThePickAndTheFieldTakesTenCharactersWithoutDotsOrColons) {
  WriteSave("mission3", ProgressBytes(0));
  OpenSave();
  ButtonGadgetBase* row = Row(gSaveList, "MISSION3");
  ClickOn(row);
  EXPECT_EQ(gSaveList->selectedItem, row);
  Type("\b\b\b\b\b\b\b\b");
  EXPECT_EQ(gSaveList->selectedItem, nullptr);
  EXPECT_EQ(gSaveList->hoverItem, nullptr);
  EXPECT_EQ(row->state, kStateNormal);
  EXPECT_EQ(FieldText(), "");
  Type("ab.c:d/e*f?g<h>i|j(k)l\"m\\n");
  EXPECT_EQ(FieldText(), "ABCDEFGHIJ");
  Type("xyz");
  EXPECT_EQ(FieldText(), "ABCDEFGHIJ");
  // Enter saves.
  Type("\r");
  EXPECT_EQ(gSaveNameField, nullptr);
  EXPECT_TRUE(stdfs::exists(Save("ABCDEFGHIJ")));
}

TEST_F(ShellCampaignFileMenus, AnEmptyNameSavesNothing) {
  OpenSave();
  gSaveNameField->SetText("");
  EXPECT_EQ(OnSaveGame(gSaveButton, 0, 0), 0);
  ASSERT_NE(gSaveNameField, nullptr);
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir / "settings" / "saves"), stdfs::directory_iterator()), 0);
}

TEST_F(ShellCampaignFileMenus, AnExistingNameInAnyCaseIsOverwrittenOnlyAfterYes) {
  WriteSave("mission", "OLD");
  OpenSave();
  Type("\b\b\b\bMission");
  EXPECT_EQ(FieldText(), "MISSION");
  PostAnswer(false, 210, 100);
  ClickOn(gSaveButton);
  EXPECT_FALSE(os::MessagePending());  // the question took the answer
  EXPECT_EQ(ReadFile(Save("mission")), "OLD");
  ASSERT_NE(gSaveNameField, nullptr);  // the menu stays
  PostAnswer(true, 210, 100);
  ClickOn(gSaveButton);
  EXPECT_FALSE(os::MessagePending());
  EXPECT_EQ(gSaveNameField, nullptr);
  // The same file, in its own case, now holds the progress.
  EXPECT_EQ(ReadFile(Save("mission")), ProgressBytes(0));
  EXPECT_FALSE(stdfs::exists(Save("MISSION")));
}

TEST_F(ShellCampaignFileMenus, AFailedSaveIsReported) {
  // A folder where the save would go: it cannot be written.
  stdfs::create_directories(Save("BLOCKED"));
  OpenSave();
  Type("\b\b\b\bBLOCKED");
  // The message's one button, centred on its panel.
  const int x = 320, y = (480 - 100) / 2 + 100 - 1 - 39 + 15;
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  ClickOn(gSaveButton);
  EXPECT_FALSE(os::MessagePending());  // a message box took the click
  EXPECT_TRUE(stdfs::is_directory(Save("BLOCKED")));
  EXPECT_EQ(gSaveNameField, nullptr);
}

TEST_F(ShellCampaignFileMenus, EscapeInTheNameFieldCancelsTheMenu) {
  OpenSave();
  Type("\x1b");
  EXPECT_EQ(gSaveNameField, nullptr);
  EXPECT_EQ(gSaveCancelButton, nullptr);
  EXPECT_EQ(gFileMenuFromShell, 0);
  EXPECT_EQ(Current(), 61);
  Passes(3);
  EXPECT_EQ(Current(), 61);  // only the menu went
  EXPECT_EQ(CancelOpenFileMenu(), 0);
}

TEST_F(ShellCampaignFileMenus, AwayFromTheCampaignScreenTheMenusTakeThePanelLayout) {
  Go(7);
  const int mode = MenuMode();
  std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "camp02.lfl");
  OpenSaveGameMenu();
  ASSERT_NE(gSaveList, nullptr);
  EXPECT_EQ(gSaveList->rect.left, gFileListX[mode]);
  EXPECT_EQ(gSaveList->rect.top, gFileListY[mode]);
  EXPECT_EQ(FieldText(), "camp02");
  EXPECT_EQ(gSaveNameField->rect.top, gSaveList->rect.bottom + 10);
  const int margin = kMenuMargin[mode];
  EXPECT_EQ(gSaveButton->rect.left, gFileListX[mode]);
  EXPECT_EQ(gSaveButton->rect.top, gPauseRect[mode].bottom - 3 * margin);
  EXPECT_EQ(gSaveCancelButton->rect.left, gPauseRect[mode].right - margin - 11 * margin);
  // Not opened from the shell: activated but not shown, and closed by the bulk close.
  ActivateSaveGameMenu();
  EXPECT_FALSE(gSaveButton->shown);
  CloseAllInGameMenus();
  EXPECT_EQ(gSaveList, nullptr);
  EXPECT_EQ(gSaveNameField, nullptr);
}

// The campaign screen as the menus find it: its background, the large panel's grid, the title.
class ShellCampaignFileMenuPictures : public ShellCampaignFileMenus {
 protected:
  void SetUp() override {
    ShellCampaignFileMenus::SetUp();
    HideMainMenuButtons(0, 1);
    if (M()->mainMenuPicture) M()->mainMenuPicture->Hide();
    M()->ShowPanelBox(7);
    background = std::make_unique<PictureGadget>("media\\dibs\\mainmenu\\campaign.bmp", kPictureSurface, 0);
    background->MoveTo(0, 0, 0);
    background->Show();
    WriteSave("02_camp02", ProgressBytes(0));
    WriteSave("03_camp03", ProgressBytes(0));
    WriteSave("mine", ProgressBytes(432, "BODY"));
  }
  void TearDown() override {
    background.reset();
    ShellCampaignFileMenus::TearDown();
  }
  std::unique_ptr<PictureGadget> background;
};

TEST_F(ShellCampaignFileMenuPictures, TheLoadMenuMatchesItsGolden) {
  OpenLoad();
  ClickOn(Row(gLoadList, "03_CAMP03"));
  Passes(40);
  ExpectFrontMatchesGolden(goldenDir + "load_menu.tga");
}

TEST_F(ShellCampaignFileMenuPictures, TheSaveMenuMatchesItsGolden) {
  OpenSave();
  Type("\b\b\b\bMY GAME");
  Passes(40);
  ExpectFrontMatchesGolden(goldenDir + "save_menu.tga");
}

}  // namespace
}  // namespace ui_test
