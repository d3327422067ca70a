// The demo mission played headless: its first run (billboard, nav points, debrief lines), the
// outpost's fall (ford gate lowered, reinforcements), the win at the ford and the loss behind
// the start; levelrun's runs without input end nothing, repeat, and reload from a save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <strings.h>

#include "common/headless_game.h"
#include "game/play_level.h"
#include "script/debrief.h"
#include "script/script_runtime.h"
#include "script/script_units.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tools/levelrun/headless_level.h"
#include "ui/nav_points.h"
#include "ui/status_line.h"
#include "units/gate_chain.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/object_ref.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"

namespace {

constexpr float kCell = 512.0f;

GameObject* Named(const char* name) {
  NamedScriptUnit* unit = FindScriptUnit(name);
  if (!unit) return nullptr;
  ObjectRef ref{unit->m_object, unit->m_GUID};
  return ref.Get();
}

// Runs frames of one tick until the tick (the script runs at the start of each 32nd tick).
void RunTo(int32_t tick) {
  while (gGameTick < tick) levelrun::RunFrameTo(gGameTick + 1);
}

// Puts the local tank at a point of the start file's cells.
void MoveTank(float x, float z) {
  auto* tank = static_cast<HumanTankObject*>(gLocalPlayer->m_tank);
  tank->m_placement.position.x = tank->m_hull.position.x = x * kCell;
  tank->m_placement.position.z = tank->m_hull.position.z = z * kCell;
}

int NavPointsInUse() {
  int n = 0;
  for (int i = 0; i < kMaxNavPoints; ++i) n += gNavPoints[i] && gNavPoints[i]->IsInUse() ? 1 : 0;
  return n;
}

class ScriptRunDemo : public ::testing::Test {
 protected:
  // One start of the game for the suite, in a game folder of its own; each test enters the
  // level anew.
  static void SetUpTestSuite() {
    if (!test_game::BuiltGameHas("grids/demo.scr")) return;
    game = std::make_unique<test_game::HeadlessGame>("script_demo");
    start = game->Start(&why);
  }
  static void TearDownTestSuite() { game.reset(); }
  void SetUp() override {
    if (!game) GTEST_SKIP() << "no demo data in " << test_game::BuiltGameDir();
    if (start == test_game::StartResult::kCannotRestart) GTEST_SKIP() << why;
    ASSERT_EQ(start, test_game::StartResult::kStarted) << why;
    ASSERT_TRUE(game->EnterLevel("demo.lfl"));
    // The previous test's mission ended without the quit the game would go on to.
    gLocalPlayer->m_missionEnding = 0;
  }
  void TearDown() override {
    if (game) game->LeaveLevel();
  }
  static inline std::unique_ptr<test_game::HeadlessGame> game;
  static inline test_game::StartResult start = test_game::StartResult::kFailed;
  static inline std::string why;
};

TEST_F(ScriptRunDemo, TheOutpostThenTheFordWinTheMission) {
  RunTo(40);
  EXPECT_EQ(strncasecmp(GetStatusMessageText(), "Destroy the forward outpost", 27), 0) << GetStatusMessageText();
  EXPECT_EQ(NavPointsInUse(), 2);
  EXPECT_STREQ(GetDebriefText(1), "Reach the ford");
  EXPECT_STREQ(GetDebriefText(2), "Destroy the forward outpost");
  EXPECT_STREQ(GetParTimeText(), "5:00");
  GateChain* gate = FindGateChain("gate_ford");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->m_state, 1);

  GameObject* outpost = Named("outpost");
  ASSERT_NE(outpost, nullptr);
  outpost->Die(nullptr);
  outpost->QueueForRemoval();
  RunTo(100);
  EXPECT_EQ(Named("outpost"), nullptr);
  EXPECT_EQ(gate->m_state, 0);
  EXPECT_EQ(GetDebriefValue(2), 100);
  EXPECT_EQ(gScriptGlobals.missionReward, 500);
  GameObject* escort = Named("escort");
  ASSERT_NE(escort, nullptr);
  EXPECT_EQ(escort->OwnerSlot(), 0);
  EXPECT_GT(std::hypot(escort->m_placement.position.x / kCell - 200.0f, escort->m_placement.position.z / kCell - 60.0f),
            100.0f);  // away from the start
  EXPECT_NE(Named("escort_wing"), nullptr);
  EXPECT_EQ(NavPointsInUse(), 1);
  // The repair kit rests by the road, a power-up of the world side bound to its name.
  GameObject* supplies = Named("supplies");
  ASSERT_NE(supplies, nullptr);
  ASSERT_TRUE(supplies->IsKindOf(kClassPowerup));
  const auto* kit = static_cast<PowerupObject*>(supplies);
  EXPECT_EQ(kit->m_kind, kPowerupHealth);
  EXPECT_EQ(kit->m_amount, 50);
  EXPECT_EQ(supplies->OwnerSlot(), kWorldPlayerSlot);
  EXPECT_NEAR(supplies->m_placement.position.x / kCell, 186.0f, 0.1f);
  EXPECT_NEAR(supplies->m_placement.position.z / kCell, 199.0f, 0.1f);
  EXPECT_GT(supplies->m_placement.position.y, Render().GroundHeight(supplies->m_placement.position.x,
                                                                    supplies->m_placement.position.z));

