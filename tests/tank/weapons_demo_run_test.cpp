// The demo level played headless with an input script that holds both fire buttons and steps
// the main weapon on with PageDown: the laser, the cannon, the rockets and the anti-air
// missiles go out along the start lane and the forward outpost is destroyed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "demo_run.h"
#include "tank/projectile.h"
#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/sim_ticks.h"
#include "world/weapon_attrib.h"

namespace {

// Both buttons from the first second on; PageDown after 4 and after 8 seconds.
constexpr const char* kFireScript =
    "320 button 0 down\n"
    "320 button 1 down\n"
    "4000 key 209 down\n"
    "4032 key 209 up\n"
    "8000 key 209 down\n"
    "8032 key 209 up\n";

// The forward outpost's bunker (cells 183.9, 73.5 of the demo).
GameObject* FindOutpost() {
  const float x = 183.9f * 512.0f, z = 73.5f * 512.0f;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* head : {p->StaticList(), p->OrderedList(), p->MobileList()})
      for (GameObject* o = head->NextLive(); o; o = o->NextLive())
        if (o->m_type == kTypeBasicBuilding && std::fabs(o->m_placement.position.x - x) < 100.0f &&
            std::fabs(o->m_placement.position.z - z) < 100.0f)
          return o;
  }
  return nullptr;
}

void NoteProjectiles(std::set<std::string>* weapons, int* explosions) {
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* o = p->MobileList()->NextLive(); o; o = o->NextLive()) {
      if (o->m_type == kTypeExplosion) ++*explosions;
      if (!o->IsKindOf(kClassProjectile)) continue;
      const WeaponAttrib* w = static_cast<ProjectileObject*>(o)->m_weapon;
      if (w && w->Name()) weapons->insert(w->Name());
    }
  }
}

using tank_demo_run::LevelRun;
using tank_demo_run::WriteScript;

TEST(WeaponsDemoRun, RunsWithTheInputScriptRepeatAndDifferFromARunWithout) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  const std::string script = WriteScript(kFireScript);
  ASSERT_FALSE(script.empty());
  const std::string args = "--ticks 400 --hash-at 100 --hash-at 300";
  const std::string first = LevelRun(script, args), second = LevelRun(script, args), none = LevelRun("", args);
  std::remove(script.c_str());
  ASSERT_NE(first.find("end tick 400"), std::string::npos) << first;
  EXPECT_EQ(first, second);
  ASSERT_NE(none.find("end tick 400"), std::string::npos) << none;
  EXPECT_EQ(first.substr(0, first.find('\n')), none.substr(0, none.find('\n'))) << "the same start";
  EXPECT_NE(first, none);
  // A bad script is refused with a message and a failure status.
  const std::string bad = WriteScript("100 key nope down\n");
  EXPECT_EQ(LevelRun(bad, "--ticks 10").rfind("failed:", 0), 0u);
  std::remove(bad.c_str());
}

TEST(WeaponsDemoRun, EveryWeaponFiresAndTheOutpostIsDestroyed) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, kFireScript);
  GameObject* outpost = FindOutpost();
  ASSERT_NE(outpost, nullptr);
  const int32_t outpostGUID = outpost->m_GUID;
  std::set<std::string> weapons;
  int explosions = 0, destroyedAt = -1;
  while (gGameTick < 600) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    NoteProjectiles(&weapons, &explosions);
    if (destroyedAt < 0 && (outpost->m_GUID != outpostGUID || outpost->m_hitPoints <= 0)) destroyedAt = gGameTick;
  }
  game.Stop();
  for (const char* w : {"DRAVOK_LASER", "DRAVOK_CANNON", "DRAVOK_ROCKETS", "DRAVOK_SAM"})
    EXPECT_TRUE(weapons.count(w)) << w << " never fired";
  EXPECT_GT(explosions, 0);
  EXPECT_GE(destroyedAt, 0) << "the outpost stands";
}

}  // namespace
