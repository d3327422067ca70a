// The third and the sixth game build play the demo level headless on the fixed frame clock, with
// the screenshot key pressed twice by the input script, to the script's end: status 0 and two
// 8-bit colour-mapped screenshots of the level.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "soft_level_run.h"

namespace {

class SoftScanDemoLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(SoftScanDemoLevel, PlaysToTheScriptsEndWritingEightBitScreenshots) {
  const std::string build = GetParam();
  if (!soft_test::CanRunDemoLevel(build)) GTEST_SKIP() << "no " << build << " or demo level in " << SARNHOLD_GAME_DIR;
  soft_test::LevelRun run;
  soft_test::RunDemoLevel(build, "softscan_level", "320 key 183 down\n352 key 183 up\n1280 key 183 down\n1312 key 183 up\n1400 quit\n", &run);
  ASSERT_EQ(run.status, 0) << run.Log();
  for (int shot = 0; shot < 2; ++shot) {
    const std::filesystem::path taken = run.Screenshot(shot);
    std::ifstream in(taken, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), kTgaHeaderSize + kTgaColorMapSize) << taken;
    EXPECT_EQ(bytes[1], 1) << "colour-mapped";
    EXPECT_EQ(bytes[2], 1) << "uncompressed colour-mapped image";
    EXPECT_EQ(bytes[16], 8) << "8 bits per pixel";
    int w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadTga(&w, &h, &pixels, taken.c_str()), 1) << taken;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The sky above, the level's ground below: the frame holds many colours, the top row (the
    // clouds) more than one.
    std::set<int> colours(pixels, pixels + size_t(w) * h);
    EXPECT_GE(colours.size(), 3u);
    const std::set<int> top(pixels + size_t(h - 1) * w, pixels + size_t(h) * w);
    EXPECT_GE(top.size(), 2u) << "the top row shows the clouds";
    MemFree(pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(SoftScanDemoLevel, SoftScanDemoLevel, ::testing::Values("velt3", "velt6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
