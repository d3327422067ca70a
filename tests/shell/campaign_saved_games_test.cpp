// The saved-games screen (its list, the load of a save with and without a mission, the Delete
// key against a typed ".", the delete question, a load with nothing chosen) and the training
// screen (its three missions, the first one's health regeneration, the game kept for the
// training video).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/os/messages.h"
#include "screens_fixture.h"
#include "shell/campaign_panel.h"
#include "shell/campaign_progress.h"
#include "shell/saved_games_screen.h"
#include "shell/shell_state.h"
#include "tank/tank_switches.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/toggle_button.h"
#include "world/level_state.h"

namespace ui_test {
namespace {

namespace stdfs = std::filesystem;

// Code 46 is both the Delete key and the character ".". Bit 24 of a Windows key message marks an
// extended key, and only that bit tells the two apart here.
constexpr int kDeleteKey = 46, kExtendedKey = 1 << 24;

// Captions come in link order, so comparing the result also checks the sorting. A null list gives
// an empty vector. The cast relies on each item being a ButtonGadget.
std::vector<std::string> Rows(const ListBoxGadget* list) {
  std::vector<std::string> rows;
  for (const ButtonGadgetBase* item = list ? list->firstItem : nullptr; item; item = item->link)
    rows.emplace_back(GetButtonText(static_cast<const ButtonGadget*>(item)));
  return rows;
}

// A progress record of the demo campaign (four missions): L, then the progress part.
std::string Progress(int32_t l, const std::string& body = "") {
  // The words are L, an empty name, the mission count 4, then 4 completed marks, the current
  // mission and 100 variables, all zero, and last the entry mission and the chapter. That makes 3
  // + 105 + 2 = 110 words, or 440 bytes, before the body.
  std::string out;
  auto put = [&out](int32_t v) {
    // Low byte first, whatever the host's byte order. The unsigned cast keeps the shift well
    // defined for negatives: -22 becomes EA FF FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i)));
  };
  put(l);
  put(0);
  put(4);
  for (int i = 0; i < 4 + 1 + 100; ++i) put(0);
  // The entry mission's place, where the resume test's record writes kCampaignNoEntry.
  put(-22);
  put(0);
  return out + body;
}
// The size of Progress() without a body. Used as L, it points at the first byte after the progress
// part, where the body begins.
constexpr int32_t kProgressLength = 440;

// Reads raw bytes. A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The screens the tested ones lead to stand aside (their own steps are tested elsewhere).
class ScreensAside {
 public:
  // The loop runs over codes_ because the parameter has been moved from. The codes must differ:
  // the destructor restores front to back, so a repeated code would end with ReturnTrue, saved the
  // second time, left in the table.
  explicit ScreensAside(std::vector<int> codes) : codes_(std::move(codes)) {
    for (int c : codes_) {
      saved_.push_back(gScreenTable[c]);
      gScreenTable[c] = ReturnTrue;
    }
  }
  ~ScreensAside() {
    for (size_t i = 0; i < codes_.size(); ++i) gScreenTable[codes_[i]] = saved_[i];
  }

 private:
  std::vector<int> codes_;
  std::vector<ScreenStepRoutine> saved_;
};

class ShellCampaignSavedGames : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    // Tests take an empty queue after a click as proof that a message box consumed it, so no
    // message may be left over from before.
    os::ResetMessageQueue();
    gAppActive = 1;
    stdfs::create_directories(dir / "settings" / "saves");
  }
  void TearDown() override {
    // These globals outlive the fixture. A load test leaves a pending save and the campaign mark
    // set, which the next test would otherwise start with.
    gCampaignGame = 0;
    gPendingSaveName[0] = '\0';
    os::ResetMessageQueue();
    ShellScreensTest::TearDown();
  }
  stdfs::path Save(const std::string& name) const { return dir / "settings" / "saves" / (name + ".sav"); }
  void WriteSave(const std::string& name, const std::string& bytes) {
    std::ofstream(Save(name), std::ios::binary) << bytes;
  }
  // Passing through the main menu first makes screen 34 build its list anew, so saves written just
  // before appear. A failed ASSERT leaves only this helper, not the calling test.
  void Enter() {
    Go(7);
    Go(34);
    ASSERT_EQ(Current(), 34);
    ASSERT_NE(M()->savedGamesList, nullptr);
  }
  // Captions are upper case whatever the file's name, so "plain" is found as "PLAIN". Returns null
  // when no row matches.
  ButtonGadgetBase* Row(const std::string& caption) {
    for (ButtonGadgetBase* item = M()->savedGamesList->firstItem; item; item = item->link)
      if (caption == GetButtonText(static_cast<ButtonGadget*>(item))) return item;
    return nullptr;
  }
  // Queues a click for a message box that is not open yet. It must come before the call that opens
  // the box, since that call returns only after the box is answered.
  void PostClick(int x, int y) {
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  }

