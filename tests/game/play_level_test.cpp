// The level play loop: the order of a level's start and of its tear-down, a level whose start
// fails (never played, torn down, with an end message), the start time of a single-player
// level, the exit request, the saved game that cannot be used and the random start slots.

#include <algorithm>

#include "app/core/app_globals.h"
#include "app/core/lookup_tables.h"
#include "app/core/game_clock.h"
#include "game/frame_tick.h"
#include "game/play_level.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "world/play_level_log.h"
#include "world/sim_ticks.h"
#include "world/start_file_fixture.h"

namespace {

class PlayLevelTest : public level_test::LevelWorldTest {
 protected:
  void SetUp() override {
    LevelWorldTest::SetUp();
    os::ResetMessageQueue();
    os::UseVirtualClock(true);
    gAppActive = 1;
    gQuitRequested = 0;
    gPendingSaveName[0] = '\0';
    Write("grids/t.lfl", "Test level\nSLK_FILE: t.slk\nPOLY_SKY: dusk\nEND_LFL_FILE\n");
    Write("data/pockmark.bmp", level_test::TinyBmp());
    level_test::SlkParts parts;
    parts.objects = "objects 1\nLIGHT_TANK 8 10 12 0 90 NULL NULL NULL 0 0 0\n";
    WriteSlk(parts);
    SetCurrentLevel("t.lfl");
    SetLevelStepRecord(&steps);
  }
  void TearDown() override {
    SetLevelStepRecord(nullptr);
    gQuitRequested = 0;
    gLevelExitRequested = 0;
    gNetworkGame = 0;
    gGameState = 0;
    os::ResetMessageQueue();
    os::UseVirtualClock(false);
    LevelWorldTest::TearDown();
  }
  // The position of a step in the record, or -1.
  int At(const std::string& step) const {
    auto it = std::find(steps.begin(), steps.end(), step);
    return it == steps.end() ? -1 : int(it - steps.begin());
  }
  // Whether the steps stand in the record in this order (others may come between them).
  ::testing::AssertionResult InOrder(const std::vector<std::string>& want) const {
    auto from = steps.begin();
    for (const std::string& step : want) {
      from = std::find(from, steps.end(), step);
      if (from == steps.end()) return ::testing::AssertionFailure() << "missing or out of order: " << step;
      ++from;
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<std::string> steps;
};

TEST_F(PlayLevelTest, ALevelStartsInItsOrderAndIsTornDownInItsOrder) {
  os::PostQuitMessage(0);  // the pump ends at its first message
  PlayLevel();
  EXPECT_TRUE(InOrder({"SetupLevel", "Seat:0", "InitTextureManager", "PlaylevelInit", "InitNodePools",
                       "Loading:A/I", "LoadPalette", "LoadSpotTexture", "LoadPockmarks", "ReadAttribFiles",
                       "LoadSlkFile", "Sounds", "LoadNeededAttribs", "MakePrototypes", "CreateModelTemplates",
                       "CreateSlkObjects", "PlacePlayerTanks", "CreateCameras", "Open3DDisplay", "LoadSky",
                       "LevelReady", "MainLoop"}));
  const int loading = int(std::count_if(steps.begin(), steps.end(),
                                        [](const std::string& s) { return s.rfind("Loading:", 0) == 0; }));
  EXPECT_EQ(loading, 16);
  EXPECT_TRUE(InOrder({"MainLoop", "FreeWeather", "FreeTextureManager", "FreeSky", "Close3DDisplay",
                       "DestroyNetManager", "FreeHudPanels", "Sounds", "ClearStartSlots", "DestroyCameras",
                       "ResetPlayers", "FlushDeferredRemovals", "ClearAttachWatchers", "DestroyAllEffectEntities",
                       "ObBank::DestroyAll", "FreeModelTemplates", "FreeAttribs", "PurgeNodePools",
                       "FreeTerrainGrid", "FreeDepthMap", "FreeScriptRuntime", "ActiveSlotMask", "FreePockmarks",
                       "CleanupDone"}));
  EXPECT_EQ(gGameState, kGameStateTearingDown);
  EXPECT_EQ(gQuitRequested, 1);
  EXPECT_EQ(gFrameCallback, nullptr);
  EXPECT_EQ(gActivePlayers, nullptr);
  EXPECT_EQ(gActiveSlotMask, (1u << 0) | (1u << 8));
  EXPECT_FALSE(gPlayerArray[0]->IsActive());
  EXPECT_EQ(gStartSlotOwner[0], -1);
  EXPECT_EQ(gNumStartSlots, 0);
  EXPECT_EQ(gLocalPlayer->m_tank, nullptr);
}

TEST_F(PlayLevelTest, ASinglePlayerLevelStartsAtTickZeroNow) {
  const uint32_t now = os::GetTimeMs();
  ASSERT_EQ(EnterLevel(), 1);
  EXPECT_EQ(gGameTick, 0);
  EXPECT_EQ(gLevelStartTick, 0);
  EXPECT_EQ(gFrameTick, 0);
  EXPECT_EQ(gLevelStartTime, now);
  EXPECT_EQ(gGameState, kGameStatePlaying);
  EXPECT_EQ(gFrameCallback, &DoFrame);
  // The active players, newest first: the world player, then the local one.
  ASSERT_EQ(gActivePlayers, gPlayerArray[8]);
  EXPECT_EQ(gActivePlayers->m_next, gPlayerArray[0]);
  EXPECT_EQ(gPlayerArray[0]->m_next, nullptr);
  // The start file's unit and the local tank are in the world.
  EXPECT_EQ(Owned(8).size(), 1u);
  ASSERT_NE(gLocalPlayer->m_tank, nullptr);
  os::AdvanceVirtualClock(320);
  gFrameCallback();
  EXPECT_EQ(gGameTick, 10);
  LeaveLevel();
  EXPECT_EQ(gFrameCallback, nullptr);
}

TEST_F(PlayLevelTest, TheLevelEndsWhenItsExitIsRequested) {
  ASSERT_EQ(EnterLevel(), 1);
  EXPECT_EQ(RequestLevelExit(), 0);
  EXPECT_EQ(RequestLevelExit(), 1);
  MainLoop();  // returns at once: the exit is requested
  LeaveLevel();
  EXPECT_EQ(gLevelExitRequested, 1);
}

TEST_F(PlayLevelTest, AFailedStartIsNotPlayedButTornDownWithAnEndMessage) {
  // A network level whose level file is missing: the set-up fails instead of ending the game.
  gNetworkGame = 1;
  static_cast<HumanPlayer*>(gPlayerArray[1])->Occupy(1, "Other", nullptr);
  SetCurrentLevel("missing.lfl");
  os::PostQuitMessage(0);
  PlayLevel();
  EXPECT_EQ(At("MainLoop"), -1);
  EXPECT_EQ(At("PlaylevelInit"), -1);
  EXPECT_TRUE(InOrder({"SetupLevel", "FreeWeather", "Close3DDisplay", "CleanupDone"}));
  EXPECT_STREQ(GetLevelEndMessage(), "Could not read level file missing.lfl.");
  EXPECT_EQ(gQuitRequested, 0);  // the pump never ran
  static_cast<HumanPlayer*>(gPlayerArray[1])->Vacate();
}

TEST_F(PlayLevelTest, ASavedGameThatCannotBeUsedFailsTheStart) {
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"settings\\saves\\absent.sfl", "", "Could not load the saved game."},
      {"settings\\saves\\c1.SAV", std::string("\x10\x27\x00\x00", 4) + "short", "Could not load the saved game."},
      {"settings\\saves\\c2.sav", std::string("\x02\x00\x00\x00", 4), "Could not load the saved game."},
      // Not a campaign save, although the name holds ".sav": read from its start, and damaged.
      {"settings\\saves\\x.sav.sfl", "garbage", "The saved game is damaged."},
  };
  for (const auto& c : cases) {
    if (!c.bytes.empty()) {
      std::string path = c.name;
      std::replace(path.begin(), path.end(), '\\', '/');
      Write(path, c.bytes);
    }
    std::snprintf(gPendingSaveName, sizeof gPendingSaveName, "%s", c.name);
    steps.clear();
    PlayLevel();
    EXPECT_STREQ(GetLevelEndMessage(), c.message) << c.name;
    EXPECT_EQ(At("MainLoop"), -1) << c.name;
    EXPECT_NE(At("CleanupDone"), -1) << c.name;
    EXPECT_STREQ(gPendingSaveName, "") << c.name;
  }
}

class StartSlotTest : public PlayLevelTest {
 protected:
  void SetUp() override {
    PlayLevelTest::SetUp();
    level_test::SlkParts parts;
    parts.slots = "slots 4\n1 1 0\n2 2 0\n3 3 0\n4 4 0\n";  // three human slots
    WriteSlk(parts);
    gNetworkGame = 1;
    gMultiplayerSettings[kMpRandomStartSlots] = 1;
    gMultiplayerSettings[kMpWorldPlayerPlays] = 1;
    BuildRandomTable(0);
  }
  void TearDown() override {
    gMultiplayerSettings[kMpRandomStartSlots] = 0;
    PlayLevelTest::TearDown();
  }
  // The slots the random draw gives, in player order.
  static std::vector<int> Expected(int players, int slots) {
    std::vector<int> owner(size_t(slots), -1), seat;
    const int saved = gRandomTableIndex;
    for (int i = 0; i < players; ++i) {
      int s = int(float(slots) * NextRandom());
      int tries = 0;
      while (tries < slots && owner[size_t(s)] != -1) {
        s = (s + 1) % slots;
        ++tries;
      }
      if (tries == slots) break;
      owner[size_t(s)] = i;
      seat.push_back(s);
    }
    gRandomTableIndex = saved;
    return seat;
  }
};

TEST_F(StartSlotTest, RandomSlotsAreDistinctAndDrawnInPlayerOrder) {
  for (int i = 0; i < 3; ++i) gPlayerArray[i]->Activate();
  gNumHumanPlayers = 3;
  const std::vector<int> want = Expected(3, 3);
  AssignPlayerSlots();
  EXPECT_EQ(gNumStartSlots, 3);
  ASSERT_EQ(want.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gStartSlotOwner[want[size_t(i)]], i);
    EXPECT_EQ(gPlayerArray[i]->m_startSlot, want[size_t(i)]);
  }
  EXPECT_EQ(gStartSlotOwner[8], 8);
}

