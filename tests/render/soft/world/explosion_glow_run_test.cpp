// velt3 and velt6 on the demo level with both fire buttons held: a screenshot while a shell's
// explosion burns at the forward outpost, its flash light painted as a glow over the ground
// around it, against a golden image of each build (SARNHOLD_UPDATE_GOLDEN=1 writes them
// instead). The same run with -dontusebinary, whose terrain tiles come from the single images,
// gives the same bytes as the run whose tiles come from the packs.

#include <gtest/gtest.h>

#include <string>

#include "render/soft/soft_level_run.h"

namespace {

// The sight lowered onto the lane, fire from the tenth frame on, the screenshot key at frame 60.
constexpr const char* kScript =
    "100 mouse 0 60\n"
    "320 button 0 down\n"
    "320 button 1 down\n"
    "1920 key 183 down\n"
    "1952 key 183 up\n"
    "2100 quit\n";

class SoftWorldExplosionGlow : public ::testing::TestWithParam<const char*> {};

TEST_P(SoftWorldExplosionGlow, TheFlashGlowsAndSingleTileImagesDrawAsThePacks) {
  const std::string build = GetParam();
  if (!soft_test::CanRunDemoLevel(build)) GTEST_SKIP() << "no " << build << " or demo level in " << SARNHOLD_GAME_DIR;
  soft_test::LevelRun packs, images;
  soft_test::RunDemoLevel(build, "softworld_glow", kScript, &packs);
  ASSERT_EQ(packs.status, 0) << packs.Log();
  soft_test::RunDemoLevel(build, "softworld_glow_images", kScript, &images, "-dontusebinary");
  ASSERT_EQ(images.status, 0) << images.Log();
  const std::string shot = soft_test::FileBytes(packs.Screenshot(0));
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(shot == soft_test::FileBytes(images.Screenshot(0))) << "-dontusebinary draws other terrain tiles";
  soft_test::ExpectGoldenScreenshot(packs.Screenshot(0), "tests/render/soft/world/golden", build + "_explosion_glow.tga",
                                    "softworld_");
}

INSTANTIATE_TEST_SUITE_P(SoftWorldExplosionGlow, SoftWorldExplosionGlow, ::testing::Values("velt3", "velt6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
