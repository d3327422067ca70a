// The demo level played headless with input scripts: the weapons' fire destroys the forward
// outpost, which bursts into wrecks that burn and smoke; a high-altitude bomb and an MLRS
// carrier called onto the outpost's place fall, the bomb detonates on the ground and the
// carrier bursts into its 17 missiles; the strike keys call both onto the bunker under the
// sight, and the air strike key a bomber that bombs it; shots into the lake splash; the strike
// run repeats hash for hash in levelrun; the explosion sequences are loaded at level start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "demo_run.h"
#include "render/sprite_sequence.h"
#include "tank/effect_sprites.h"
#include "render/terrain_grid.h"
#include "tank/splash.h"
#include "tools/levelrun/headless_level.h"
#include "world/sight.h"
#include "tools/levelrun/input_replay.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/effect_entity.h"
#include "world/human_player.h"
#include "app/core/object_types.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"

namespace {

constexpr const char* kFireScript =
    "320 button 0 down\n"
    "320 button 1 down\n"
    "4000 key 209 down\n"
    "4032 key 209 up\n";

// The live objects of the type in every player's lists, until the visit answers true.
template <typename Visit>
void ForEachLive(int type, Visit visit) {
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* head : {p->StaticList(), p->OrderedList(), p->MobileList()})
      for (GameObject* o = head->NextLive(); o; o = o->NextLive())
        if (o->m_type == type && visit(o)) return;
  }
}

int CountLive(int type) {
  int n = 0;
  ForEachLive(type, [&](GameObject*) { return ++n, false; });
  return n;
}

int CountEffects(int type) {
  int n = 0;
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) n += e->m_type == type ? 1 : 0;
  return n;
}

TEST(BattleFxDemoRun, TheOutpostLeavesBurningWrecksAndTheStrikesDropAndBurst) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << test_game::BuiltGameDir();
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, kFireScript);
  const Vector3 outpost{183.9f * 512.0f, 0.0f, 73.5f * 512.0f};

  int mostWrecks = 0, mostSmoke = 0, mostFlashes = 0;
  while (gGameTick < 600 && !(mostWrecks > 0 && mostSmoke > 0 && mostFlashes > 0)) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    const int wrecks = CountLive(kTypeWreckage);
    if (wrecks > mostWrecks) mostWrecks = wrecks;
    if (wrecks > 0) {
      mostSmoke = std::max(mostSmoke, CountEffects(kTypeSmoke));
      mostFlashes = std::max(mostFlashes, CountEffects(kTypeFlash) + CountEffects(kTypeMovingFx));
    }
  }
  EXPECT_GT(mostWrecks, 0) << "the outpost left no wreck";
  EXPECT_GT(mostSmoke, 0) << "no wreck smoked";
  EXPECT_GT(mostFlashes, 0) << "no wreck burned";

  // The strikes onto the outpost's place, for the local player.
  Player* me = gPlayerArray[0];
  ASSERT_NE(me, nullptr);
  me->m_lives = 5;
  UnitAttrib* bombUnit = UnitAttribAt(FindUnitAttribIndex("STRIKE_BOMB"));
  UnitAttrib* mlrsUnit = UnitAttribAt(FindUnitAttribIndex("STRIKE_MLRS_CARRIER"));
  ASSERT_NE(bombUnit, nullptr);
  ASSERT_NE(mlrsUnit, nullptr);
  GameObject* bomb = Battle().CallFamStrike(me, bombUnit, outpost);
  GameObject* carrier = Battle().CallMlrsStrike(me, mlrsUnit, outpost);
  ASSERT_NE(bomb, nullptr);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(me->m_lives, 3);
  const int32_t bombGUID = bomb->m_GUID, carrierGUID = carrier->m_GUID;
  int mostMissiles = 0, bombGoneAt = -1, carrierGoneAt = -1, explosions = 0;
  const int32_t start = gGameTick;
  while (gGameTick < start + 400 && !(bombGoneAt >= 0 && carrierGoneAt >= 0 && mostMissiles >= 17)) {
    levelrun::RunFrameTo(gGameTick + 1);
    mostMissiles = std::max(mostMissiles, CountLive(kTypeHeatSeekingMissile));
    explosions = std::max(explosions, CountLive(kTypeExplosion));
    if (bombGoneAt < 0 && bomb->m_GUID != bombGUID) bombGoneAt = gGameTick - start;
    if (carrierGoneAt < 0 && carrier->m_GUID != carrierGUID) carrierGoneAt = gGameTick - start;
  }
  game.Stop();
  EXPECT_GT(bombGoneAt, 100) << "the bomb fell from 27000";
  EXPECT_GE(carrierGoneAt, 0) << "the carrier never burst";
  EXPECT_GE(mostMissiles, 17);
  EXPECT_GT(explosions, 0);
}

