// velt3 on a real X server (Xvfb): its window shows the level, the sky above the ground.

#include <gtest/gtest.h>

#include <filesystem>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"

namespace {

// Without exes/velt3, or when the run gives a reason in skip, the test is skipped and not failed.
// A failed screen grab ends it before the picture is read.
TEST(SoftWorldXRun, Velt3sWindowShowsTheSkyAboveTheGround) {
  if (!std::filesystem::exists(std::filesystem::path(SARNHOLD_GAME_DIR) / "exes" / "velt3"))
    GTEST_SKIP() << "no velt3 in " << SARNHOLD_GAME_DIR;
  game_run::GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  const std::filesystem::path shot = folder.Dir() / "x.ppm";
  const game_run::XRun run = game_run::RunLevelOnX(folder, "velt3", shot);
  if (!run.skip.empty()) GTEST_SKIP() << run.skip;
  ASSERT_EQ(run.grabbed, 0) << "import failed";
  // A bad exit status prints the run's log but does not end the test, so the screenshot is still
  // checked.
  EXPECT_EQ(run.status, 0) << game_run::ReadText(folder.Dir() / "run.log");
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::ReadPpm(shot.string(), &image));
  EXPECT_GT(golden_tga::DistinctColours(image), 20u) << "the X screenshot is blank";
  EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << "the X screenshot does not show the ground under the sky";
}

}  // namespace
