// The software builds play the demo level headless with their own mesh and sprite paths: status
// 0, and the player's tank, which stands in front of the camera, reaches the frame through the
// block buckets (the ground around it alone shows a handful of colours).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "soft_level_run.h"

namespace {

class SoftPipeDemoLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(SoftPipeDemoLevel, PlaysWithTheModelsInTheFrame) {
  const std::string build = GetParam();
  if (!soft_test::CanRunDemoLevel(build)) GTEST_SKIP() << "no " << build << " or demo level in " << SARNHOLD_GAME_DIR;
  soft_test::LevelRun run;
  soft_test::RunDemoLevel(build, "softpipe_level", "320 key 183 down\n352 key 183 up\n600 quit\n", &run);
  ASSERT_EQ(run.status, 0) << run.Log();
  int w = 0, h = 0;
  uint8_t* pixels = nullptr;
  ASSERT_EQ(ReadTga(&w, &h, &pixels, run.Screenshot(0).c_str()), 1) << run.Log();
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // The box of the screen (top-down rows 280 to 369, columns 220 to 419) where the tank stands;
  // the file keeps rows bottom first.
  std::set<int> colours;
  for (int y = 280; y < 370; ++y)
    for (int x = 220; x < 420; ++x) colours.insert(pixels[std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)]);
  MemFree(pixels);
  EXPECT_GE(colours.size(), 12u) << "the tank's textures are not in the frame";
}

INSTANTIATE_TEST_SUITE_P(SoftPipeDemoLevel, SoftPipeDemoLevel, ::testing::Values("velt3", "velt6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
