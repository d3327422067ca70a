// The simulation tick and the frame: the steps of a tick in their order, the script every 32
// ticks, every missed tick run before the frame draws, no ticks while paused, and the network
// frame that never simulates beyond the previous frame's clock.

#include <algorithm>

#include "app/core/game_clock.h"
#include "game/frame_tick.h"
#include "game/game_pause.h"
#include "game/play_level.h"
#include "game/sim_tick.h"
#include "platform/os/clock.h"
#include "world/play_level_log.h"
#include "world/sim_ticks.h"
#include "world/start_file_fixture.h"

namespace {

class SimTickTest : public level_test::LevelWorldTest {
 protected:
  void SetUp() override {
    LevelWorldTest::SetUp();
    SeatSinglePlayer();
    // The list the level start builds: newest first, so the world player leads.
    gPlayerArray[0]->m_next = nullptr;
    gPlayerArray[8]->m_next = gPlayerArray[0];
    gActivePlayers = gPlayerArray[8];
    os::UseVirtualClock(true);
    ResetGameClock();
    gLevelStartTime = os::GetTimeMs();
    gGameTick = gFrameTick = gEffectTick = 0;
    SetLevelStepRecord(&steps);
  }
  void TearDown() override {
    SetLevelStepRecord(nullptr);
    gActivePlayers = nullptr;
    gPlayerArray[8]->m_next = nullptr;
    gNetworkGame = 0;
    os::UseVirtualClock(false);
    LevelWorldTest::TearDown();
  }
  int Count(const std::string& step) const { return int(std::count(steps.begin(), steps.end(), step)); }
  // The steps recorded before the first frame was drawn.
  std::vector<std::string> BeforeDraw() const {
    auto draw = std::find(steps.begin(), steps.end(), "RenderFrame");
    return std::vector<std::string>(steps.begin(), draw);
  }

  std::vector<std::string> steps;
};

TEST_F(SimTickTest, TheStepsOfATickInTheirOrder) {
  RunOneTick();
  RunOneTick();
  const std::vector<std::string> want = {
      "UpdatePlayerProximityGrid", "RunScriptActions", "PollAttachWatchers", "Player::Update:8",
      "Player::Update:0", "FlushDeferredRemovals", "CheckSightTarget",
      // tick 1 is no multiple of 32: no script
      "UpdatePlayerProximityGrid", "PollAttachWatchers", "Player::Update:8", "Player::Update:0",
      "FlushDeferredRemovals", "CheckSightTarget"};
  EXPECT_EQ(steps, want);
  EXPECT_EQ(gGameTick, 2);
}

TEST_F(SimTickTest, EachObjectIsUpdatedOncePerTick) {
  GameObject* unit = ObBank::CreateObject(kTypeAITank);
  ASSERT_NE(unit, nullptr);
  Placement at;
  at.position = Vector3{5000.0f, 0.0f, 5000.0f};
  unit->AddToWorld(gPlayerArray[8]->AllocGUID(), nullptr, at);
  unit->m_hitPoints = 10;
  gPlayerArray[8]->AddObject(unit);
  RunSimulationTicks(5);
  EXPECT_EQ(static_cast<level_test::StandInUnit*>(unit)->updates, 5);
  EXPECT_EQ(gGameTick, 5);
}

TEST_F(SimTickTest, AStalledFrameRunsEveryMissedTickBeforeItDraws) {
  os::AdvanceVirtualClock(1000);
  DoFrame();
  const std::vector<std::string> before = BeforeDraw();
  EXPECT_EQ(std::count(before.begin(), before.end(), "UpdatePlayerProximityGrid"), 31);
  EXPECT_EQ(std::count(before.begin(), before.end(), "RunScriptActions"), 1);
  EXPECT_EQ(Count("RenderFrame"), 1);
  EXPECT_EQ(gGameTick, 31);
  EXPECT_EQ(gFrameTick, 31);
  // The effects advance by the frame's elapsed ticks, after the simulation.
  EXPECT_NE(std::find(steps.begin(), steps.end(), "TickEffectEntities:31"), steps.end());
  EXPECT_EQ(gEffectTick, 31);
  EXPECT_EQ(gFrameDrawn, 1);

  steps.clear();
  os::AdvanceVirtualClock(64);
  DoFrame();
  EXPECT_EQ(Count("UpdatePlayerProximityGrid"), 2);
  EXPECT_EQ(Count("RunScriptActions"), 1);  // tick 32
  EXPECT_EQ(gGameTick, 33);
}

TEST_F(SimTickTest, APausedGameDrawsFramesAndRunsNoTicks) {
  os::AdvanceVirtualClock(320);
  DoFrame();
  ASSERT_EQ(gGameTick, 10);
  gGamePaused = 1;
  steps.clear();
  // The first paused frame notes where the clock stood.
  for (int i = 0; i < 3; ++i) {
    DoFrame();
    os::AdvanceVirtualClock(500);
  }
  EXPECT_EQ(Count("RenderFrame"), 3);
  EXPECT_EQ(Count("TrackPausedTime"), 3);
  EXPECT_EQ(Count("UpdatePlayerProximityGrid"), 0);
  EXPECT_EQ(gGameTick, 10);
  ResumeGame(0);
  os::AdvanceVirtualClock(32);
  DoFrame();
  EXPECT_EQ(gGameTick, 11);
}

TEST_F(SimTickTest, ANetworkFrameStopsAtThePreviousFramesClock) {
  gNetworkGame = 1;
  gGameTick = 90;
  gFrameTick = 97;
  RunSimulationTicks(100);
  EXPECT_EQ(gGameTick, 97);
  gNetworkGame = 0;
  RunSimulationTicks(100);
  EXPECT_EQ(gGameTick, 100);
}

}  // namespace
