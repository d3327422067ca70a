// The demo campaign's four missions won through input scripts. Each script is made in a
// process of the test's own by playing the mission as a player would, steering by the nav
// points the mission shows (scriptrun::DriveByNavPoints). The first game build plays each written script headless with the mission on
// its command line and wins with the mission's debrief lines; holding reverse from the start
// loses a mission by retreating.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "script_run_player.h"
#include "script_run_recorder.h"

namespace {

using scriptrun::MissionLines;

constexpr int32_t kGiveUpTick = 9600;  // five minutes

struct Mission {
  const char* level;
  std::vector<const char*> winLines;
};

const Mission kMissions[] = {
    {"camp01",
     {" victory 1 Mission complete. The valley road is open.\n", "debrief 0 0 The valley road is open for the column.\n",
      "debrief 1 100 Valley road reached\n", "debrief 2 100 Roadblock destroyed\n", "debrief par 3:00\n"}},
    {"camp02",
     {" victory 1 Mission complete. The crossing is ours.\n", "debrief 0 0 The crossing is ours.\n",
      "debrief 1 100 The far bank is ours\n", "debrief 2 100 River crossing reached\n", "debrief par 4:00\n"}},
    {"camp03",
     {" victory 1 Mission complete. The ridge is held.\n", "debrief 0 0 The pass is watched.\n",
      "debrief 1 100 Northern ridge held\n", "debrief 2 100 Ridge reached\n", "debrief par 3:00\n"}},
    {"camp04",
     {" victory 1 Mission complete. The outpost is relieved.\n",
      "debrief 0 0 The last outpost is relieved. The campaign is won.\n",
      "debrief 1 100 Supplies brought to the outpost\n", "debrief par 4:00\n"}},
};

// Each mission is recorded once in a process, when a test first needs it.
const scriptrun::RecordedRun& Played(int mission) {
  static scriptrun::RecordedRun played[std::size(kMissions)];
  static bool done[std::size(kMissions)] = {};
  if (!done[mission]) played[mission] = scriptrun::RecordLevel(std::string(kMissions[mission].level) + ".lfl", kGiveUpTick);
  done[mission] = true;
  return played[mission];
}

bool CampaignBuilt() { return std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/camp04.scr").good(); }

class ScriptRunCampaignWin : public ::testing::TestWithParam<int> {};

TEST_P(ScriptRunCampaignWin, TheFirstGameBuildWinsTheMissionByItsNavPoints) {
  if (!CampaignBuilt()) GTEST_SKIP() << "no campaign in " << SARNHOLD_GAME_DIR;
  const Mission& mission = kMissions[GetParam()];
  const scriptrun::RecordedRun& played = Played(GetParam());
  ASSERT_FALSE(played.script.empty()) << mission.level << " did not start";
  ASSERT_TRUE(played.ended) << mission.level << " did not end within " << kGiveUpTick << " ticks";
  EXPECT_EQ(played.objective, 1) << mission.level << " ended at tick " << played.endTick;
  const std::string log =
      scriptrun::PlayVelt1(std::string("grids\\") + mission.level + ".lfl", played.script, kGiveUpTick);
  ASSERT_EQ(log.rfind("status", 0), std::string::npos) << log;
  const std::string lines = MissionLines(log);
  for (const char* line : mission.winLines) EXPECT_NE(lines.find(line), std::string::npos) << line << " in\n"
                                                                                           << lines;
}

INSTANTIATE_TEST_SUITE_P(Missions, ScriptRunCampaignWin, ::testing::Range(0, int(std::size(kMissions))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kMissions[info.param].level); });

TEST(ScriptRunCampaignLoss, HoldingReverseFromTheStartLosesByRetreating) {
  if (!CampaignBuilt()) GTEST_SKIP() << "no campaign in " << SARNHOLD_GAME_DIR;
  const std::string lines = MissionLines(scriptrun::PlayVelt1("grids\\camp02.lfl", "100 key 208 down\n", kGiveUpTick));
  EXPECT_NE(lines.find(" victory 0 You retreated. The attack failed.\ndebrief 0 0 The attack fell back from the start.\n"),
            std::string::npos)
      << lines;
}

}  // namespace