// The sight on the bunker with the strike kinds on F1 to F4; F3 (the bomb drop) at tick 50 and
// F4 (the MLRS) at tick 300, when the bomb has long gone off and its call ended.
std::string StrikeKeysScript() {
  return tank_demo_run::StrikeKeysOnTheBunker() + "1600 key 61 down\n1640 key 61 up\n9600 key 62 down\n9640 key 62 up\n";
}

GameObject* FirstLive(int type) {
  GameObject* first = nullptr;
  ForEachLive(type, [&](GameObject* o) { return first = o, true; });
  return first;
}

TEST(BattleFxDemoRun, TheStrikeKeysCallABombDropAndAnMlrsBarrageOnTheTargetUnderTheSight) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, StrikeKeysScript().c_str());
  Player* me = gPlayerArray[0];
  ASSERT_NE(me, nullptr);
  const int stock = me->m_lives;
  ASSERT_GE(stock, 2);

  GameObject* target = nullptr;
  int32_t targetGUID = 0;
  GameObject* bomb = nullptr;
  GameObject* carrier = nullptr;
  int32_t bombGUID = 0, carrierGUID = 0;
  int bombAt = -1, bombGoneAt = -1, carrierAt = -1, carrierGoneAt = -1, mostMissiles = 0, targetHp = 0;
  while (gGameTick < 900 && !(carrierGoneAt >= 0 && mostMissiles >= 17)) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    if (gGameTick == 45) {
      target = GetSight() ? GetSight()->GetTarget() : nullptr;
      ASSERT_NE(target, nullptr) << "the lowered sight rests on the outpost";
      targetGUID = target->m_GUID;
      targetHp = target->m_hitPoints;
    }
    if (!bomb && (bomb = FirstLive(kTypeBomb))) {
      bombGUID = bomb->m_GUID;
      bombAt = gGameTick;
    }
    if (bomb && bombGoneAt < 0 && bomb->m_GUID != bombGUID) bombGoneAt = gGameTick;
    if (!carrier && (carrier = FirstLive(kTypeMLRS))) {
      carrierGUID = carrier->m_GUID;
      carrierAt = gGameTick;
    }
    if (carrier && carrierGoneAt < 0 && carrier->m_GUID != carrierGUID) carrierGoneAt = gGameTick;
    mostMissiles = std::max(mostMissiles, CountLive(kTypeHeatSeekingMissile));
  }
  const int lives = me->m_lives;
  const bool targetHurt = !target || target->m_GUID != targetGUID || target->m_hitPoints < targetHp;
  game.Stop();

  ASSERT_NE(target, nullptr);
  EXPECT_EQ(bombAt, 51) << "F3 at 1600 ms calls the bomb drop";
  EXPECT_GT(bombGoneAt, bombAt + 100) << "the bomb fell from high up";
  EXPECT_LT(bombGoneAt, 300) << "and went off before F4";
  EXPECT_EQ(carrierAt, 301) << "F4 at 9600 ms calls the MLRS";
  EXPECT_GT(carrierGoneAt, carrierAt) << "the carrier burst";
  EXPECT_GE(mostMissiles, 17);
  EXPECT_EQ(lives, stock - 2) << "each strike took one from the stock";
  EXPECT_TRUE(targetHurt) << "the strikes struck the bunker";
}

// The level's start makes the EXPLOSION prototype, which loads the two explosion sequences of
// the game folder with their frames before the first explosion goes off.
TEST(BattleFxDemoRun, TheLevelStartLoadsTheExplosionSequences) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, "");
  const struct {
    const char* name;
    int length;
    float size;
  } expected[kExplosionSpriteCount] = {{"explosion\\exp2", 47, 300.0f}, {"explosion\\pwe3c", 120, 250.0f}};
  for (int i = 0; i < kExplosionSpriteCount; ++i) {
    const Sequence* s = ExplosionSprite(i);
    ASSERT_NE(s, nullptr) << i;
    ASSERT_NE(s->m_name, nullptr) << i;
    EXPECT_STREQ(s->m_name, expected[i].name);
    EXPECT_EQ(s->m_frameCount, 20) << i;
    EXPECT_EQ(s->m_length, expected[i].length) << i;
    EXPECT_FLOAT_EQ(s->m_size, expected[i].size) << i;
  }
  EXPECT_EQ(ExplosionSprite(kExplosionSpriteCount), nullptr);
  game.Stop();
}