  // Screen n is entered through table entry n - 1 and left through n + 1: 54 enters screen 55,
  // while 60 and 62 enter and leave 61. As a member it is in place before SetUp and undone after
  // TearDown.
  ScreensAside aside{{54, 60, 62}};
};

TEST_F(ShellCampaignSavedGames, TheScreenListsTheCampaignSaves) {
  WriteSave("second", "x");
  WriteSave("First", "x");
  // Without the .sav extension the temporary file must not show up in the list.
  std::ofstream(dir / "settings" / "saves" / "temp") << "x";
  Enter();
  EXPECT_EQ(Rows(M()->savedGamesList), (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "Saved Games");
  EXPECT_TRUE(M()->savedGamesList->shown);
  EXPECT_TRUE(M()->savedGamesButtons[0]->shown && M()->savedGamesButtons[1]->shown);
  EXPECT_EQ(gSelectedSaveName, nullptr);
  // Escape goes back to the main menu; the screen's widgets go.
  manager->DispatchKeyEvent(27, 0);
  Passes(3);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(M()->savedGamesList, nullptr);
  EXPECT_EQ(M()->savedGamesButtons[1], nullptr);
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "Main Menu");
}

TEST_F(ShellCampaignSavedGames, ASaveWithoutAMissionOpensTheCampaignScreen) {
  WriteSave("plain", Progress(0));
  Enter();
  ClickOn(Row("PLAIN"));
  EXPECT_STREQ(gSelectedSaveName, "PLAIN");
  ClickOn(M()->savedGamesButtons[1]);
  // Checked before any further pass: the click alone requests the screen, clears the choice and
  // copies the save to the temporary file.
  EXPECT_EQ(gShellController->targetScreen, 61);
  EXPECT_EQ(gSelectedSaveName, nullptr);
  EXPECT_STREQ(gPendingSaveName, "");
  EXPECT_EQ(gCampaignGame, 0);
  EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), Progress(0));
  Passes(3);
  EXPECT_EQ(Current(), 61);
  EXPECT_EQ(M()->savedGamesList, nullptr);
}

// L = 440 with four bytes after it marks a held mission. The test stops at the request for screen
// 55, so no level is started.
TEST_F(ShellCampaignSavedGames, ASaveHoldingAMissionStartsTheRunLevelScreenWithTheSavePending) {
  const std::string bytes = Progress(kProgressLength, "BODY");
  WriteSave("Held", bytes);
  Enter();
  ClickOn(Row("HELD"));
  ClickOn(M()->savedGamesButtons[1]);
  EXPECT_EQ(gShellController->targetScreen, 55);
  // The pending name is built from the row's caption, hence HELD although the file was written as
  // Held.
  EXPECT_STREQ(gPendingSaveName, "settings\\saves\\HELD.sav");
  EXPECT_EQ(gCampaignGame, 1);
  EXPECT_EQ(GameSession().gameState, net::kLocalGame);
  EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), bytes);
}

