// The demo mission won through an input script. The script is made in a process of the test's
// own (RecordLevel) by playing the level as a player would who steers by the nav points the mission shows from its
// start: both fire buttons held (the main weapon stepped on to the rockets) until the forward
// outpost falls, then full throttle towards the ford, the hull steered by the turn keys (the
// turret no longer steers it: how far a mouse move turns the turret is the player's mouse
// setting). Every event is written down at its tick, and
// levelrun and the first game build play the written script headless: both win with the
// debrief lines, and two runs print the same lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/game_folder.h"
#include "script_run_player.h"
#include "script_run_recorder.h"

namespace {

using scriptrun::MissionLines;

constexpr int32_t kGiveUpTick = 5000;

const char* const kWinLines[] = {
    " victory 1 Mission complete. The ford is ours.\n",
    "debrief 0 0 The road west is open.\n",
    "debrief 1 100 Ford reached\n",
    "debrief 2 100 Forward outpost destroyed\n",
    "debrief par 5:00\n",
};

// Every test of the process shares the one recording.
const scriptrun::RecordedRun& PlayToTheFord() {
  static const scriptrun::RecordedRun won = scriptrun::RecordLevel("demo.lfl", kGiveUpTick);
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
  for (const char* line : kWinLines) EXPECT_NE(out.find(line, at), std::string::npos) << line << " in\n"
                                                                                      << out;
}

bool DemoMissionBuilt() { return std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/demo.scr").good(); }

TEST(ScriptRunDemoWin, PlayedInProcessTheOutpostFallsAndTheFordIsReached) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const scriptrun::RecordedRun& won = PlayToTheFord();
  ASSERT_FALSE(won.script.empty());
  EXPECT_TRUE(won.ended) << "the mission did not end within " << kGiveUpTick << " ticks";
  EXPECT_EQ(won.objective, 1);
  ExpectWinLines("mission tick" + won.report);
}

TEST(ScriptRunDemoWin, LevelrunPlaysTheWrittenScriptToTheWinTwiceAlike) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const scriptrun::RecordedRun& won = PlayToTheFord();
  ASSERT_TRUE(won.ended);
  const std::string script = WriteScript(won.script);
  ASSERT_FALSE(script.empty());
  const std::string args = "--ticks " + std::to_string(kGiveUpTick);
  const std::string first = LevelRun(script, args), second = LevelRun(script, args);
  std::remove(script.c_str());
  ExpectWinLines(first);
  EXPECT_NE(first.find(won.report), std::string::npos) << "levelrun ends as the test's own run:\n"
                                                       << won.report << first;
  EXPECT_EQ(first, second);
}

TEST(ScriptRunDemoWin, TheFirstGameBuildWinsWithTheWrittenScriptAndLosesHoldingReverse) {
  if (!DemoMissionBuilt()) GTEST_SKIP() << "no demo mission in " << SARNHOLD_GAME_DIR;
  const scriptrun::RecordedRun& won = PlayToTheFord();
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
