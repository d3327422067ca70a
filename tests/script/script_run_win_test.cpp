// The demo mission won through an input script. The script is made in the test's own process by
// playing the level as a player would: both fire buttons held (the main weapon stepped on to the
// rockets) until the forward outpost falls, then full throttle towards the ford, the hull
// steered by the turn keys (the turret no longer steers it: how far a mouse move turns the turret
// is the player's mouse setting). Every event is written down at its tick, and
// levelrun and the first game build play the written script headless: both win with the
// debrief lines, and two runs print the same lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/input.h"
#include "app/window_proc.h"
#include "render/game_run.h"
#include "platform/input/device.h"
#include "script/script_units.h"
#include "tank/hmntank.h"
#include "tools/levelrun/headless_level.h"
#include "world/human_player.h"
#include "world/mission_report.h"
#include "world/object_ref.h"
#include "world/sim_ticks.h"
#include "script_run_player.h"

namespace {

using scriptrun::kStepTicks;
using scriptrun::MissionLines;
using scriptrun::RecordingPlayer;
using scriptrun::Turn;
using scriptrun::TurnTowards;

constexpr float kCell = 512.0f;
constexpr float kFordX = 44.0f, kFordZ = 200.0f;  // the demo mission's ford, in start-file cells
constexpr int32_t kGiveUpTick = 5000;
constexpr int32_t kFireOnTicks = 96;

const char* const kWinLines[] = {
    " victory 1 Mission complete. The ford is ours.\n",
    "debrief 0 0 The road west is open.\n",
    "debrief 1 100 Ford reached\n",
    "debrief 2 100 Forward outpost destroyed\n",
    "debrief par 5:00\n",
};

bool OutpostStands() {
  NamedScriptUnit* unit = FindScriptUnit("outpost");
  return unit && ObjectRef{unit->m_object, unit->m_GUID}.Get();
}

Turn TurnTowardsFord(const HumanTankObject& tank) { return TurnTowards(tank, kFordX * kCell, kFordZ * kCell); }

struct PlayedWin {
  std::string script;  // empty when the level did not start
  bool ended = false;
  int objective = -1;
  std::string report;  // the mission's end in levelrun's lines, from " victory" on
};

// Plays the demo level in this process, writing the input down.
PlayedWin PlayOnce() {
  PlayedWin won;
  if (!scriptrun::StartLevelAsNewPlayer("demo.lfl")) return won;
  RecordingPlayer player;
  bool firing = false, driving = false;
  int32_t lastSeen = 0, turnEnd = 0;
  int turnKey = 0;
  while (gGameTick < kGiveUpTick && !gLocalPlayer->m_missionEnding) {
    auto* tank = static_cast<HumanTankObject*>(gLocalPlayer->m_tank);
    const bool outpost = OutpostStands();
    // Fire from the start until well after the outpost's fall: a run that plays the events a
    // tick or two off its own ticks still brings it down.
    if (outpost) lastSeen = gGameTick;
    const bool fire = gGameTick >= 8 && gGameTick < lastSeen + kFireOnTicks;
    if (fire != firing) player.Buttons(firing = fire);
    // PageDown steps the main weapon on: to the rockets after two steps, 4 and 8 seconds in.
    for (const int32_t at : {128, 256}) {
      if (gGameTick == at) player.Key(209, true);
      if (gGameTick == at + kStepTicks) player.Key(209, false);
    }
    if (turnKey && gGameTick >= turnEnd) {
      player.Key(turnKey, false);
      turnKey = 0;
    }
    if (tank && !outpost) {
      // Full throttle, the turret no longer steering: the turn keys steer the hull.
      if (!driving) {
        player.Key(200, driving = true);
        player.Key(211, true);
        player.Key(211, false);
      } else if (!turnKey) {
        const Turn turn = TurnTowardsFord(*tank);
        if (turn.key) player.Key(turnKey = turn.key, true);
        turnEnd = gGameTick + turn.ticks;
      }
    }
    player.Poll();
    levelrun::RunFrameTo(turnKey ? std::min(turnEnd, gGameTick + kStepTicks) : gGameTick + kStepTicks);
  }
  won.script = player.Script();
  won.ended = gLocalPlayer->m_missionEnding != 0;
  won.objective = gLocalPlayer->m_stats.objective;
  const std::string report = MissionEndReport(*gLocalPlayer, gGameTick);
  won.report = report.substr(std::min(report.find(" victory "), report.size()));
  levelrun::LeaveHeadlessLevel();
  levelrun::StopHeadlessGame();
  return won;
}

// The game starts once in a process: every test of the process shares the one run.
const PlayedWin& PlayToTheFord() {
  static const PlayedWin won = PlayOnce();
  return won;
}

std::string WriteScript(const std::string& text) {
  char path[] = "/tmp/scriptrun_win_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return ok ? path : "";
}

std::string LevelRun(const std::string& script, const std::string& args) {
  const std::string command = std::string("cd '") + SARNHOLD_GAME_DIR + "' && SARNHOLD_INPUT='" + script + "' '" +
                              LEVELRUN_EXE + "' " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) out += line;
  return pclose(pipe) == 0 ? out : "failed:\n" + out;
}

void ExpectWinLines(const std::string& out) {
  const std::size_t at = out.find("mission tick ");
  ASSERT_NE(at, std::string::npos) << out;
  for (const char* line : kWinLines) EXPECT_NE(out.find(line, at), std::string::npos) << line << " in\n" << out;
}

bool DemoMissionBuilt() { return std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/demo.scr").good(); }

TEST(ScriptRunDemoWin, PlayedInProcessTheOutpostFallsAndTheFordIsReached) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const PlayedWin& won = PlayToTheFord();
  ASSERT_FALSE(won.script.empty());
  EXPECT_TRUE(won.ended) << "the mission did not end within " << kGiveUpTick << " ticks";
  EXPECT_EQ(won.objective, 1);
  ExpectWinLines("mission tick" + won.report);
}

TEST(ScriptRunDemoWin, LevelrunPlaysTheWrittenScriptToTheWinTwiceAlike) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const PlayedWin& won = PlayToTheFord();
  ASSERT_TRUE(won.ended);
  const std::string script = WriteScript(won.script);
  ASSERT_FALSE(script.empty());
  const std::string args = "--ticks " + std::to_string(kGiveUpTick);
  const std::string first = LevelRun(script, args), second = LevelRun(script, args);
  std::remove(script.c_str());
  ExpectWinLines(first);
  EXPECT_NE(first.find(won.report), std::string::npos) << "levelrun ends as the test's own run:\n" << won.report << first;
  EXPECT_EQ(first, second);
}

TEST(ScriptRunDemoWin, TheFirstGameBuildWinsWithTheWrittenScriptAndLosesHoldingReverse) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const PlayedWin& won = PlayToTheFord();
  ASSERT_TRUE(won.ended);
  auto play = [](const std::string& script) { return scriptrun::PlayVelt1("grids\\demo.lfl", script, kGiveUpTick); };
  const std::string win = play(won.script);
  ASSERT_EQ(win.rfind("status", 0), std::string::npos) << win;
  ExpectWinLines(win);
  const std::string loss = MissionLines(play("100 key 208 down\n"));
  EXPECT_NE(loss.find(" victory 0 You retreated. Mission failed.\ndebrief 0 0 The tank fell back from the start.\n"),
            std::string::npos)
      << loss;
  EXPECT_EQ(loss, MissionLines(play("100 key 208 down\n"))) << "a second run ends alike";
}

}  // namespace