// The level's end frees the explosion sequences; the same level played again loads them anew
// for its own prototype.
TEST(BattleFxDemoRun, ALevelPlayedTwiceFreesAndRemakesTheExplosionSequences) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, "");
  ASSERT_NE(ExplosionSprite(0), nullptr) << "no sequences in the first level";
  levelrun::RunFrame();
  game.LeaveLevel();
  EXPECT_EQ(ExplosionSprite(0), nullptr) << "the level's end kept the sequences";
  EXPECT_EQ(ExplosionSprite(1), nullptr) << "the level's end kept the sequences";
  ASSERT_TRUE(game.EnterLevel("demo.lfl")) << "second start failed";
  for (int i = 0; i < kExplosionSpriteCount; ++i) {
    const Sequence* s = ExplosionSprite(i);
    ASSERT_NE(s, nullptr) << "sequence " << i << " not made again";
    EXPECT_EQ(s->m_frameCount, 20) << i;
    EXPECT_NE(s->Frame(0, 0), nullptr) << i;
  }
  levelrun::RunFrame();
  game.LeaveLevel();
  EXPECT_EQ(ExplosionSprite(0), nullptr);
  game.Stop();
}

// The lake drive with the sight lowered and both guns firing from tick 1000: the shots fall into
// the lake ahead and splash.
TEST(BattleFxDemoRun, ShotsIntoTheLakeSplash) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  std::string script = tank_demo_run::kLakeDriveScript;
  for (int i = 0; i < 20; ++i) script += std::to_string(31000 + 32 * i) + " mouse 0 6\n";
  script += "32000 button 0 down\n32000 button 1 down\n";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, script.c_str());
  int splashes = 0;
  while (gGameTick < 1300 && splashes == 0) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive())
      if (e->m_type == kTypeParticleGroup && (TerrainFlagsAt(e->m_position.x, e->m_position.z) & kSplashSurfaceFlags))
        ++splashes;
  }
  game.Stop();
  EXPECT_GT(splashes, 0) << "no shot splashed in the lake";
}

TEST(BattleFxDemoRun, TheStrikeRunRepeatsHashForHashInLevelrun) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  const std::string script = tank_demo_run::WriteScript(StrikeKeysScript().c_str());
  ASSERT_FALSE(script.empty());
  const std::string args = "--ticks 560 --hash-at 200 --hash-at 520";
  const std::string first = tank_demo_run::LevelRun(script, args), second = tank_demo_run::LevelRun(script, args);
  std::remove(script.c_str());
  ASSERT_NE(first.find("end tick 560"), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

// F1 (the air strike) onto the bunker under the sight: a bomber enters at the level's strike
// map edge (NORTH), flies its run to the bunker and drops its bombs on it.
TEST(BattleFxDemoRun, TheAirStrikeKeySendsABomberFromTheEdgeThatBombsTheTarget) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  const std::string script = tank_demo_run::StrikeKeysOnTheBunker() + "1600 key 59 down\n1640 key 59 up\n";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, script.c_str());
  GameObject* target = nullptr;
  int32_t targetGUID = 0;
  int targetHp = 0, bomberAt = -1, firstBombAt = -1, bombs = 0;
  GameObject* lastBomb = nullptr;
  int32_t lastBombGUID = 0;
  Vector3 entry{}, firstBombPosition{}, targetAt{};
  bool targetHurt = false;
  while (gGameTick < 2400 && !(bombs > 0 && targetHurt)) {
    levelrun::PlayInputAt(gGameTick);
    levelrun::RunFrameTo(gGameTick + 1);
    if (gGameTick == 45) {
      target = GetSight() ? GetSight()->GetTarget() : nullptr;
      ASSERT_NE(target, nullptr) << "the lowered sight rests on the outpost";
      targetGUID = target->m_GUID;
      targetHp = target->m_hitPoints;
      targetAt = target->m_placement.position;
    }
    if (bomberAt < 0)
      if (GameObject* bomber = FirstLive(kTypeBomber)) {
        bomberAt = gGameTick;
        entry = bomber->m_placement.position;
      }
    GameObject* bomb = FirstLive(kTypeBomb);
    if (bomb && (bomb != lastBomb || bomb->m_GUID != lastBombGUID)) {
      if (bombs++ == 0) {
        firstBombAt = gGameTick;
        firstBombPosition = bomb->m_placement.position;
      }
      lastBomb = bomb;
      lastBombGUID = bomb->m_GUID;
    }
    targetHurt = target && (target->m_GUID != targetGUID || target->m_hitPoints < targetHp);
  }
  game.Stop();

  ASSERT_NE(target, nullptr);
  ASSERT_EQ(bomberAt, 51) << "F1 at 1600 ms calls the bomber";
  EXPECT_NEAR(entry.x, 65535.0f, 600.0f) << "in from the NORTH edge";
  EXPECT_GT(entry.z, 120000.0f);
  ASSERT_GT(bombs, 0) << "the bomber dropped its bombs";
  EXPECT_LT(std::hypot(firstBombPosition.x - targetAt.x, firstBombPosition.z - targetAt.z), 8000.0f)
      << "over the bunker, at tick " << firstBombAt << " at " << firstBombPosition.x << " " << firstBombPosition.z;
  EXPECT_TRUE(targetHurt) << "the bombs struck the bunker";
}

}  // namespace
