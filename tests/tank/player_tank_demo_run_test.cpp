// The demo level played headless with an input script that drives the player's tank: full
// throttle, the brake held until the tank turns into reverse and backs, the mouse slewing the
// turret (the hull follows it), and fire at what lies under the sight. The run repeats hash
// for hash, and a save taken on the way starts a fresh process with the saved hash.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "demo_run.h"
#include "game/local_tank.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/projectile.h"
#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "world/effects/effect_instance.h"
#include "render/flash_def.h"
#include "render/model_node.h"
#include "app/core/class_ids.h"
#include "world/effect_entity.h"
#include "world/unit_attrib.h"
#include "world/player.h"
#include "world/sim_ticks.h"

namespace {

// Ticks are 32 ms: forward from tick 10 to 100, the brake (reverse) from 100 to 200, the mouse
// turning the turret right at 210 to 230, forward again from 240 to 330, fire from 260 to 300.
constexpr const char* kDriveScript =
    "320 key 200 down\n"
    "3200 key 200 up\n"
    "3200 key 208 down\n"
    "6400 key 208 up\n"
    "6720 mouse 40 0\n"
    "6784 mouse 40 0\n"
    "6848 mouse 40 0\n"
    "7360 mouse 40 0\n"
    "7680 key 200 down\n"
    "8320 button 0 down\n"
    "9600 button 0 up\n"
    "10560 key 200 up\n";

using tank_demo_run::HashOf;
using tank_demo_run::LevelRun;
using tank_demo_run::WriteScript;

// The tread dust puffs standing in the world.
int DustPuffs() {
  const FlashDef* puff = GetFlashDef(FindFlashDef("DUST_PUFF"));
  int n = 0;
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) {
    auto* effect = dynamic_cast<EffectInstance*>(e);
    n += effect && puff && effect->m_def == puff ? 1 : 0;
  }
  return n;
}