TEST_F(StartSlotTest, APlayerForWhomNoSlotIsLeftIsRefused) {
  for (int i = 0; i < 4; ++i) gPlayerArray[i]->Activate();
  gNumHumanPlayers = 4;  // one more than the slots: let through by the count check
  AssignPlayerSlots();
  int seated = 0;
  for (int s = 0; s < 8; ++s) seated += gStartSlotOwner[s] >= 0 ? 1 : 0;
  EXPECT_EQ(seated, 3);
  EXPECT_TRUE(Logged("No free start slot for player 3 of 3 slots"));
}

TEST_F(StartSlotTest, WithoutRandomSlotsEachPlayerSitsOnItsOwnSlot) {
  gMultiplayerSettings[kMpRandomStartSlots] = 0;
  gPlayerArray[0]->Activate();
  gPlayerArray[2]->Activate();
  gNumHumanPlayers = 2;
  AssignPlayerSlots();
  EXPECT_EQ(gStartSlotOwner[0], 0);
  EXPECT_EQ(gStartSlotOwner[1], -1);
  EXPECT_EQ(gStartSlotOwner[2], 2);
}

TEST_F(StartSlotTest, MorePlayersThanSlotsEndTheProgram) {
  gNumHumanPlayers = 5;
  EXPECT_EQ(level_test::FatalCodeOf([] { AssignPlayerSlots(); }), 0);
}

}  // namespace