TEST_F(ShellCampaignSavedGames, ADamagedSaveIsRefusedWithAMessageAndKeptOnDisk) {
  const std::string progress = Progress(0);
  // A good temporary file is put there first, so a refused load that overwrote it would be
  // noticed.
  std::ofstream(dir / "settings" / "saves" / "temp", std::ios::binary) << progress;
  // Four kinds of damage: no bytes at all; 200 of 440 bytes, which ends among the variables; L =
  // 440 in a file of exactly 440 bytes, so no body follows; and L = 9000 in a file of 444 bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut", Progress(0).substr(0, 200)},
      {"nobody", Progress(kProgressLength)},
      {"beyond", Progress(9000, "BODY")},
  };
  for (const auto& k : cases) {
    WriteSave(k.name, k.bytes);
    Enter();
    std::string caption = k.name;
    // toupper is undefined for negative values, which a plain char can hold.
    for (char& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
    ClickOn(Row(caption));
    // The message's one button, centred on its panel, answers the message box.
    PostClick(320, (480 - 140) / 2 + 140 - 1 - 39 + 15);
    // The click already queued lands at y = 170 + 140 - 1 - 39 + 15 = 285.
    ClickOn(M()->savedGamesButtons[1]);
    EXPECT_FALSE(os::MessagePending()) << k.name << ": no message box took the click";
    EXPECT_NE(std::string(CampaignSaveError()).find("cannot be loaded"), std::string::npos) << CampaignSaveError();
    Passes(3);
    EXPECT_EQ(Current(), 34) << k.name;
    EXPECT_STREQ(gPendingSaveName, "") << k.name;
    EXPECT_EQ(gCampaignGame, 0) << k.name;
    EXPECT_EQ(ReadFile(Save(k.name)), k.bytes) << k.name;
    EXPECT_EQ(ReadFile(dir / "settings" / "saves" / "temp"), progress) << k.name;
    // Back to the main menu, so the next case enters the screen afresh.
    manager->DispatchKeyEvent(27, 0);
    Passes(3);
  }
}

TEST_F(ShellCampaignSavedGames, LoadWithNothingChosenDoesNothing) {
  WriteSave("plain", std::string(8, '\0'));
  Enter();
  // The handler is called directly for its return value, then reached through the button as a
  // player would.
  EXPECT_EQ(OnLoadSavedGame(M()->savedGamesButtons[1], 0, 0), 0);
  ClickOn(M()->savedGamesButtons[1]);
  Passes(3);
  EXPECT_EQ(Current(), 34);
  EXPECT_FALSE(stdfs::exists(dir / "settings" / "saves" / "temp"));
  EXPECT_STREQ(gPendingSaveName, "");
}

TEST_F(ShellCampaignSavedGames, TheDeleteKeyDeletesTheChosenSaveButATypedDotDoesNot) {
  WriteSave("a", "x");
  WriteSave("b", "x");
  Enter();
  ClickOn(Row("A"));
  // A typed "." arrives as the same code without the extended-key mark.
  manager->DispatchKeyEvent(kDeleteKey, 0);
  EXPECT_TRUE(stdfs::exists(Save("a")));
  EXPECT_STREQ(gSelectedSaveName, "A");
  manager->DispatchKeyEvent(kDeleteKey, kExtendedKey);
  EXPECT_FALSE(stdfs::exists(Save("a")));
  EXPECT_EQ(gSelectedSaveName, nullptr);
  EXPECT_EQ(Rows(M()->savedGamesList), (std::vector<std::string>{"B"}));
  // Nothing chosen: nothing more goes.
  manager->DispatchKeyEvent(kDeleteKey, kExtendedKey);
  EXPECT_TRUE(stdfs::exists(Save("b")));
}

TEST_F(ShellCampaignSavedGames, ASaveThatCannotBeDeletedStaysChosen) {
  WriteSave("a", "x");
  Enter();
  ClickOn(Row("A"));
  // The file is removed behind the screen's back, so the deletion fails and both row and choice
  // must stay.
  stdfs::remove(Save("a"));
  manager->DispatchKeyEvent(kDeleteKey, kExtendedKey);
  EXPECT_STREQ(gSelectedSaveName, "A");
  EXPECT_EQ(Rows(M()->savedGamesList), (std::vector<std::string>{"A"}));
}

