// The demo scene drawn into a 565 target, written as a TGA and compared with the golden file
// kept in the source tree (SARNHOLD_UPDATE_GOLDEN=1 writes the golden file instead).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "d3d_fixture.h"
#include "demo_scene.h"

namespace d3d_test {
namespace {

// 24-bit TGA, rows top first (descriptor bit 5).
bool WriteTga565(const std::string& path, const dd::Surface* s) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Zeroed fields mean no image id, no colour map and an origin of 0; type 2 is uncompressed true
  // colour.
  uint8_t header[18] = {};
  header[2] = 2;
  // Sizes are stored low byte first: a width of 320 (0x140) becomes 0x40, 0x01.
  header[12] = uint8_t(s->Width());
  header[13] = uint8_t(s->Width() >> 8);
  header[14] = uint8_t(s->Height());
  header[15] = uint8_t(s->Height() >> 8);
  header[16] = 24;
  header[17] = 0x20;
  std::fwrite(header, 1, 18, f);
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) {
      const uint8_t* p = s->Pixels() + y * s->Pitch() + 2 * x;
      const int v = p[0] | p[1] << 8;
      const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      // TGA wants blue, green, red. Each channel is widened by repeating its top bits below, so
      // full intensity stays full: red 31 gives 248 | 7 = 255 and green 63 gives 252 | 3 = 255.
      const uint8_t bgr[3] = {uint8_t(b << 3 | b >> 2), uint8_t(g << 2 | g >> 4), uint8_t(r << 3 | r >> 2)};
      std::fwrite(bgr, 1, 3, f);
    }
  // Closing writes out what is still buffered, so a failure at that point is reported too.
  return std::fclose(f) == 0;
}

// A file that cannot be opened yields an empty vector, which the size check in the test reports as
// a missing golden image.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(D3dDeviceTest, DemoSceneMatchesTheGoldenImage) {
  Open(os::PixelFormatRgb565(), 320, 240);
  d3d::Texture* checker = MakeTexture(os::PixelFormatRgb565(), 64, 64, d3d_demo::CheckerTexels(false));
  d3d::Texture* cutout = MakeTexture(os::PixelFormatArgb4444(), 64, 64, d3d_demo::CheckerTexels(true));
  d3d_demo::DrawDemoScene(device, viewport, checker, cutout);
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/d3d/golden/demo_scene.tga";
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the file. The test then counts as skipped, not passed, since
  // nothing was compared.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(WriteTga565(golden, target));
    GTEST_SKIP() << "golden image written: " << golden;
  }
  const std::string actual = (std::filesystem::temp_directory_path() / "d3d_demo_scene.tga").string();
  ASSERT_TRUE(WriteTga565(actual, target));
  std::vector<uint8_t> want = ReadFile(golden), got = ReadFile(actual);
  // 18 header bytes and 320 * 240 * 3 pixel bytes make 230418. Both sizes are asserted first, so
  // the loop below can index the two vectors alike.
  ASSERT_EQ(want.size(), 18u + 320 * 240 * 3) << "missing golden image " << golden;
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  // Starts past the header and counts bytes, so one wrong pixel can add up to three.
  for (size_t i = 18; i < got.size(); ++i) differing += got[i] != want[i];
  EXPECT_EQ(differing, 0) << "bytes differ from " << golden << "; the rendered image is " << actual;
  // A picture that differs is kept in the temporary directory to be looked at.
  if (differing == 0) std::filesystem::remove(actual);
}

}  // namespace
}  // namespace d3d_test
