// The SDL presenter on a real X server: the demo scene shown by glide_show under Xvfb, an X
// screenshot of the screen compared with the golden image of the scene. Skipped where
// xvfb-run or ImageMagick's import is missing.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glide_fixture.h"
#include "platform/x_screenshot.h"

namespace glide_test {
namespace {

using x_screenshot::OnPath;
using x_screenshot::ReadPpm;

// The golden TGA of 24-bit pixels rows bottom up, as RGB rows top down.
bool ReadGolden(const std::string& path, std::vector<uint8_t>* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.size() != 18 + 320 * 240 * 3) return false;
  rgb->resize(320 * 240 * 3);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* p = f.data() + 18 + (size_t(239 - y) * 320 + x) * 3;
      uint8_t* q = rgb->data() + (size_t(y) * 320 + x) * 3;
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return true;
}

TEST(SdlPresenterOnX, ScreenShowsTheFrontBuffer) {
  if (!OnPath("xvfb-run") || !OnPath("import")) GTEST_SKIP() << "xvfb-run or ImageMagick import is not installed";
  int w = 0, h = 0;
  std::vector<uint8_t> screen, golden;
  const bool taken = x_screenshot::ShootProgramOnX(std::string(SARNHOLD_GLIDE_SHOW), "glide_show", &w, &h, &screen);
  if (!taken) GTEST_SKIP() << "no X screenshot could be taken";
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  ASSERT_TRUE(ReadGolden(std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/glide/golden/demo_scene.tga", &golden));
  EXPECT_LT(x_screenshot::PixelsApart(screen, golden, 8), 320 * 240 / 100) << "pixels of the screen that differ from the scene";
}

}  // namespace
}  // namespace glide_test
