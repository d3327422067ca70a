// velt1 -dontshowintro headless on the fixed frame clock: a new campaign left by its exit radio
// and by the back button ("Exit Campaign?" answered yes), then every main-menu button tried in
// turn. Each must lead to its own screen: the menu the campaign hands back is whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;

const std::string kGameDir = SARNHOLD_GAME_DIR;

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

std::string Click(int ms, int x, int y) {
  return std::to_string(ms) + " pointer " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(ms + 32) + " button 0 down\n" + std::to_string(ms + 64) + " button 0 up\n";
}

std::string Escape(int ms) { return std::to_string(ms) + " key 1 down\n" + std::to_string(ms + 32) + " key 1 up\n"; }

// The campaign start menu, New Campaign (its intro and camp01's briefing), the way out at
// (exitX, exitY), yes; then Campaign and back, Multiplayer and Escape, Options, Credits and
// Escape, Quit and yes.
std::string Walk(int exitX, int exitY) {
  return Click(300, 182, 170) + Click(800, 465, 170) + Click(5000, exitX, exitY) + Click(5800, 260, 275) +
         Click(7000, 182, 170) + Click(8000, 617, 305) + Click(9000, 182, 260) + Escape(10000) +
         Click(11000, 182, 345) + Click(13000, 182, 430) + Escape(14000) + Click(15000, 617, 305) +
         Click(15800, 260, 275) + "60000 quit\n";
}

struct ExitCase {
  const char* name;
  int x, y;
};

class CampaignExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(CampaignExit, LeavesAMainMenuWhoseEveryButtonWorks) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", Walk(GetParam().x, GetParam().y));
  const int status = game_run::PlayHeadless(folder, "velt1", std::vector<std::string>{"-dontshowintro"}, 120);
  const std::string log = game_run::ReadText(folder.Dir() / "run.log");
  ASSERT_EQ(status, 0) << log;
  // ... 61 (the campaign screen), 10 (left for the mission menu, which hands back the main
  // menu), 58 (Campaign), 7 (its back), 37 (Multiplayer: the connection screen), 7, 13
  // (Options), 28 (Credits), 7, 4 (Quit).
  const std::vector<int> want = {7, 58, 97, 61, 100, 61, 10, 58, 7, 37, 7, 13, 28, 7, 4, 1};
  EXPECT_EQ(shell_run::ScreensOf(log), want) << log;
}

INSTANTIATE_TEST_SUITE_P(Velt1, CampaignExit,
                         ::testing::Values(ExitCase{"ExitRadio", 600, 385}, ExitCase{"BackButton", 617, 305}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
