// The demo scene rendered headless to a TGA and compared with the golden file kept in the
// source tree (SARNHOLD_UPDATE_GOLDEN=1 writes the golden file instead).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "demo_scene.h"
#include "glide_fixture.h"

namespace glide_test {
namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(GlideTest, DemoSceneMatchesTheGoldenImage) {
  glide_demo::DrawDemoScene(320, 240);
  grBufferSwap(1);
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/glide/golden/demo_scene.tga";
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(WriteTga(golden, glide::FrontBuffer()));
    GTEST_SKIP() << "golden image written: " << golden;
  }
  const std::string actual = (std::filesystem::temp_directory_path() / "glide_demo_scene.tga").string();
  ASSERT_TRUE(WriteTga(actual, glide::FrontBuffer()));
  std::vector<uint8_t> want = ReadFile(golden), got = ReadFile(actual);
  ASSERT_EQ(want.size(), 18u + 320 * 240 * 3) << "missing golden image " << golden;
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (size_t i = 18; i < got.size(); i += 3)
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) ++differing;
  EXPECT_EQ(differing, 0) << "pixels differ from " << golden << "; the rendered image is " << actual;
  if (differing == 0) std::filesystem::remove(actual);
}

TEST_F(GlideTest, DemoSceneIsTheSameThroughTheGeneralCombine) {
  glide_demo::DrawDemoScene(320, 240);
  std::vector<uint16_t> shortcuts;
  glide::BufferView back = glide::BackBuffer();
  for (int y = 0; y < 240; ++y) shortcuts.insert(shortcuts.end(), back.pixels + y * back.stride, back.pixels + y * back.stride + 320);
  // The general combine, then the shortcuts with SSE2 alone and with AVX2 (where the processor
  // has more).
  using glide::VectorInstructions;
  struct Path {
    const char* name;
    bool general;
    VectorInstructions set;
  };
  for (const Path& path : {Path{"general combine", true, VectorInstructions::kAvx512},
                           Path{"SSE2", false, VectorInstructions::kSse2}, Path{"AVX2", false, VectorInstructions::kAvx2}}) {
    SCOPED_TRACE(path.name);
    Open(GR_RESOLUTION_320x240);
    glide::ForceGeneralPixelPath(path.general);
    glide::LimitVectorInstructions(path.set);
    glide_demo::DrawDemoScene(320, 240);
    back = glide::BackBuffer();
    int differing = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) differing += back.At(x, y) != shortcuts[size_t(y) * 320 + x];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace glide_test
