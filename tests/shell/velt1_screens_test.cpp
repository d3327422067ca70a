// velt1 through the menu screens as a player would (tests/shell/input/level_select.txt on the
// fixed frame clock): the options screens, the difficulty set to hard, the credits, the way
// from the campaign start menu to the level select, the demo level played to its loss, the
// debrief, back and quit. Twice, to see the level end alike; and the level select once on a
// real X server.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"
#include "shell/profile.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kScript = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/level_select.txt";

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

using shell_run::ScreensOf;

std::string LevelEndLine(const std::string& log) {
  const std::size_t at = log.find("level end tick ");
  if (at == std::string::npos) return "";
  return log.substr(at, log.find('\n', at) - at);
}

struct RouteRun {
  int status = -1;
  std::string log;
  int difficulty = -1;
};

RouteRun RunTheRoute() {
  RouteRun run;
  GameFolder folder;
  if (folder.Dir().empty()) return run;
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_DEBUG=1", "SARNHOLD_INPUT=" + kScript},
                          folder.Dir(), log);
  if (pid <= 0) return run;
  run.status = WaitFor(pid, 280);
  run.log = ReadText(log);
  // The profile the program saved at its end.
  const stdfs::path old = stdfs::current_path();
  stdfs::current_path(folder.Dir());
  PlayerProfile profile;
  profile.difficulty = -1;
  if (stdfs::exists(folder.Dir() / "settings" / "settings.cfg") && profile.Read()) run.difficulty = profile.difficulty;
  profile.FreeTexts();
  stdfs::current_path(old);
  return run;
}

TEST(ShellScreensVelt1, TheMenusTheDemoLevelsLossTheDebriefAndQuit) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const RouteRun first = RunTheRoute();
  ASSERT_EQ(first.status, 0) << first.log;
  const std::vector<int> want = {7, 13, 22, 7, 13, 25, 7, 13, 16, 7, 13, 19, 7, 28, 7, 58, 10, 31, 55, 64, 31, 7, 4};
  const std::vector<int> screens = ScreensOf(first.log);
  ASSERT_GE(screens.size(), want.size()) << first.log;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + want.size()), want) << first.log;
  EXPECT_EQ(first.difficulty, 2);
  // The mission was lost (the retreat behind the start), not won.
  EXPECT_NE(first.log.find("victory 0"), std::string::npos) << first.log;
  const std::string end = LevelEndLine(first.log);
  ASSERT_FALSE(end.empty()) << first.log;
  const RouteRun second = RunTheRoute();
  ASSERT_EQ(second.status, 0) << second.log;
  EXPECT_EQ(LevelEndLine(second.log), end);
}

TEST(ShellScreensVelt1, AnXScreenshotOfTheLevelSelectIsNotBlank) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // On the fixed frame clock: the campaign button, the start menu's mission button and single
  // mission, each given time to show; the script's quit only ends a run that went wrong. Up
  // to 120 s for the level select to be current (SARNHOLD_KEEP_SHOT names a copy of the shot).
  const char* keep = std::getenv("SARNHOLD_KEEP_SHOT");
  const shell_run::XShot x = shell_run::RunUntilScreenOnX(
      "1500 pointer 182 170\n1532 button 0 down\n1564 button 0 up\n"
      "3000 pointer 445 420\n3032 button 0 down\n3064 button 0 up\n"
      "4500 pointer 465 345\n4532 button 0 down\n4564 button 0 up\n"
      "180000 quit\n",
      31, 120, keep ? keep : "", true);
  if (x.skipped) GTEST_SKIP() << x.why;
  ASSERT_TRUE(x.reached) << x.log;
  ASSERT_EQ(x.grabbed, 0) << "import failed";
  EXPECT_EQ(x.status, 0) << x.log;
  EXPECT_GT(x.colours, 8) << "the X screenshot is blank";
}

}  // namespace