TEST(PlayerTankDemoRun, TheTankDrivesBrakesIntoReverseFollowsItsTurretAndFires) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, kDriveScript);
  HumanTankObject* tank = LocalTank();
  ASSERT_NE(tank, nullptr);
  const Vector3 start = tank->m_placement.position;
  const int16_t startYaw = tank->m_placement.yaw;
  // The model binds as the tank drives it: the swaying hull body under the chassis carries
  // the turret, the turret the two guns; the guns pitch about the hinge; three shapes; treads.
  ASSERT_NE(tank->m_bodyNode, nullptr);
  ASSERT_NE(tank->m_turretNode, nullptr);
  ASSERT_NE(tank->m_gunNode, nullptr);
  EXPECT_EQ(tank->m_bodyNode->m_parent, tank->m_tankRootNode);
  EXPECT_EQ(tank->m_turretNode->m_parent, tank->m_bodyNode);
  EXPECT_EQ(tank->m_turretNode->m_next, nullptr);
  EXPECT_EQ(tank->m_gunNode, tank->m_parts[1].node);
  ASSERT_NE(tank->m_parts[0].node, nullptr);
  EXPECT_LT(tank->m_parts[0].pivot.x, 0.0f) << "gun part 0 is the left gun, under gunport 0";
  EXPECT_GT(tank->m_parts[1].pivot.x, 0.0f);
  EXPECT_GT(tank->m_turretOffset.y, 100.0f);
  for (const ArticulatedPart& part : tank->m_parts) {
    EXPECT_NEAR(part.hinge.y, 0.0f, 0.01f) << "the hinge is the guns' trunnion";
    EXPECT_NEAR(part.hinge.z, 0.0f, 0.01f);
  }
  EXPECT_EQ(tank->m_shapeCount, 3);
  ASSERT_NE(tank->m_treadLists[0], nullptr);
  ASSERT_NE(tank->m_treadLists[1], nullptr);
  ASSERT_NE(tank->m_treadLists[0][0], nullptr);
  ASSERT_NE(tank->m_treadLists[1][0], nullptr);
  const float treadLeft = *tank->m_treadLists[0][0], treadRight = *tank->m_treadLists[1][0];
  int dustBefore = -1, dust = 0;
  float treadMoved = 0.0f;
  // The four kinds of power-up wait left of the start lane, one of them with a lifespan.
  std::set<int> kinds;
  int expiring = 0;
  tank_demo_run::ForEachPowerupNear(start, 12.0f * 512.0f, [&](PowerupObject* pu) {
    kinds.insert(pu->m_kind);
    expiring += ReadAttribInt(pu->m_attrib, kUALifespan) != -1 ? 1 : 0;
  });
  EXPECT_EQ(kinds, (std::set<int>{kPowerupLives, kPowerupHealth, kPowerupAmmo, kPowerupStrike}));
  EXPECT_EQ(expiring, 1);
  float fastest = 0.0f, backing = 0.0f;
  bool reversed = false, turretTurned = false, fired = false;
  while (gGameTick < 340) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    fastest = std::fmax(fastest, tank->GetDriveSpeed());
    backing = std::fmin(backing, tank->GetDriveSpeed());
    reversed |= tank->m_driveDirection == kDriveReverse;
    turretTurned |= tank->m_turretYaw != 0;
    if (gGameTick == 9) dustBefore = DustPuffs();
    if (gGameTick < 100) {
      dust = std::max(dust, DustPuffs());
      treadMoved = std::fmax(treadMoved, std::fabs(*tank->m_treadLists[0][0] - treadLeft));
      // Both treads scroll alike, by the forward speed.
      EXPECT_FLOAT_EQ(*tank->m_treadLists[0][0] - treadLeft, *tank->m_treadLists[1][0] - treadRight);
    }
    for (GameObject* o = gPlayerArray[0]->MobileList()->NextLive(); o; o = o->NextLive())
      fired |= o->IsKindOf(kClassProjectile) && o->Launcher() == tank;
  }
  const Vector3 end = tank->m_placement.position;
  const int16_t endYaw = tank->m_placement.yaw;
  game.Stop();
  EXPECT_GT(fastest, 30.0f) << "the tank drives";
  EXPECT_EQ(dustBefore, 0) << "no dust at a standstill";
  EXPECT_GE(dust, 2) << "the treads raise dust on both sides";
  EXPECT_GT(treadMoved, 1.0f) << "the treads scroll";
  EXPECT_TRUE(reversed) << "the held brake turned into reverse";
  EXPECT_LT(backing, -5.0f) << "and the tank backed";
  EXPECT_TRUE(turretTurned);
  EXPECT_NE(endYaw, startYaw) << "the hull followed the turret";
  EXPECT_TRUE(fired);
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 1000.0f);
}

TEST(PlayerTankDemoRun, RunsRepeatAndASaveStartsAFreshProcessWithItsHash) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  const std::string script = WriteScript(kDriveScript);
  ASSERT_FALSE(script.empty());
  const std::string save = "/tmp/player_tank_demo_" + std::to_string(getpid()) + ".sfl";
  const std::string first = LevelRun(script, "--ticks 250 --hash-at 120 --save " + save);
  const std::string second = LevelRun(script, "--ticks 250 --hash-at 120");
  std::remove(script.c_str());
  ASSERT_NE(first.find("saved tick 250"), std::string::npos) << first;
  EXPECT_EQ(HashOf(first, "at"), HashOf(second, "at"));
  EXPECT_EQ(HashOf(first, "end"), HashOf(second, "end"));
  const std::string loadedA = LevelRun("", "--ticks 100 --load " + save);
  const std::string loadedB = LevelRun("", "--ticks 100 --load " + save);
  std::remove(save.c_str());
  EXPECT_EQ(HashOf(loadedA, "start"), HashOf(first, "saved")) << loadedA;
  EXPECT_EQ(HashOf(loadedA, "end"), HashOf(loadedB, "end"));
}

}  // namespace
