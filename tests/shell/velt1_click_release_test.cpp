// velt1 -dontshowintro headless on the fixed frame clock, with clicks held 30, 100 and 200 ms:
// the release of the click that opens a screen must not end it. The credits (opened by a radio
// button, which acts on the press) stay until a click of their own; the campaign intro, the
// chapter-won and the game-won videos (opened by a press, ended by a release on their region)
// play all their frames. The campaign is tests/shell/input/campaign.txt with its clicks held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "campaign_test_levels.h"
#include "velt1_x_shot.h"

namespace {

using game_run::GameFolder;

const std::string kGameDir = SARNHOLD_GAME_DIR;

using shell_run::ClickAt;

// The campaign script with every release moved to `hold` ms after its press.
std::string HeldCampaignScript(int hold) {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/campaign.txt");
  std::string out, line;
  long lastDown = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long time = 0;
    std::string what, button, updown;
    if (fields >> time >> what >> button >> updown && what == "button") {
      if (updown == "down") lastDown = time;
      if (updown == "up") line = std::to_string(lastDown + hold) + " button 0 up";
    }
    out += line + "\n";
  }
  return out;
}

std::string Play(const std::string& script, int seconds) {
  GameFolder folder;
  if (folder.Dir().empty() || !shell_run::UseStandInMissions(folder.Dir())) return "no folder";
  folder.Write("input.txt", script);
  const int status = game_run::PlayHeadless(folder, "velt1", std::vector<std::string>{"-dontshowintro"}, seconds);
  return "status " + std::to_string(status) + "\n" + game_run::ReadText(folder.Dir() / "run.log");
}

class HeldClick : public ::testing::TestWithParam<int> {};

TEST_P(HeldClick, TheCreditsStayUntilTheirOwnClick) {
  if (!shell_run::Velt1Built()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const int hold = GetParam();
  // Credits; 2.7 s later a click where Options stands on the main menu: on the credits it is
  // their own click back to the main menu; had they ended, it would open the options (13).
  const std::string log = Play(ClickAt(300, 182, 430, hold) + ClickAt(3000, 182, 345) + "8000 quit\n", 60);
  ASSERT_EQ(log.rfind("status 0\n", 0), 0u) << log;
  EXPECT_EQ(shell_run::ScreensOf(log), (std::vector<int>{7, 28, 7, 1})) << log;
}

TEST_P(HeldClick, TheCampaignVideosPlayWhole) {
  if (!shell_run::Velt1Built()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string log = Play(HeldCampaignScript(GetParam()), 300);
  ASSERT_EQ(log.rfind("status 0\n", 0), 0u) << log;
  for (const char* line : {"video campintro.smk frames 6\n", "video camp01_brief.smk frames 6\n",
                           "video wincamp.smk frames 6\n", "video wingame.smk frames 6\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

INSTANTIATE_TEST_SUITE_P(Velt1, HeldClick, ::testing::Values(30, 100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Held" + std::to_string(info.param) + "ms";
                         });

}  // namespace
