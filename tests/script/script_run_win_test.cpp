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
#include "common/headless_game.h"
#include "render/game_run.h"
#include "platform/input/device.h"
#include "script/script_units.h"
#include "tank/hmntank.h"
#include "tools/levelrun/headless_level.h"
#include "world/human_player.h"
#include "world/mission_report.h"
#include "world/object_ref.h"
#include "world/sim_ticks.h"

namespace {

constexpr float kCell = 512.0f;
constexpr float kFordX = 44.0f, kFordZ = 200.0f;  // the demo mission's ford, in start-file cells
constexpr int32_t kStepTicks = 8;                  // the player looks and acts every 8 ticks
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

// The player's input, played into the devices as the input replay plays it and written down.
class RecordingPlayer {
 public:
  void Key(int code, bool down) {
    input::InjectKey(uint32_t(code), down);
    Line("key " + std::to_string(code) + (down ? " down" : " up"));
  }
  void Buttons(bool down) {
    input::InjectMouseButton(0, down);
    input::InjectMouseButton(1, down);
    Line(std::string("button 0 ") + (down ? "down" : "up"));
    Line(std::string("button 1 ") + (down ? "down" : "up"));
  }
  // The input step of the tick, when an event came.
  void Poll() {
    if (pending_) PollInput(GetMainWindow());
    pending_ = false;
  }
  const std::string& Script() const { return script_; }

 private:
  void Line(const std::string& event) {
    script_ += std::to_string(gGameTick * 32) + " " + event + "\n";
    pending_ = true;
  }
  std::string script_;
  bool pending_ = false;
};

// The turn key that brings the hull's heading towards the ford and the ticks to hold it (a
// held key turns the hull about 15 angle steps a tick at speed; right turns towards smaller
// angles), or no key when the heading is near enough.
struct Turn {
  int key = 0;
  int32_t ticks = 0;
};
Turn TurnTowardsFord(const HumanTankObject& tank) {
  const float dx = kFordX - tank.m_placement.position.x / kCell, dz = kFordZ - tank.m_placement.position.z / kCell;
  const int wanted = int(std::lround(std::atan2(dx, dz) * 2048.0 / 6.283185307179586));
  int error = (wanted - tank.m_placement.yaw) & 2047;
  if (error >= 1024) error -= 2048;
  if (std::abs(error) <= 8) return {};
  return {error < 0 ? 205 : 203, std::clamp(int32_t(std::lround(std::abs(error) / 15.0)), int32_t(1), kStepTicks)};
}

struct PlayedWin {
  std::string why;             // why the game did not start
  bool cannotRestart = false;  // the game cannot be started again in this process
  std::string script;  // empty when the level did not start
  bool ended = false;
  int objective = -1;
  std::string report;  // the mission's end in levelrun's lines, from " victory" on
};

// Plays the demo level in this process, writing the input down.
PlayedWin PlayOnce() {
  PlayedWin won;
  test_game::HeadlessGame game("script_win");
  const test_game::StartResult start = game.Start(&won.why);
  won.cannotRestart = start == test_game::StartResult::kCannotRestart;
  if (start != test_game::StartResult::kStarted || !game.EnterLevel("demo.lfl")) return won;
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
  game.Stop();
  return won;
}

// One run for every test of the process.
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
  test_game::GameFolder folder("script_levelrun");
  const std::string command = "cd '" + folder.Dir().string() + "' && SARNHOLD_INPUT='" + script + "' '" +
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

// The mission's lines of a game's log.
std::string MissionLines(const std::string& log) {
  std::string lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string line = log.substr(at, end - at);
    if (line.rfind("mission tick ", 0) == 0 || line.rfind("debrief ", 0) == 0) lines += line;
    at = end;
  }
  return lines;
}

bool DemoMissionBuilt() { return test_game::BuiltGameHas("grids/demo.scr"); }

TEST(ScriptRunDemoWin, PlayedInProcessTheOutpostFallsAndTheFordIsReached) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << test_game::BuiltGameDir();
  const PlayedWin& won = PlayToTheFord();
  if (won.cannotRestart) GTEST_SKIP() << won.why;
  ASSERT_FALSE(won.script.empty());
  EXPECT_TRUE(won.ended) << "the mission did not end within " << kGiveUpTick << " ticks";
  EXPECT_EQ(won.objective, 1);
  ExpectWinLines("mission tick" + won.report);
}

TEST(ScriptRunDemoWin, LevelrunPlaysTheWrittenScriptToTheWinTwiceAlike) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << test_game::BuiltGameDir();
  const PlayedWin& won = PlayToTheFord();
  if (won.cannotRestart) GTEST_SKIP() << won.why;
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
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << test_game::BuiltGameDir();
  const PlayedWin& won = PlayToTheFord();
  if (won.cannotRestart) GTEST_SKIP() << won.why;
  ASSERT_TRUE(won.ended);
  // The game's debug output carries the mission's end; the mission ends the level and a level
  // named on the command line ends the program (the quit only guards a run that goes on).
  auto play = [](const std::string& script) {
    game_run::GameFolder folder;
    folder.Write("input.txt", script + std::to_string((kGiveUpTick + 1000) * 32) + " quit\n");
    const game_run::stdfs::path log = folder.Dir() / "run.log";
    const pid_t pid = game_run::Spawn({VELT1_EXE, "grids\\demo.lfl"},
                                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                                       "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                                      folder.Dir(), log);
    const int status = pid > 0 ? game_run::WaitFor(pid, 900) : -1;
    const std::string text = game_run::ReadText(log);
    return status == 0 ? text : "status " + std::to_string(status) + "\n" + text;
  };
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
