// The demo scene rendered headless to a TGA and compared with the golden file kept in the
// source tree (SARNHOLD_UPDATE_GOLDEN=1 writes the golden file instead).

#include "demo_scene.h"
#include "glide_fixture.h"

namespace glide_test {
namespace {

TEST_F(GlideTest, DemoSceneMatchesTheGoldenImage) {
  glide_demo::DrawDemoScene(320, 240);
  grBufferSwap(1);
  ExpectFrontMatchesGolden("demo_scene.tga");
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
