// The device's demo scene shown through the display's flips on a real X server (Xvfb): an X
// screenshot of the screen compared with the golden image. Skipped where xvfb-run or
// ImageMagick's import is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/x_screenshot.h"

namespace {

using x_screenshot::OnPath;

// The golden TGA (24-bit, rows top first) as RGB rows.
bool ReadGolden(const std::string& path, std::vector<uint8_t>* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.size() != 18 + 320 * 240 * 3) return false;
  rgb->resize(320 * 240 * 3);
  for (size_t i = 0; i < 320 * 240; ++i) {
    const uint8_t* p = f.data() + 18 + 3 * i;
    (*rgb)[3 * i] = p[2];
    (*rgb)[3 * i + 1] = p[1];
    (*rgb)[3 * i + 2] = p[0];
  }
  return true;
}

TEST(D3dDeviceOnX, TheScreenShowsTheDemoScene) {
  if (!OnPath("xvfb-run") || !OnPath("import")) GTEST_SKIP() << "xvfb-run or ImageMagick import is not installed";
  int w = 0, h = 0;
  std::vector<uint8_t> screen, golden;
  const bool taken = x_screenshot::ShootProgramOnX(std::string(SARNHOLD_D3D_SHOW), "d3d_show", &w, &h, &screen);
  if (!taken) GTEST_SKIP() << "no X screenshot could be taken";
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  ASSERT_TRUE(ReadGolden(std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/d3d/golden/demo_scene.tga", &golden));
  EXPECT_LT(x_screenshot::PixelsApart(screen, golden, 8), 320 * 240 / 100) << "pixels of the screen that differ from the scene";
}

}  // namespace
