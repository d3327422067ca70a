// velt1 headless on the fixed frame clock: started cold, the logo and the intro play from the
// video folder to the main menu, each closing with its frame count, and a key skips the intro;
// with -dontshowintro the pause menu, the mission panel and the yes/no box over the demo level
// (screenshots against goldens), resume, restart and quit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"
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

std::string RunVelt1(GameFolder& folder, const std::string& script, const std::vector<std::string>& args) {
  if (folder.Dir().empty()) return "no folder";
  folder.Write("input.txt", script);
  const stdfs::path log = folder.Dir() / "run.log";
  std::vector<std::string> argv = {(folder.Dir() / "exes" / "velt1").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv,
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_DEBUG=1", "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                          folder.Dir(), log);
  if (pid <= 0) return "no start";
  const int status = WaitFor(pid, 900);
  return "status " + std::to_string(status) + "\n" + ReadText(log);
}

std::string RunCold(const std::string& script) {
  GameFolder folder;
  return RunVelt1(folder, script, {});
}

void ExpectShotMatches(const stdfs::path& taken, const std::string& name) {
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/golden/" + name + ".tga";
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken;
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(golden_tga::WriteRle(golden, image));
    return;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden;
  const int differing = golden_tga::DifferingPixels(want, image, 0);
  if (differing) {
    const stdfs::path kept = stdfs::temp_directory_path() / ("shellplay_" + name + ".tga");
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
  }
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

TEST(ShellPlayVelt1, ThePauseMenuOverTheDemoLevel) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/pause_menu.txt");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  GameFolder folder;
  const std::string text = RunVelt1(folder, script, {"-dontshowintro"});
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  EXPECT_EQ(ScreensOf(text), std::vector<int>({7, 58, 10, 31, 55, 64, 31, 7, 4, 1})) << text;
  // The level ran twice: restarted by the pause menu, then quit.
  size_t ends = 0;
  for (size_t at = text.find("level end tick"); at != std::string::npos; at = text.find("level end tick", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u) << text;
  const stdfs::path shots = folder.Dir() / "settings" / "scrshts";
  ExpectShotMatches(shots / "scrsht0.tga", "pause_menu");
  ExpectShotMatches(shots / "scrsht1.tga", "mission_panel");
  ExpectShotMatches(shots / "scrsht2.tga", "yes_no_box");
}

}  // namespace
