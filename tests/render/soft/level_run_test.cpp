// The third and the sixth game build play the demo level headless on the fixed frame clock, with
// the screenshot key pressed twice by the input script, to the script's end: status 0 and two
// 8-bit colour-mapped screenshots of the level.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/image_tga.h"
#include "app/memory.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kGameDir = SARNHOLD_GAME_DIR;

std::string ReadText(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SoftScanDemoLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(SoftScanDemoLevel, PlaysToTheScriptsEndWritingEightBitScreenshots) {
  const std::string build = GetParam();
  if (!stdfs::exists(kGameDir + "/exes/" + build) || !stdfs::exists(kGameDir + "/grids/demo.lfl"))
    GTEST_SKIP() << "no " << build << " or demo level in " << kGameDir;
  // A game folder of its own: the built one's entries linked in, its own settings folder.
  const stdfs::path dir = stdfs::temp_directory_path() / ("softscan_level_" + build + "_" + std::to_string(::getpid()));
  stdfs::remove_all(dir);
  stdfs::create_directories(dir / "settings" / "scrshts");
  stdfs::create_directories(dir / "settings" / "saves");
  for (const stdfs::directory_entry& e : stdfs::directory_iterator(kGameDir))
    if (e.path().filename() != "settings") stdfs::create_symlink(e.path(), dir / e.path().filename());
  std::ofstream(dir / "input.txt") << "320 key 183 down\n352 key 183 up\n1280 key 183 down\n1312 key 183 up\n1400 quit\n";
  const std::string command = "cd '" + dir.string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SARNHOLD_FIXED_FRAME_MS=32 "
                              "SARNHOLD_INPUT=input.txt SARNHOLD_DEBUG=1 timeout 240 ./exes/" +
                              build + " 'grids\\demo.lfl' > run.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "run.log");
  for (int shot = 0; shot < 2; ++shot) {
    const stdfs::path taken = dir / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    const std::string bytes = ReadText(taken);
    ASSERT_GE(bytes.size(), kTgaHeaderSize + kTgaColorMapSize) << taken;
    EXPECT_EQ(bytes[1], 1) << "colour-mapped";
    EXPECT_EQ(bytes[2], 1) << "uncompressed colour-mapped image";
    EXPECT_EQ(bytes[16], 8) << "8 bits per pixel";
    int w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadTga(&w, &h, &pixels, taken.c_str()), 1) << taken;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The haze above, the level's ground below: the top row is the fog colour, and the frame
    // holds many colours.
    std::set<int> colours(pixels, pixels + size_t(w) * h);
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(pixels[size_t(h - 1) * w + w / 2], 216) << "the top row is the fog colour";
    MemFree(pixels);
  }
  stdfs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(SoftScanDemoLevel, SoftScanDemoLevel, ::testing::Values("velt3", "velt6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