TEST_F(ShellCampaignSavedGames, TheDeleteButtonAsksFirst) {
  WriteSave("a", "x");
  Enter();
  // Nothing chosen: no question.
  EXPECT_EQ(OnDeleteSavedGame(M()->savedGamesButtons[0], 0, 0), 0);
  ClickOn(Row("A"));
  // The 200 x 120 question lies centred: (220, 180)-(419, 299); no, then yes.
  PostClick(380, 275);
  ClickOn(M()->savedGamesButtons[0]);
  EXPECT_FALSE(os::MessagePending());
  EXPECT_TRUE(stdfs::exists(Save("a")));
  // "Yes" is the left button and "no" the right one, at x = 260 and 380.
  PostClick(260, 275);
  ClickOn(M()->savedGamesButtons[0]);
  EXPECT_FALSE(os::MessagePending());
  EXPECT_FALSE(stdfs::exists(Save("a")));
  EXPECT_TRUE(Rows(M()->savedGamesList).empty());
}

TEST_F(ShellCampaignSavedGames, TheScreenMatchesItsGolden) {
  WriteSave("02_camp02", "x");
  WriteSave("03_camp03", "x");
  WriteSave("mine", "x");
  Go(7);
  // Reached by clicks through the start menu, not by Go, so the buttons leading here are covered
  // too.
  ClickOn(M()->mainMenuColumn[1]);
  Passes(3);
  ASSERT_EQ(Current(), 58);
  ClickOn(gCampaignPanel->startMenuRadios[1]);
  Passes(3);
  ASSERT_EQ(Current(), 34);
  ClickOn(Row("MINE"));
  Passes(40);
  ExpectFrontMatchesGolden(goldenDir + "saved_games.tga");
}

class ShellCampaignTraining : public ShellScreensTest {
 protected:
  // Entering the training screen starts a local game that only the main menu ends in these tests.
  // A test finishing on another screen must end it here.
  void TearDown() override {
    gRegenerateHealth = 0;
    EndLocalGame();
    ShellScreensTest::TearDown();
  }
  void Enter() {
    Go(7);
    Go(79);
    ASSERT_EQ(Current(), 79);
    ASSERT_NE(M()->trainingButtons[2], nullptr);
  }

  // 54 enters screen 55; 90 and 92 enter and leave the training video, 91.
  ScreensAside aside{{54, 90, 92}};
};

TEST_F(ShellCampaignTraining, TheFirstMissionRegeneratesHealthAndTheOthersLeaveTheMark) {
  const struct {
    int mission;
    int32_t regenerate;
  } cases[] = {{1, 1}, {2, 0}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mission);
    Enter();
    EXPECT_STREQ(GetButtonText(M()->titleCaption), "Training");
    EXPECT_EQ(GameSession().gameState, net::kLocalGame);
    // Cleared after entering, because the first case leaves it at 1 and the later ones must show
    // that their click does not set it.
    gRegenerateHealth = 0;
    ClickOn(M()->trainingButtons[c.mission - 1]);
    EXPECT_EQ(gRegenerateHealth, c.regenerate);
    // Mission 2, for example, gives "Training2.lfl".
    EXPECT_EQ(gLevelFileName, "Training" + std::to_string(c.mission) + ".lfl");
    EXPECT_STREQ(gLevelName, gLevelFileName);
    EXPECT_EQ(gShellController->targetScreen, 55);
    Passes(3);
    EXPECT_EQ(Current(), 55);
    // The run-level screen stands aside: the game prepared is still the single-player one.
    EXPECT_EQ(GameSession().gameState, net::kLocalGame);
    EXPECT_EQ(M()->trainingButtons[0], nullptr);
  }
}

TEST_F(ShellCampaignTraining, LeavingForTheTrainingVideoKeepsTheGameAndTheMainMenuEndsIt) {
  Enter();
  Go(91);
  EXPECT_EQ(Current(), 91);
  EXPECT_EQ(GameSession().gameState, net::kLocalGame);
  EXPECT_EQ(M()->trainingButtons[0], nullptr);
  // Coming back from the video and then going to the main menu shows that the destination decides
  // whether the game ends.
  Go(79);
  ASSERT_EQ(Current(), 79);
  Go(7);
  EXPECT_EQ(GameSession().gameState, net::kNoSession);
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "Main Menu");
}

}  // namespace
}  // namespace ui_test
