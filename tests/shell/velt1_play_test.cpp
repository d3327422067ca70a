// velt1 started cold, headless on the fixed frame clock: the logo and the intro play from the
// video folder to the main menu, each closing with its frame count; a key skips the intro.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;
using shell_run::ScreensOf;

const std::string kGameDir = SARNHOLD_GAME_DIR;

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

std::string RunCold(const std::string& script) {
  GameFolder folder;
  if (folder.Dir().empty()) return "no folder";
  folder.Write("input.txt", script);
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string()},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_DEBUG=1", "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                          folder.Dir(), log);
  if (pid <= 0) return "no start";
  const int status = WaitFor(pid, 180);
  return "status " + std::to_string(status) + "\n" + ReadText(log);
}

TEST(ShellPlayVelt1, AColdStartPlaysTheLogoAndTheIntroToTheMainMenu) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string text = RunCold("14000 quit\n");
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 4u) << text;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 4), std::vector<int>({85, 88, 73, 7}));
  EXPECT_NE(text.find("video q4x_logo.smk frames 12\n"), std::string::npos) << text;
  EXPECT_NE(text.find("video intro.smk frames 30\n"), std::string::npos) << text;
}

TEST(ShellPlayVelt1, AKeySkipsTheIntro) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // The logo's 12 frames take about 0.8 s; the key comes early in the intro.
  const std::string text = RunCold("1300 key 57 down\n1340 key 57 up\n12000 quit\n");
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 3u) << text;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 3), std::vector<int>({85, 88, 73}));
  const size_t at = text.find("video intro.smk frames ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(std::stoi(text.substr(at + 23)), 30) << text;
}

}  // namespace
