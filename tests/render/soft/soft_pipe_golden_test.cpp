// Three demo models of the kit through the whole software mesh path (SubmitMesh, the block
// buckets, the scan converter with its depth buffer) into a 640 × 480 frame with the demo
// palette, from three fixed cameras: all three in view, the tank crossing the near plane, the
// bunker crossing the screen's edges. Compared byte for byte with the images kept in the source
// tree.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/display/display_modes.h"
#include "soft_fixture.h"
#include "soft_golden.h"
#include "soft_pipe_submit_fixture.h"

using namespace softpipe_test;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint8_t kFog = 216;

struct Shot {
  const char* name;
  Vector3 eye;
  int16_t pitch, yaw;
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

class SoftPipeGoldenModels : public SoftPipeFrame, public ::testing::WithParamInterface<Shot> {
 protected:
  void SetUp() override {
    SoftPipeFrame::SetUp();
    palette = soft_test::DemoPalette();
    if (palette.empty()) GTEST_SKIP() << "no demo palette in " << SARNHOLD_GAME_DIR;
    soft_test::BuildTables(palette, kFog);
    gResolutionMode = 2;
  }
  void TearDown() override {
    FreeFogTables();
    FreeScanTables();
    SoftPipeFrame::TearDown();
  }

  // One frame of the scene from the shot's camera.
  std::vector<uint8_t> Draw(const Shot& shot) {
    ResetRenderPools();
    ResetBlockPolys();
    Camera(shot.eye, shot.pitch, shot.yaw);
    tank.Submit(Vector3{4096, 0, 8192}, 200, 0x19);
    bunker.Submit(Vector3{3300, 0, 9300}, 0, 0x19);
    tree.Submit(Vector3{4800, 0, 9000}, 0, 0x19);
    soft_test::Frame f(kWidth, kHeight, kFog);
    for (RenderPoly* p : TakeAll()) {
      p->next = nullptr;
      f.Draw(p);
    }
    return f.pixels;
  }

  std::vector<dd::PaletteEntry> palette;
  DemoMesh tank{"models\\dravok.bdm"};
  DemoMesh bunker{"models\\bunker.bdm"};
  DemoMesh tree{"models\\tree.bdm"};
};

TEST_P(SoftPipeGoldenModels, TheFrameIsTheGoldenImage) {
  const Shot& shot = GetParam();
  const auto dropped = DroppedPolyCount();
  const std::vector<uint8_t> pixels = Draw(shot);
  EXPECT_EQ(DroppedPolyCount(), dropped) << "the frame's pools held the three models";
  ASSERT_EQ(pixels, Draw(shot)) << "the same frame drew differently";

  soft_test::ExpectGoldenFrame(pixels, kWidth, kHeight, palette, std::string("pipe_") + shot.name);
}

INSTANTIATE_TEST_SUITE_P(SoftPipeGoldenModels, SoftPipeGoldenModels,
                         ::testing::Values(Shot{"overview", Vector3{4000, 700, 6400}, 80, 0},
                                           Shot{"near_plane", Vector3{4096 - 266, 60, 8192 + 3}, 0, 200},
                                           Shot{"screen_edges", Vector3{3300, 200, 9300 - 700}, 40, 0}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace
