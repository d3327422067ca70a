// The demo campaign's four missions won through input scripts. Each script is made in the
// test's own process by playing the mission as a player would, steering by the nav points the
// mission shows: the lowest one in use is the next objective. A nav point on a live object is a
// target: both fire buttons held (the main weapon stepped on to the rockets) until it falls and
// a little after. Any other is a place: full throttle towards it, the hull steered by the turn
// keys, the throttle let go within a few cells of it (to hold it, or to wait there for the
// escorted truck). The first game build plays each written script headless with the mission on
// its command line and wins with the mission's debrief lines; holding reverse from the start
// loses a mission by retreating.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script_run_player.h"
#include "tools/levelrun/headless_level.h"
#include "ui/nav_points.h"
#include "world/human_player.h"
#include "world/mission_report.h"

namespace {

using scriptrun::kStepTicks;
using scriptrun::MissionLines;
using scriptrun::RecordingPlayer;
using scriptrun::Turn;
using scriptrun::TurnTowards;

constexpr int32_t kGiveUpTick = 9600;  // five minutes
constexpr int32_t kFireOnTicks = 96;
constexpr float kNearEnough = 3.0f * 512.0f;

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

// The next objective: the lowest nav point in use, or null.
const NavPoint* NextNavPoint() {
  for (int i = 0; i < kMaxNavPoints; ++i)
    if (gNavPoints && gNavPoints[i] && gNavPoints[i]->IsInUse()) return gNavPoints[i];
  return nullptr;
}

struct PlayedMission {
  std::string script;  // empty when the level did not start
  bool ended = false;
  int objective = -1;
  int32_t endTick = 0;
};

// Plays the mission in this process, writing the input down.
PlayedMission PlayMission(const std::string& level) {
  PlayedMission played;
  if (!scriptrun::StartLevelAsNewPlayer((level + ".lfl").c_str())) return played;
  RecordingPlayer player;
  bool firing = false, driving = false, hullSteered = false;
  int32_t lastTarget = -kFireOnTicks, turnEnd = 0;
  int turnKey = 0;
  while (gGameTick < kGiveUpTick && !gLocalPlayer->m_missionEnding) {
    auto* tank = static_cast<HumanTankObject*>(gLocalPlayer->m_tank);
    const NavPoint* nav = NextNavPoint();
    const bool target = nav && nav->FirstLiveObject() && nav->m_style == 0;
    if (target) lastTarget = gGameTick;
    const bool fire = gGameTick >= 8 && gGameTick < lastTarget + kFireOnTicks;
    if (fire != firing) player.Buttons(firing = fire);
    // PageDown steps the main weapon on: to the rockets after two steps, 4 and 8 seconds in.
    for (const int32_t at : {128, 256}) {
      if (gGameTick == at) player.Key(209, true);
      if (gGameTick == at + kStepTicks) player.Key(209, false);
    }
    if (turnKey && gGameTick >= turnEnd) {
      player.Key(turnKey, false);
      turnKey = 0;
    }
    if (tank && nav && !fire) {
      const Vector3 at = nav->Position();
      const float dx = at.x - tank->m_placement.position.x, dz = at.z - tank->m_placement.position.z;
      const bool near = dx * dx + dz * dz < kNearEnough * kNearEnough;
      if (near && driving) {
        player.Key(200, driving = false);
      } else if (!near && !driving) {
        // Full throttle, the turret no longer steering: the turn keys steer the hull.
        player.Key(200, driving = true);
        if (!hullSteered) {
          player.Key(211, hullSteered = true);
          player.Key(211, false);
        }
      } else if (driving && !turnKey) {
        const Turn turn = TurnTowards(*tank, at.x, at.z);
        if (turn.key) player.Key(turnKey = turn.key, true);
        turnEnd = gGameTick + turn.ticks;
      }
    }
    player.Poll();
    levelrun::RunFrameTo(turnKey ? std::min(turnEnd, gGameTick + kStepTicks) : gGameTick + kStepTicks);
  }
  played.script = player.Script();
  played.ended = gLocalPlayer->m_missionEnding != 0;
  played.objective = gLocalPlayer->m_stats.objective;
  played.endTick = gGameTick;
  levelrun::LeaveHeadlessLevel();
  levelrun::StopHeadlessGame();
  return played;
}

// The recording runs in a process of its own (this test program again, running only the
// recorder below), as the game starts only once in a process: the mission, its end and the
// written script, or an empty script when the level did not start.
PlayedMission Record(int mission) {
  PlayedMission played;
  char out[] = "/tmp/scriptrun_campaign_XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return played;
  close(fd);
  const pid_t pid = game_run::Spawn(
      {"/proc/self/exe", "--gtest_filter=ScriptRunCampaignRecord.DISABLED_Mission", "--gtest_also_run_disabled_tests"},
      {std::string("SCRIPTRUN_RECORD=") + kMissions[mission].level, std::string("SCRIPTRUN_OUT=") + out}, {},
      std::string(out) + ".log");
  const int status = pid > 0 ? game_run::WaitFor(pid, 600) : -1;
  std::ifstream in(out);
  int ended = 0;
  if (status == 0 && in >> ended >> played.objective >> played.endTick) {
    played.ended = ended != 0;
    played.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(out);
  std::remove((std::string(out) + ".log").c_str());
  return played;
}

// Each mission is recorded once in a process, when a test first needs it.
const PlayedMission& Played(int mission) {
  static PlayedMission played[std::size(kMissions)];
  static bool done[std::size(kMissions)] = {};
  if (!done[mission]) played[mission] = Record(mission);
  done[mission] = true;
  return played[mission];
}

// The recorder: run only by Record, the mission and the file named by the environment.
TEST(ScriptRunCampaignRecord, DISABLED_Mission) {
  const char* level = std::getenv("SCRIPTRUN_RECORD");
  const char* out = std::getenv("SCRIPTRUN_OUT");
  ASSERT_TRUE(level && out);
  const PlayedMission played = PlayMission(level);
  std::ofstream(out) << (played.ended ? 1 : 0) << " " << played.objective << " " << played.endTick << "\n"
                     << played.script;
}

bool CampaignBuilt() { return std::ifstream(std::string(SARNHOLD_GAME_DIR) + "/grids/camp04.scr").good(); }

class ScriptRunCampaignWin : public ::testing::TestWithParam<int> {};

TEST_P(ScriptRunCampaignWin, TheFirstGameBuildWinsTheMissionByItsNavPoints) {
  if (!CampaignBuilt()) GTEST_SKIP() << "no campaign in " << SARNHOLD_GAME_DIR;
  const Mission& mission = kMissions[GetParam()];
  const PlayedMission& played = Played(GetParam());
  ASSERT_FALSE(played.script.empty()) << mission.level << " did not start";
  ASSERT_TRUE(played.ended) << mission.level << " did not end within " << kGiveUpTick << " ticks";
  EXPECT_EQ(played.objective, 1) << mission.level << " ended at tick " << played.endTick;
  const std::string log =
      scriptrun::PlayVelt1(std::string("grids\\") + mission.level + ".lfl", played.script, kGiveUpTick);
  ASSERT_EQ(log.rfind("status", 0), std::string::npos) << log;
  const std::string lines = MissionLines(log);
  for (const char* line : mission.winLines) EXPECT_NE(lines.find(line), std::string::npos) << line << " in\n" << lines;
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
