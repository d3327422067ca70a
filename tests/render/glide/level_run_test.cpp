// The first and the fourth game build played on the demo level from start to end: headless
// on the fixed frame clock with scripted input, their in-game screenshots compared with golden
// images kept in the source tree (SARNHOLD_UPDATE_GOLDEN=1 writes them instead, or run the
// test binary with --update-golden); and once on a real X server (Xvfb), where an X
// screenshot of the window must show the level.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "render/game_run.h"
#include "golden_tga.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::OnPath;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/render/glide/golden";

bool UpdateGolden() {
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") return true;
  for (const std::string& arg : ::testing::internal::GetArgvs())
    if (arg == "--update-golden") return true;
  return false;
}

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1") && stdfs::exists(kGameDir + "/grids/demo.lfl"); }

// The screenshot key (Print Screen) after 10 and after 40 frames of 32 ms, and the end.
constexpr const char* kScript =
    "# screenshots of the demo level at fixed frames\n"
    "320 key 183 down\n"
    "352 key 183 up\n"
    "1280 key 183 down\n"
    "1312 key 183 up\n"
    "1400 quit\n";

// The game builds that draw through the Glide back-end. Each has golden images of its own; the
// fourth build's 3DNow! vertex routines (the reciprocal estimate of the projection) move a few
// pixels, so its frames are also held close to the first build's.
class DemoLevelBuild : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoLevelBuild, HeadlessRunMatchesTheGoldenScreenshots) {
  const std::string build = GetParam();
  if (!GameBuilt() || !stdfs::exists(kGameDir + "/exes/" + build))
    GTEST_SKIP() << "no " << build << " or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", kScript);
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / build).string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  ASSERT_EQ(status, 0) << build << " ended with " << status << ":\n"
                       << ReadText(log);
  for (int shot = 0; shot < 2; ++shot) {
    const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    golden_tga::Image image;
    ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken << "\n"
                                                          << ReadText(log);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    // The chase camera behind the player's tank at its start slot: sky above, ground below.
    EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << taken << " does not show the ground under the sky";
    const std::string firstBuildGolden = kGoldenDir + "/demo_level_" + std::to_string(shot) + ".tga";
    const std::string golden =
        build == "velt1" ? firstBuildGolden
                         : kGoldenDir + "/demo_level_" + build + "_" + std::to_string(shot) + ".tga";
    if (UpdateGolden()) {
      stdfs::create_directories(kGoldenDir);
      ASSERT_TRUE(golden_tga::WriteRle(golden, image));
      continue;
    }
    if (build != "velt1") {
      golden_tga::Image first;
      ASSERT_TRUE(golden_tga::Read(firstBuildGolden, &first)) << "missing golden image " << firstBuildGolden;
      const int apart = golden_tga::DifferingPixels(first, image, 8);
      EXPECT_LE(apart * 200, image.width * image.height)
          << apart << " pixels of " << build << "'s screenshot " << shot << " differ from velt1's by more than 8";
    }
    golden_tga::Image want;
    ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden
                                                 << " (SARNHOLD_UPDATE_GOLDEN=1 writes it)";
    // Our device's rules are exact: the same run gives the same pixels.
    const int differing = golden_tga::DifferingPixels(want, image, 0);
    if (differing) {
      const std::string kept =
          (stdfs::temp_directory_path() / (build + "_demo_level_" + std::to_string(shot) + ".tga")).string();
      stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
      ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
    }
  }
  if (UpdateGolden()) GTEST_SKIP() << "golden images written to " << kGoldenDir;
}

INSTANTIATE_TEST_SUITE_P(GlideBuilds, DemoLevelBuild, ::testing::Values("velt1", "velt4"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The shell stand-in makes the front end's fonts around the level: the shell's soft fonts
// load, and the level's resolution font (shell font 0 for the 640 x 480 row) gets its glyph
// textures from the Glide back-end.
TEST(UiCoreLevelRun, TheShellFontsLoadAndTheResolutionFontGetsGlyphTextures) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", "320 quit\n");
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  const std::string text = ReadText(log);
  ASSERT_EQ(status, 0) << text;
  for (const char* font : {"nasal8", "stensil8", "steamer12"})
    EXPECT_NE(text.find(std::string("CreateShellFonts: fonts\\") + font + ".cst loaded"), std::string::npos) << font;
  EXPECT_NE(text.find("SelectResolutionFont: shell font 0, glyph textures built"), std::string::npos) << text;
}

TEST(DemoLevel, AnXScreenshotOfTheWindowShowsTheLevel) {
  if (!GameBuilt()) GTEST_SKIP() << "no game build or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  const stdfs::path shot = folder.Dir() / "x.ppm";
  const game_run::XRun run = game_run::RunLevelOnX(folder, "velt1", shot);
  if (!run.skip.empty()) GTEST_SKIP() << run.skip;
  ASSERT_EQ(run.grabbed, 0) << "import failed";
  EXPECT_EQ(run.status, 0) << ReadText(folder.Dir() / "run.log");
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::ReadPpm(shot.string(), &image));
  // Not blank: the sky and the ground give many colours, not one.
  EXPECT_GT(golden_tga::DistinctColours(image), 20u) << "the X screenshot is blank";
  EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << "the X screenshot does not show the ground under the sky";
}

}  // namespace
