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
  const std::string tag = std::to_string(::getpid());
  const std::string dir = std::filesystem::temp_directory_path();
  const std::string ready = dir + "/glide_show_ready_" + tag, shot = dir + "/glide_show_" + tag + ".ppm";
  std::filesystem::remove(ready);
  // The picture fills the 320 x 240 screen (full-screen desktop window, logical size 320 x 240).
  const std::string script = "SDL_VIDEODRIVER=x11 " + std::string(SARNHOLD_GLIDE_SHOW) + " " + ready +
                             " & pid=$!; n=0; while [ ! -f " + ready + " ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done;"
                             " sleep 0.5; import -window root -depth 8 ppm:" + shot + " 2>/dev/null; kill $pid";
  const std::string cmd = "xvfb-run -a -s '-screen 0 320x240x24 -nolisten tcp' sh -c '" + script + "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  (void)status;
  int w = 0, h = 0;
  std::vector<uint8_t> screen, golden;
  bool taken = ReadPpm(shot, &w, &h, &screen);
  std::filesystem::remove(shot);
  std::filesystem::remove(ready);
  if (!taken) GTEST_SKIP() << "no X screenshot could be taken";
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  ASSERT_TRUE(ReadGolden(std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/glide/golden/demo_scene.tga", &golden));
  int off = 0;
  for (size_t i = 0; i < screen.size(); i += 3)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(screen[i + c]) - int(golden[i + c])) > 8) {
        ++off;
        break;
      }
  EXPECT_LT(off, 320 * 240 / 100) << "pixels of the screen that differ from the scene";
}

}  // namespace
}  // namespace glide_test
