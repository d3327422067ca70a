// The demo level played headless with an input script that drives the player's tank: full
// throttle, the brake held until the tank turns into reverse and backs, the mouse slewing the
// turret (the hull follows it), and fire at what lies under the sight. The run repeats hash
// for hash, and a save taken on the way starts a fresh process with the saved hash.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/projectile.h"
#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "world/class_ids.h"
#include "world/unit_attrib.h"
#include "world/play_level_players.h"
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

std::string WriteScript(const char* text) {
  char path[] = "/tmp/player_tank_input_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const ssize_t n = ssize_t(std::char_traits<char>::length(text));
  const bool ok = write(fd, text, size_t(n)) == n;
  close(fd);
  return ok ? path : "";
}

std::string LevelRun(const std::string& script, const std::string& args) {
  std::string command = std::string("cd '") + SARNHOLD_GAME_DIR + "' && ";
  if (!script.empty()) command += "SARNHOLD_INPUT='" + script + "' ";
  command += std::string("'") + LEVELRUN_EXE + "' " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) out += line;
  return pclose(pipe) == 0 ? out : "failed:\n" + out;
}

// The hash of the line that starts with the word.
std::string HashOf(const std::string& out, const std::string& word) {
  const size_t at = out.find(word + " tick");
  if (at == std::string::npos) return "";
  const size_t hash = out.find("hash ", at);
  return out.substr(hash + 5, 16);
}

TEST(PlayerTankDemoRun, TheTankDrivesBrakesIntoReverseFollowsItsTurretAndFires) {
  ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
  if (!std::ifstream("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << SARNHOLD_GAME_DIR;
  const std::string path = WriteScript(kDriveScript);
  ASSERT_FALSE(path.empty());
  std::string error;
  ASSERT_TRUE(levelrun::LoadInputReplay(path, &error)) << error;
  std::remove(path.c_str());
  ASSERT_TRUE(levelrun::StartHeadlessGame());
  ASSERT_TRUE(levelrun::EnterHeadlessLevel("demo.lfl", nullptr));
  HumanTankObject* tank = LocalHumanTank();
  ASSERT_NE(tank, nullptr);
  const Vector3 start = tank->m_placement.position;
  const int16_t startYaw = tank->m_placement.yaw;
  // The four kinds of power-up wait left of the start lane, one of them with a lifespan.
  std::set<int> kinds;
  int expiring = 0;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* head : {p->MobileList(), p->OrderedList(), p->StaticList()})
      for (GameObject* o = head->NextLive(); o; o = o->NextLive()) {
        if (!o->IsKindOf(kClassPowerup)) continue;
        auto* pu = static_cast<PowerupObject*>(o);
        if (std::hypot(o->m_placement.position.x - start.x, o->m_placement.position.z - start.z) > 12.0f * 512.0f)
          continue;
        kinds.insert(pu->m_kind);
        expiring += ReadAttribInt(pu->m_attrib, kUALifespan) != -1 ? 1 : 0;
      }
  }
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
    for (GameObject* o = gPlayerArray[0]->MobileList()->NextLive(); o; o = o->NextLive())
      fired |= o->IsKindOf(kClassProjectile) && o->Launcher() == tank;
  }
  const Vector3 end = tank->m_placement.position;
  const int16_t endYaw = tank->m_placement.yaw;
  levelrun::LeaveHeadlessLevel();
  levelrun::StopHeadlessGame();
  EXPECT_GT(fastest, 30.0f) << "the tank drives";
  EXPECT_TRUE(reversed) << "the held brake turned into reverse";
  EXPECT_LT(backing, -5.0f) << "and the tank backed";
  EXPECT_TRUE(turretTurned);
  EXPECT_NE(endYaw, startYaw) << "the hull followed the turret";
  EXPECT_TRUE(fired);
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 1000.0f);
}

TEST(PlayerTankDemoRun, RunsRepeatAndASaveStartsAFreshProcessWithItsHash) {
  if (!std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/demo.lfl")) GTEST_SKIP() << "no demo level";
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
