// The second and the fifth game build on the demo level: headless on the fixed frame clock
// with the screenshot key at two frames, each run must give the same pixels as the build's
// golden images (SARNHOLD_UPDATE_GOLDEN=1, or --update-golden, writes them instead), and stay
// close to the first build's pictures of the same frames where the builds draw alike: the
// ground in the lower third, 8 x 8 blocks averaged (the sky, the fog and the effect batches
// differ between the back-ends by design), and the HUD's icons, health bar and radar. The fifth
// build's frames are also held to the second build's: at most 0.5 % of their pixels differ by
// more than 8 in a channel.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"
#include "ui/hud_layout.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/render/d3d/golden";
const std::string kFirstBuildGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/render/glide/golden";

bool UpdateGolden() {
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") return true;
  for (const std::string& arg : ::testing::internal::GetArgvs())
    if (arg == "--update-golden") return true;
  return false;
}

// The screenshot key after 10 and after 40 frames of 32 ms, as the first build's run.
constexpr const char* kScript =
    "320 key 183 down\n"
    "352 key 183 up\n"
    "1280 key 183 down\n"
    "1312 key 183 up\n"
    "1400 quit\n";

// The share of the 8 x 8 blocks inside columns left ... right - 1 and rows top ... bottom - 1
// whose mean colours lie within `tolerance` of each other in every channel.
double BlocksWithin(const golden_tga::Image& a, const golden_tga::Image& b, int left, int top, int right, int bottom,
                    int tolerance) {
  int blocks = 0, within = 0;
  for (int by = top; by + 8 <= bottom; by += 8)
    for (int bx = left; bx + 8 <= right; bx += 8) {
      int sum[2][3] = {};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x)
          for (int c = 0; c < 3; ++c) {
            const std::size_t at = (std::size_t(y) * a.width + x) * 3 + c;
            sum[0][c] += a.rgb[at];
            sum[1][c] += b.rgb[at];
          }
      bool close = true;
      for (int c = 0; c < 3; ++c) close = close && std::abs(sum[0][c] - sum[1][c]) <= 64 * tolerance;
      ++blocks;
      within += close;
    }
  return blocks ? double(within) / blocks : 0.0;
}

class D3dBackendDemoLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(D3dBackendDemoLevel, HeadlessRunMatchesTheGoldenScreenshots) {
  const std::string build = GetParam();
  if (!stdfs::exists(kGameDir + "/exes/" + build) || !stdfs::exists(kGameDir + "/grids/demo.lfl"))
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
  const int status = WaitFor(pid, 240);
  ASSERT_EQ(status, 0) << build << " ended with " << status << ":\n"
                       << ReadText(log);
  for (int shot = 0; shot < 2; ++shot) {
    const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    golden_tga::Image image;
    ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken << "\n"
                                                          << ReadText(log);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << taken << " does not show the ground under the sky";
    golden_tga::Image first;
    const std::string firstGolden = kFirstBuildGoldenDir + "/demo_level_" + std::to_string(shot) + ".tga";
    ASSERT_TRUE(golden_tga::Read(firstGolden, &first)) << "missing golden image " << firstGolden;
    EXPECT_GE(BlocksWithin(first, image, 0, 320, 640, 480, 24), 0.85)
        << build << "'s screenshot " << shot << ": the ground differs from velt1's";
    // The HUD's icons, health bar and radar of the 640 x 480 layout.
    for (int entry : {kHudStrikeIcon, kHudWeaponIcon, kHudHealthBar, kHudSmallMap}) {
      const HudRect& r = kHudLayout[std::size_t(entry * kHudRowCount + 1)];
      EXPECT_GE(BlocksWithin(first, image, r.left, r.top, r.right + 1, r.bottom + 1, 16), 0.90)
          << build << "'s screenshot " << shot << ": HUD entry " << entry << " differs from velt1's";
    }
    const std::string golden = kGoldenDir + "/demo_level_" + build + "_" + std::to_string(shot) + ".tga";
    // The fifth build's 3DNow! vertex routines (the reciprocal estimate of the projection) move
    // a few pixels of the second build's frames, no more.
    if (build == "velt5") {
      golden_tga::Image second;
      const std::string secondGolden = kGoldenDir + "/demo_level_velt2_" + std::to_string(shot) + ".tga";
      ASSERT_TRUE(golden_tga::Read(secondGolden, &second)) << "missing golden image " << secondGolden;
      const int apart = golden_tga::DifferingPixels(second, image, 8);
      EXPECT_LE(apart * 200, image.width * image.height)
          << apart << " pixels of velt5's screenshot " << shot << " differ from velt2's by more than 8";
      std::printf("screenshot %d: %d pixels of velt5's frame differ from velt2's by more than 8\n", shot, apart);
    }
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
          (stdfs::temp_directory_path() / (build + "_demo_level_" + std::to_string(shot) + ".tga")).string();
      stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
      ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
    }
  }
  if (UpdateGolden()) GTEST_SKIP() << "golden images written to " << kGoldenDir;
}

// Through the window on a real X server: not blank, the ground under the sky.
TEST(D3dBackendDemoLevelOnX, AnXScreenshotOfTheWindowShowsTheLevel) {
  if (!stdfs::exists(kGameDir + "/exes/velt2") || !stdfs::exists(kGameDir + "/grids/demo.lfl"))
    GTEST_SKIP() << "no velt2 or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  const stdfs::path shot = folder.Dir() / "x.ppm";
  const game_run::XRun run = game_run::RunLevelOnX(folder, "velt2", shot);
  if (!run.skip.empty()) GTEST_SKIP() << run.skip;
  ASSERT_EQ(run.grabbed, 0) << "import failed";
  EXPECT_EQ(run.status, 0) << ReadText(folder.Dir() / "run.log");
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::ReadPpm(shot.string(), &image));
  EXPECT_GT(golden_tga::DistinctColours(image), 20u) << "the X screenshot is blank";
  EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << "the X screenshot does not show the ground under the sky";
}

INSTANTIATE_TEST_SUITE_P(D3dBackendBuilds, D3dBackendDemoLevel, ::testing::Values("velt2", "velt5"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
