// velt1 through the menu screens as a player would (tests/shell/input/level_select.txt on the
// fixed frame clock): the options screens, the difficulty set to hard, the credits, the way
// from the campaign start menu to the level select, the demo level played to its loss, the
// debrief, back and quit. Twice, to see the level end alike; and the level select once on a
// real X server.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// A level whose file or script is damaged, started from the level select: the reason in the
// shell's message box, then the level select again; the program goes on and quits as asked.
TEST(ShellScreensVelt1, ADamagedLevelFromTheLevelSelectIsReportedAndTheLevelSelectComesBack) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // The demo level (the one the level select offers first) with an environment it does not know.
  std::string level = ReadText(stdfs::path(kGameDir) / "grids" / "demo.lfl");
  const std::string known = "ENVIRONMENT_TYPE: GRASS_ENVIRONMENT";
  ASSERT_NE(level.find(known), std::string::npos);
  level.replace(level.find(known), known.size(), "ENVIRONMENT_TYPE: NOWHERE");
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a damaged script", "demo.scr", "START_SCRIPT_FILE\nIF ((\n", "Bad script file grids\\demo.scr"},
      {"a damaged level file", "demo.lfl", level, "invalid environment type"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GameFolder folder;
    ASSERT_FALSE(folder.Dir().empty());
    // The level folder of this run: the demo data but for the one damaged file.
    const stdfs::path grids = folder.Dir() / "grids";
    stdfs::remove(grids);
    stdfs::create_directory(grids);
    for (const stdfs::directory_entry& e : stdfs::directory_iterator(stdfs::path(kGameDir) / "grids"))
      if (e.path().filename() != k.file) stdfs::create_symlink(e.path(), grids / e.path().filename());
    std::ofstream(grids / k.file) << k.bytes;
    // The campaign start menu, the mission menu, single mission, start; the message's button;
    // back to the main menu, quit and yes.
    folder.Write("input.txt",
                 "300 pointer 182 170\n332 button 0 down\n364 button 0 up\n"
                 "800 pointer 445 420\n832 button 0 down\n864 button 0 up\n"
                 "1300 pointer 465 345\n1332 button 0 down\n1364 button 0 up\n"
                 "1800 pointer 400 380\n1832 button 0 down\n1864 button 0 up\n"
                 "4300 pointer 320 295\n4332 button 0 down\n4364 button 0 up\n"
                 "5800 pointer 617 305\n5832 button 0 down\n5864 button 0 up\n"
                 "7300 pointer 617 305\n7332 button 0 down\n7364 button 0 up\n"
                 "7800 pointer 260 275\n7832 button 0 down\n7864 button 0 up\n"
                 "60000 quit\n");
    const stdfs::path log = folder.Dir() / "run.log";
    const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"},
                            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                             "SARNHOLD_DEBUG=1", "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                            folder.Dir(), log);
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid, 120);
    const std::string text = ReadText(log);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find("fatal"), std::string::npos) << text;
    EXPECT_NE(text.find(k.reason), std::string::npos) << text;
    const std::vector<int> want = {7, 58, 10, 31, 55, 31, 7, 4};
    const std::vector<int> screens = ScreensOf(text);
    ASSERT_GE(screens.size(), want.size()) << text;
    EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + want.size()), want) << text;
  }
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
