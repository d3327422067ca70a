// The skirmish level played by levelrun in processes of their own: 10,000 ticks of two lines of
// computer tanks and turrets (with soldiers and trucks) repeat hash for hash, a save halfway
// reloads to its hash and runs on alike, and both sides destroy units of the other; the demo
// level repeats too. The skirmish's start file puts its computer tanks and turrets in reach of
// the player.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/game_folder.h"

namespace {

// A run in a game folder of its own (a save named by the arguments is outside it).
std::string LevelRun(const std::string& args) {
  test_game::GameFolder folder("units_skirmish");
  const std::string command =
      "cd '" + folder.Dir().string() + "' && '" + LEVELRUN_EXE + "' " + args + " 2>/dev/null </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) out += line;
  return pclose(pipe) == 0 ? out : "failed:\n" + out;
}

// The hash of the first line "<word> tick <tick> hash H".
std::string HashAt(const std::string& out, const std::string& word, int tick) {
  const std::string key = word + " tick " + std::to_string(tick) + " hash ";
  const size_t at = out.find(key);
  return at == std::string::npos ? "" : out.substr(at + key.size(), 16);
}

// The kills (or losses) of the slot's stats line (or of another line of that form: "infantry"),
// -1 without one.
int StatOf(const std::string& out, int slot, const char* what, const std::string& line = "stats") {
  const size_t at = out.find(line + " slot " + std::to_string(slot) + " ");
  if (at == std::string::npos) return -1;
  const size_t field = out.find(std::string(what) + " ", at);
  return field == std::string::npos ? -1 : std::atoi(out.c_str() + field + std::strlen(what) + 1);
}

bool HaveLevel(const char* name) { return bool(std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/" + name)); }

const char* const kSkirmish = "--level skirmish.lfl --frame-ticks 250 --stats ";

bool IsTankOrTurret(const std::string& unit) {
  return unit == "LIGHT_TANK" || unit == "MEDIUM_TANK" || unit == "HEAVY_TANK" || unit == "GUN_TURRET";
}

}  // namespace

TEST(UnitsTanksSkirmish, FiftyTanksAndTurretsOfBothSidesStandWithinThirtyCellsOfTheFirstSlot) {
  std::ifstream file(std::string(SARNHOLD_GAME_DIR) + "/grids/skirmish.slk", std::ios::binary);
  if (!file) GTEST_SKIP() << "no skirmish start file in " << SARNHOLD_GAME_DIR;
  double slotX = -1.0, slotZ = -1.0;
  int count = 0, tanks[2] = {}, turrets[2] = {};
  double farthest = 0.0;
  std::string line;
  int objectsLeft = 0;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "slots" && std::getline(file, line)) {
      std::istringstream(line) >> slotX >> slotZ;
    } else if (word == "objects") {
      in >> objectsLeft;
    } else if (objectsLeft > 0) {
      --objectsLeft;
      int owner = -1;
      double x = 0.0, z = 0.0;
      in >> owner >> x >> z;
      if (!IsTankOrTurret(word)) continue;
      ASSERT_TRUE(owner == 0 || owner == 8) << line;
      ++count;
      (word == "GUN_TURRET" ? turrets : tanks)[owner == 8]++;
      farthest = std::max(farthest, std::hypot(x - slotX, z - slotZ));
    }
  }
  ASSERT_GE(slotX, 0.0);
  EXPECT_GE(count, 50);
  for (int side = 0; side < 2; ++side) {
    EXPECT_GT(tanks[side], 0) << side;
    EXPECT_GT(turrets[side], 0) << side;
  }
  EXPECT_LE(farthest, 30.0);
}

TEST(UnitsTanksSkirmish, TenThousandTicksRepeatHashForHashAndBothSidesScoreKills) {
  if (!HaveLevel("skirmish.lfl")) GTEST_SKIP() << "no skirmish level in " << SARNHOLD_GAME_DIR;
  const std::string args = std::string(kSkirmish) + "--ticks 10000 --hash-at 2500 --hash-at 5000";
  const std::string first = LevelRun(args);
  const std::string second = LevelRun(args);
  ASSERT_EQ(first.rfind("failed", 0), std::string::npos) << first;
  for (int tick : {2500, 5000}) {
    EXPECT_FALSE(HashAt(first, "at", tick).empty()) << first;
    EXPECT_EQ(HashAt(first, "at", tick), HashAt(second, "at", tick)) << tick;
  }
  EXPECT_FALSE(HashAt(first, "end", 10000).empty()) << first;
  EXPECT_EQ(HashAt(first, "end", 10000), HashAt(second, "end", 10000));
  EXPECT_GT(StatOf(first, 0, "kills"), 0) << first;
  EXPECT_GT(StatOf(first, 8, "kills"), 0) << first;
  EXPECT_GT(StatOf(first, 0, "losses"), 0) << first;
  EXPECT_GT(StatOf(first, 8, "losses"), 0) << first;
}