  RunTo(127);
  MoveTank(46.0f, 200.0f);
  RunTo(130);
  EXPECT_EQ(gLocalPlayer->m_missionEnding, 1);
  EXPECT_EQ(gLocalPlayer->m_stats.objective, 1);
  EXPECT_STREQ(GetLevelEndMessage(), "Mission complete. The ford is ours.");
  EXPECT_STREQ(GetDebriefText(1), "Ford reached");
  EXPECT_EQ(GetDebriefValue(1), 100);
  EXPECT_STREQ(GetDebriefText(0), "The road west is open.");
  EXPECT_EQ(gScriptGlobals.missionReward, 1500);
}

TEST_F(ScriptRunDemo, FallingBackBehindTheStartLosesIt) {
  RunTo(60);
  EXPECT_EQ(gLocalPlayer->m_missionEnding, 0);
  // Eleven cells straight back from the start is still in play; thirteen is over the line.
  const float backX = 0.766f, backZ = -0.643f;
  MoveTank(200.0f + 11.0f * backX, 60.0f + 11.0f * backZ);
  RunTo(65);
  EXPECT_EQ(gLocalPlayer->m_missionEnding, 0);
  RunTo(95);
  MoveTank(200.0f + 13.0f * backX, 60.0f + 13.0f * backZ);
  RunTo(97);
  EXPECT_EQ(gLocalPlayer->m_missionEnding, 1);
  EXPECT_EQ(gLocalPlayer->m_stats.objective, 0);
  EXPECT_STREQ(GetLevelEndMessage(), "You retreated. Mission failed.");
}

// levelrun's output lines for the arguments (an empty string when it failed).
std::string LevelRun(const std::string& args, const std::string& environment = "") {
  test_game::GameFolder folder("script_levelrun");
  const std::string command =
      "cd '" + folder.Dir().string() + "' && " + environment + "'" + LEVELRUN_EXE + "' " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) out += line;
  return pclose(pipe) == 0 ? out : "";
}

TEST(ScriptRunDemoLevelRun, WithoutInputNothingEndsTheMissionAndRunsAgree) {
  if (!test_game::BuiltGameHas("grids/demo.scr")) GTEST_SKIP() << "no demo data";
  const std::string first = LevelRun("--ticks 10000 --hash-at 5000");
  ASSERT_NE(first.find("end tick 10000"), std::string::npos) << first;
  EXPECT_EQ(first.find("mission"), std::string::npos) << first;
  EXPECT_EQ(first, LevelRun("--ticks 10000 --hash-at 5000"));
}

TEST(ScriptRunDemoLevelRun, HoldingReverseFromTheStartLosesWithTheDebriefLines) {
  if (!test_game::BuiltGameHas("grids/demo.scr")) GTEST_SKIP() << "no demo data";
  char name[] = "/tmp/scriptrun_reverse_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string hold = "100 key 208 down\n";  // the reverse key, held
  ASSERT_EQ(write(fd, hold.data(), hold.size()), ssize_t(hold.size()));
  close(fd);
  const std::string args = std::string("--ticks 900");
  const std::string input = std::string("SARNHOLD_INPUT='") + name + "' ";
  const std::string first = LevelRun(args, input), second = LevelRun(args, input);
  std::remove(name);
  const std::size_t at = first.find("mission tick ");
  ASSERT_NE(at, std::string::npos) << first;
  EXPECT_NE(first.find(" victory 0 You retreated. Mission failed.\n", at), std::string::npos) << first;
  EXPECT_LT(std::atoi(first.c_str() + at + 13), 625) << "crossed within 20 s";
  EXPECT_NE(first.find("debrief 0 0 The tank fell back from the start.\n"), std::string::npos) << first;
  EXPECT_NE(first.find("debrief 2 0 Destroy the forward outpost\n"), std::string::npos) << first;
  EXPECT_NE(first.find("debrief par 5:00\n"), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

TEST(ScriptRunDemoLevelRun, ASaveMidMissionReloadsToItsHashAndRunsOnAlike) {
  if (!test_game::BuiltGameHas("grids/demo.scr")) GTEST_SKIP() << "no demo data";
  char name[] = "/tmp/scriptrun_demo_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string save = std::string(name) + ".sfl";
  std::rename(name, save.c_str());
  const std::string saved = LevelRun("--ticks 700 --save '" + save + "'");
  const std::size_t at = saved.find("saved tick 700 hash ");
  ASSERT_NE(at, std::string::npos) << saved;
  const std::string hash = saved.substr(at + 20, 16);
  const std::string a = LevelRun("--load '" + save + "' --ticks 600");
  const std::string b = LevelRun("--load '" + save + "' --ticks 600");
  std::remove(save.c_str());
  EXPECT_EQ(a.rfind("start tick 700 hash " + hash, 0), 0u) << a;
  EXPECT_NE(a.find("end tick 1300"), std::string::npos) << a;
  EXPECT_EQ(a, b);
}

}  // namespace
