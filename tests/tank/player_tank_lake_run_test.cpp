// The demo level played headless with an input script that takes the player's tank off its
// start over the lives power-up, north to the lake's deep water where it drowns, and back into
// play by a mouse button in the death view. The run repeats hash for hash.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "app/input/input.h"
#include "demo_run.h"
#include "game/local_tank.h"
#include "render/terrain_grid.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "app/core/class_ids.h"
#include "world/player.h"
#include "world/sim_ticks.h"

namespace {

using tank_demo_run::HashOf;
using tank_demo_run::LevelRun;
using tank_demo_run::WriteScript;

// The lake drive, then a mouse button in the death view at tick 1320.
const std::string kLakeScript = std::string(tank_demo_run::kLakeDriveScript) +
                                "42240 button 0 down\n"
                                "42304 button 0 up\n";

// The script presses the mouse button at 42240 ms, which is tick 1320 at 32 ms a tick, so the tank
// has to be dead before that for the press to land in the death view.
constexpr int kDeathByTick = 1310;
// Ends the loop 100 ticks after the button press, so a run without a respawn still finishes.
constexpr int kRespawnByTick = 1420;

// Looks up the flags of the terrain cell under the point; its height is ignored, and without a
// grid nothing counts as deep water.
bool InDeepWater(const Vector3& p) {
  if (!gTerrainGrid) return false;
  const int i = TerrainCellIndex(int(p.x) >> kTerrainCellShift, int(p.z) >> kTerrainCellShift);
  return (gTerrainGrid[i].flags & kCellSwell) != 0;
}

// A set holds each kind once, so its size counts kinds and not objects.
std::set<int> PowerupKindsNear(const Vector3& at, float reach) {
  std::set<int> kinds;
  tank_demo_run::ForEachPowerupNear(at, reach, [&](PowerupObject* pu) { kinds.insert(pu->m_kind); });
  return kinds;
}

TEST(PlayerTankLakeRun, TheTankPicksUpAPowerUpDrownsInTheLakeAndRespawnsOnAMouseButton) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, kLakeScript.c_str());
  HumanTankObject* tank = LocalTank();
  ASSERT_NE(tank, nullptr);
  // Copied by value, since the tank's own position changes as it drives.
  const Vector3 start = tank->m_placement.position;
  const int32_t firstGuid = tank->m_GUID;
  const int fullHp = tank->m_hitPoints;
  // Without this check, finding no lives power-up after the run would prove nothing.
  ASSERT_EQ(PowerupKindsNear(start, 12.0f * 512.0f).count(kPowerupLives), 1u);

  // A tick of -1 means the event has not been seen.
  int deathTick = -1, respawnTick = -1, hurtInWater = 0;
  bool deadInDeepWater = false, deathView = false;
  Vector3 deathAt;
  int lastHp = fullHp;
  while (gGameTick < kRespawnByTick && respawnTick < 0) {
    // Input due at the current tick goes in before the frame that advances the game to the next
    // one.
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    HumanTankObject* t = LocalTank();
    if (deathTick < 0) {
      // Until the death the local tank must stay the same object; afterwards the loop asks
      // LocalTank() afresh and allows for null.
      ASSERT_EQ(t, tank) << "tick " << gGameTick;
      const Vector3& p = tank->m_placement.position;
      const bool deep = InDeepWater(p);
      // Compared with the tick before, so hit points of 900, 800, 800, 700 in deep water would
      // count two losses.
      if (deep && tank->m_hitPoints < lastHp) ++hurtInWater;
      lastHp = tank->m_hitPoints;
      if (tank->m_hitPoints < 1) {
        deathTick = gGameTick;
        deathAt = p;
        deadInDeepWater = deep;
      }
    } else {
      // Latched, because the input mode changes back once the tank respawns.
      deathView |= gInputMode == kInputModeDestroyed;
      if (t && t->m_hitPoints > 0 && gInputMode == kInputModeGame) respawnTick = gGameTick;
    }
  }
  HumanTankObject* respawned = LocalTank();
  // The world is read into locals before game.Stop(), and the checks below use only those.
  const std::set<int> left = PowerupKindsNear(start, 12.0f * 512.0f);
  const Vector3 again = respawned ? respawned->m_placement.position : Vector3{};
  const int32_t secondGuid = respawned ? respawned->m_GUID : firstGuid;
  const int secondHp = respawned ? respawned->m_hitPoints : 0;
  game.Stop();

  EXPECT_EQ(left.count(kPowerupLives), 0u) << "the tank picked up the lives power-up";
  EXPECT_EQ(left.size(), 3u) << "and only that one";
  ASSERT_GT(deathTick, 0) << "the tank drowned";
  EXPECT_LE(deathTick, kDeathByTick);
  EXPECT_TRUE(deadInDeepWater);
  EXPECT_GE(hurtInWater, 2) << "the water took its hit points in steps";
  // Distance over the ground in x and z: 80 x 512 = 40960 units.
  EXPECT_GT(std::hypot(deathAt.x - start.x, deathAt.z - start.z), 80.0f * 512.0f) << "north along the clear way";
  EXPECT_TRUE(deathView);
  // Strictly later than the press at tick 1320, so an earlier respawn fails, as does the -1 of
  // none.
  ASSERT_GT(respawnTick, 1320) << "the mouse button respawned the tank";
  EXPECT_NE(secondGuid, firstGuid) << "under a new GUID";
  EXPECT_EQ(secondHp, fullHp);
  EXPECT_LT(std::hypot(again.x - start.x, again.z - start.z), 4.0f * 512.0f) << "back at the start";
}

TEST(PlayerTankLakeRun, TheLakeRunRepeatsHashForHash) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  const std::string script = WriteScript(kLakeScript.c_str());
  ASSERT_FALSE(script.empty());
  // The hash at tick 1300 falls before the button press and the end hash after it, so a mismatch
  // shows which stretch diverged.
  const std::string first = LevelRun(script, "--ticks 1400 --hash-at 1300");
  const std::string second = LevelRun(script, "--ticks 1400 --hash-at 1300");
  std::remove(script.c_str());
  // Two runs that print no end hash would otherwise compare equal as empty strings.
  ASSERT_FALSE(HashOf(first, "end").empty()) << first;
  EXPECT_EQ(HashOf(first, "at"), HashOf(second, "at"));
  EXPECT_EQ(HashOf(first, "end"), HashOf(second, "end"));
}

}  // namespace