// The soldiers of both sides fight and fall: the infantry counters of both players move, alike
// in two runs, and the level plays to its last tick.
TEST(UnitsInfantrySkirmish, TenThousandTicksRepeatAndBothSidesLoseSoldiers) {
  if (!HaveLevel("skirmish.lfl")) GTEST_SKIP() << "no skirmish level in " << SARNHOLD_GAME_DIR;
  const std::string args = std::string(kSkirmish) + "--ticks 10000 --hash-at 5000";
  const std::string first = LevelRun(args);
  const std::string second = LevelRun(args);
  ASSERT_EQ(first.rfind("failed", 0), std::string::npos) << first;
  EXPECT_FALSE(HashAt(first, "end", 10000).empty()) << first;
  EXPECT_EQ(first, second);
  for (int slot : {0, 8}) {
    EXPECT_GT(StatOf(first, slot, "losses", "infantry"), 0) << first;
    EXPECT_LE(StatOf(first, slot, "losses", "infantry"), 12) << first;
    EXPECT_GT(StatOf(first, slot, "kills", "infantry"), 0) << first;
  }
}

TEST(UnitsTanksSkirmish, ASaveHalfwayReloadsToItsHashAndRunsOnAlike) {
  if (!HaveLevel("skirmish.lfl")) GTEST_SKIP() << "no skirmish level in " << SARNHOLD_GAME_DIR;
  char path[] = "/tmp/units_tanks_skirmish_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string save = std::string(path) + ".sfl";
  const std::string saved = LevelRun(std::string(kSkirmish) + "--ticks 5000 --save " + save);
  const std::string hash = HashAt(saved, "saved", 5000);
  ASSERT_FALSE(hash.empty()) << saved;
  const std::string a = LevelRun(std::string(kSkirmish) + "--ticks 2000 --load " + save);
  const std::string b = LevelRun(std::string(kSkirmish) + "--ticks 2000 --load " + save);
  EXPECT_EQ(HashAt(a, "start", 5000), hash) << a;
  EXPECT_FALSE(HashAt(a, "end", 7000).empty()) << a;
  EXPECT_EQ(HashAt(a, "end", 7000), HashAt(b, "end", 7000));
  std::remove(save.c_str());
  std::remove(path);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Mid-battle, units aim at and hold orders on targets that have died since: such links survive
// a load, so the mission saves again byte for byte.
TEST(UnitsTanksSkirmish, ASaveLoadedAndSavedAgainIsTheSameFile) {
  if (!HaveLevel("skirmish.lfl")) GTEST_SKIP() << "no skirmish level in " << SARNHOLD_GAME_DIR;
  char path[] = "/tmp/units_tanks_resave_XXXXXX";
  ASSERT_NE(mkdtemp(path), nullptr);
  const std::string first = std::string(path) + "/a.sfl", again = std::string(path) + "/c.sfl";
  for (int ticks : {1500, 3000}) {
    SCOPED_TRACE(ticks);
    const std::string saved = LevelRun("--level skirmish.lfl --ticks " + std::to_string(ticks) + " --save " + first);
    ASSERT_EQ(saved.rfind("failed", 0), std::string::npos) << saved;
    const std::string loaded = LevelRun("--level skirmish.lfl --load " + first + " --ticks 0 --save " + again);
    ASSERT_EQ(loaded.rfind("failed", 0), std::string::npos) << loaded;
    const std::string a = FileBytes(first), c = FileBytes(again);
    ASSERT_GT(a.size(), 1000u);
    ASSERT_EQ(a.size(), c.size());
    size_t differ = 0;
    while (differ < a.size() && a[differ] == c[differ]) ++differ;
    EXPECT_EQ(differ, a.size()) << "the files differ first at byte " << differ;
  }
  std::remove(first.c_str());
  std::remove(again.c_str());
  rmdir(path);
}

TEST(UnitsTanksDemoRun, SixThousandTicksOfTheDemoLevelRepeat) {
  if (!HaveLevel("demo.lfl")) GTEST_SKIP() << "no demo level in " << SARNHOLD_GAME_DIR;
  const std::string args = "--level demo.lfl --ticks 6000 --hash-at 3000";
  const std::string first = LevelRun(args);
  const std::string second = LevelRun(args);
  ASSERT_FALSE(HashAt(first, "end", 6000).empty()) << first;
  EXPECT_EQ(HashAt(first, "at", 3000), HashAt(second, "at", 3000));
  EXPECT_EQ(HashAt(first, "end", 6000), HashAt(second, "end", 6000));
}
