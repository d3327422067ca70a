// The first game build on the demo level with its head-up display: headless on the fixed
// frame clock, a chat line typed and two screenshots taken, compared with golden images kept
// in the source tree (SARNHOLD_UPDATE_GOLDEN=1 or --update-golden writes them instead).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "golden_tga.h"
#include "render/game_run.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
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

// Enter opens the chat line, "HELLO" is typed and sent; the screenshot key (Print Screen)
// after 25 and after 40 frames of 32 ms, and the end.
constexpr const char* kScript =
    "# the HUD with a chat line\n"
    "320 key 28 down\n352 key 28 up\n"
    "400 key 35 down\n432 key 35 up\n"
    "464 key 18 down\n496 key 18 up\n"
    "528 key 38 down\n560 key 38 up\n"
    "592 key 38 down\n624 key 38 up\n"
    "656 key 24 down\n688 key 24 up\n"
    "720 key 28 down\n752 key 28 up\n"
    "800 key 183 down\n832 key 183 up\n"
    "1280 key 183 down\n1312 key 183 up\n"
    "1400 quit\n";

// Red, green, blue of a pixel.
struct Rgb {
  int r, g, b;
};
Rgb At(const golden_tga::Image& image, int x, int y) {
  const std::size_t i = (std::size_t(y) * image.width + x) * 3;
  return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST(HudLevelRun, TheHudIsDrawnOverTheDemoLevel) {
  if (!stdfs::exists(kGameDir + "/exes/velt1") || !stdfs::exists(kGameDir + "/grids/demo.lfl"))
    GTEST_SKIP() << "no velt1 or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", kScript);
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  ASSERT_EQ(status, 0) << ReadText(log);
  for (int shot = 0; shot < 2; ++shot) {
    const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    golden_tga::Image image;
    ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken << "\n"
                                                          << ReadText(log);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // The neutral reticle's centre dot sits on the aim point (320, 205): green.
    const Rgb dot = At(image, 320, 205);
    EXPECT_GT(dot.g, dot.r + 40) << "no reticle at the aim point";
    EXPECT_GT(dot.g, dot.b + 40) << "no reticle at the aim point";
    const std::string golden = kGoldenDir + "/hud_level_" + std::to_string(shot) + ".tga";
    if (UpdateGolden()) {
      stdfs::create_directories(kGoldenDir);
      ASSERT_TRUE(golden_tga::WriteRle(golden, image));
      continue;
    }
    golden_tga::Image want;
    ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden
                                                 << " (SARNHOLD_UPDATE_GOLDEN=1 writes it)";
    const int differing = golden_tga::DifferingPixels(want, image, 0);
    if (differing) {
      const std::string kept =
          (stdfs::temp_directory_path() / ("hud_level_" + std::to_string(shot) + ".tga")).string();
      stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
      ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
    }
  }
  if (UpdateGolden()) GTEST_SKIP() << "golden images written to " << kGoldenDir;
}

}  // namespace
