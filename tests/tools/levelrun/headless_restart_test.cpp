// The headless game started, stopped and started again in one process: the second start
// succeeds, finds nothing of the first (window, profile, the settings it applied) and plays the
// demo level to the same world states.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/core/detail_settings.h"
#include "app/core/window_proc.h"
#include "common/headless_game.h"
#include "platform/os/window.h"
#include "shell/profile.h"
#include "tools/levelrun/headless_level.h"
#include "world/sim_ticks.h"

namespace {

// The demo level played for the ticks from a fresh start; its world-state hash. The view
// distance that the player then chose (as a profile read would set it) is left to the stop.
uint64_t PlayDemoLevel(test_game::HeadlessGame& game, int ticks, int32_t viewDistance) {
  std::string why;
  EXPECT_EQ(game.Start(&why), test_game::StartResult::kStarted) << why;
  if (!game.Started()) return 0;
  EXPECT_NE(GetMainWindow(), nullptr);
  EXPECT_EQ(*GetViewDistance(), viewDistance);
  EXPECT_TRUE(game.EnterLevel("demo.lfl"));
  for (int i = 0; i < ticks; ++i) levelrun::RunFrame();
  const uint64_t hash = levelrun::WorldStateHash();
  SetDetailOption(5, 17000);
  game.Stop();
  return hash;
}

TEST(HeadlessGameRestart, ASecondStartFindsNothingOfTheFirstAndPlaysAlike) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << test_game::BuiltGameDir();
  const int32_t defaultDistance = *GetViewDistance();
  uint64_t first = 0;
  {
    test_game::HeadlessGame game("restart_first");
    first = PlayDemoLevel(game, 300, defaultDistance);
  }
  EXPECT_EQ(os::MainWindowHandle(), nullptr);
  EXPECT_EQ(os::GetSdlWindow(), nullptr);
  EXPECT_EQ(gPlayerProfile, nullptr);
  EXPECT_EQ(*GetViewDistance(), defaultDistance);

  test_game::HeadlessGame again("restart_again");
  EXPECT_EQ(PlayDemoLevel(again, 300, defaultDistance), first);
}

}  // namespace
