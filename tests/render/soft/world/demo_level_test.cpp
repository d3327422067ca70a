// velt3 plays the demo level headless on the fixed frame clock, the screenshot key pressed at
// frames 10 and 40, to golden screenshots of its own (SARNHOLD_UPDATE_GOLDEN=1 writes them
// instead): the valley's tiles with their baked light and dither, the haze, the horizon band
// and the clouds, the tank and the units. Two runs give the same bytes, and the terrain walk
// never drops a block.

#include <gtest/gtest.h>

#include <string>

#include "render/soft/soft_level_run.h"

namespace {

TEST(SoftWorldDemoLevel, Velt3MatchesItsGoldenScreenshotsOnEveryRun) {
  if (!soft_test::CanRunDemoLevel("velt3")) GTEST_SKIP() << "no velt3 or demo level in " << SARNHOLD_GAME_DIR;
  const std::string script = "320 key 183 down\n352 key 183 up\n1280 key 183 down\n1312 key 183 up\n1400 quit\n";
  soft_test::LevelRun first, second;
  soft_test::RunDemoLevel("velt3", "softworld_level", script, &first);
  soft_test::RunDemoLevel("velt3", "softworld_level", script, &second);
  ASSERT_EQ(first.status, 0) << first.Log();
  ASSERT_EQ(second.status, 0) << second.Log();
  EXPECT_EQ(first.Log().find("Terrain walk"), std::string::npos) << first.Log();
  for (int shot = 0; shot < 2; ++shot) {
    const std::string a = soft_test::FileBytes(first.Screenshot(shot));
    ASSERT_FALSE(a.empty()) << "screenshot " << shot;
    EXPECT_EQ(a, soft_test::FileBytes(second.Screenshot(shot))) << "screenshot " << shot << " differs between runs";
    soft_test::ExpectGoldenScreenshot(first.Screenshot(shot), "tests/render/soft/world/golden",
                                      "velt3_demo_" + std::to_string(shot) + ".tga", "softworld_");
  }
}

}  // namespace
