// The demo level played headless with the weapons' fire script: the forward outpost is
// destroyed and leaves wrecks that burn and smoke; a high-altitude bomb and an MLRS carrier
// called onto the outpost's place fall, the bomb detonates on the ground and the carrier
// bursts into its 17 missiles.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "world/battle_services.h"
#include "world/effect_entity.h"
#include "world/human_player.h"
#include "world/object_types.h"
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

int CountLive(int type) {
  int n = 0;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* head : {p->StaticList(), p->OrderedList(), p->MobileList()})
      for (GameObject* o = head->NextLive(); o; o = o->NextLive()) n += o->m_type == type ? 1 : 0;
  }
  return n;
}

int CountEffects(int type) {
  int n = 0;
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) n += e->m_type == type ? 1 : 0;
  return n;
}

std::string WriteScript(const char* text) {
  char path[] = "/tmp/battle_fx_input_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const ssize_t n = ssize_t(std::char_traits<char>::length(text));
  const bool ok = write(fd, text, size_t(n)) == n;
  close(fd);
  return ok ? path : "";
}

TEST(BattleFxDemoRun, TheOutpostLeavesBurningWrecksAndTheStrikesDropAndBurst) {
  ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
  if (!std::ifstream("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << SARNHOLD_GAME_DIR;
  const std::string path = WriteScript(kFireScript);
  ASSERT_FALSE(path.empty());
  std::string error;
  ASSERT_TRUE(levelrun::LoadInputReplay(path, &error)) << error;
  std::remove(path.c_str());
  ASSERT_TRUE(levelrun::StartHeadlessGame());
  ASSERT_TRUE(levelrun::EnterHeadlessLevel("demo.lfl", nullptr));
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
  levelrun::LeaveHeadlessLevel();
  levelrun::StopHeadlessGame();
  EXPECT_GT(bombGoneAt, 100) << "the bomb fell from 27000";
  EXPECT_GE(carrierGoneAt, 0) << "the carrier never burst";
  EXPECT_GE(mostMissiles, 17);
  EXPECT_GT(explosions, 0);
}

}  // namespace
