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
  const std::string tag = std::to_string(::getpid());
  const std::string dir = std::filesystem::temp_directory_path();
  const std::string ready = dir + "/d3d_show_ready_" + tag, shot = dir + "/d3d_show_" + tag + ".ppm";
  std::filesystem::remove(ready);
  const std::string script = "SDL_VIDEODRIVER=x11 " + std::string(SARNHOLD_D3D_SHOW) + " " + ready +
                             " & pid=$!; n=0; while [ ! -f " + ready + " ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done;"
                             " sleep 0.5; import -window root -depth 8 ppm:" + shot + " 2>/dev/null; kill $pid";
  const std::string cmd = "xvfb-run -a -s '-screen 0 320x240x24 -nolisten tcp' sh -c '" + script + "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  (void)status;
  int w = 0, h = 0;
  std::vector<uint8_t> screen, golden;
  const bool taken = x_screenshot::ReadPpm(shot, &w, &h, &screen);
  std::filesystem::remove(shot);
  std::filesystem::remove(ready);
  if (!taken) GTEST_SKIP() << "no X screenshot could be taken";
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  ASSERT_TRUE(ReadGolden(std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/d3d/golden/demo_scene.tga", &golden));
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
