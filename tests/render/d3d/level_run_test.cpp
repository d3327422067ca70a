// The second and the fifth game build played on the demo level: headless on the fixed frame
// clock with a scripted quit, each must end with status 0 and report its device and its
// standing render state.

#include <gtest/gtest.h>

#include "render/game_run.h"

namespace {

using game_run::GameFolder;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;

const std::string kGameDir = SARNHOLD_GAME_DIR;

class D3dDeviceLevelRun : public ::testing::TestWithParam<const char*> {};

TEST_P(D3dDeviceLevelRun, TheDemoLevelPlaysAndEndsWithStatusZero) {
  const std::string build = GetParam();
  if (!game_run::stdfs::exists(kGameDir + "/exes/" + build) || !game_run::stdfs::exists(kGameDir + "/grids/demo.lfl"))
    GTEST_SKIP() << "no " << build << " or demo level in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", "1400 quit\n");
  const game_run::stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / build).string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  const std::string text = ReadText(log);
  ASSERT_EQ(status, 0) << build << " ended with " << status << ":\n"
                       << text;
  EXPECT_NE(text.find("****************** D3D Info:"), std::string::npos) << text;
  EXPECT_NE(text.find("Entering Reset3DState()..."), std::string::npos) << text;
  EXPECT_NE(text.find("STARTING LEVEL: demo.lfl"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(D3dDeviceBuilds, D3dDeviceLevelRun, ::testing::Values("velt2", "velt5"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
