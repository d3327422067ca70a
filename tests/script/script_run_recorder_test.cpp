// The recorder of RecordLevel and its start of the recording process.

#include "script_run_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "script_run_player.h"
#include "world/mission_report.h"

namespace scriptrun {

// Plays a level in a second process and brings the result back through a temporary file.
// RecordLevel starts this same program with a filter that picks the disabled recorder test, and
// passes the level, give-up tick and output path in the environment. That test writes a header
// line, the report and the input script, and RecordLevel reads them back in the same order.
RecordedRun RecordLevel(const std::string& level, int32_t giveUpTick) {
  RecordedRun run;
  char out[] = "/tmp/scriptrun_record_XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return run;
  close(fd);
  const pid_t pid = game_run::Spawn(
      {"/proc/self/exe", "--gtest_filter=ScriptRunRecorder.DISABLED_Level", "--gtest_also_run_disabled_tests"},
      {"SCRIPTRUN_RECORD=" + level, "SCRIPTRUN_TICKS=" + std::to_string(giveUpTick), std::string("SCRIPTRUN_OUT=") + out},
      {}, std::string(out) + ".log");
  const int status = pid > 0 ? game_run::WaitFor(pid, 600) : -1;
  std::ifstream in(out, std::ios::binary);
  int ended = 0;
  std::size_t reportBytes = 0;
  // The header's last number is the report's length in bytes, which tells where the report stops
  // and the script begins. After a failed run or a broken header, ended stays false and the script
  // empty.
  if (status == 0 && in >> ended >> run.objective >> run.endTick >> reportBytes && in.get() == '\n') {
    run.ended = ended != 0;
    run.report.resize(reportBytes);
    in.read(run.report.data(), std::streamsize(reportBytes));
    run.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(out);
  std::remove((std::string(out) + ".log").c_str());
  return run;
}

}  // namespace scriptrun

namespace {

// Run only by RecordLevel.
TEST(ScriptRunRecorder, DISABLED_Level) {
  const char* level = std::getenv("SCRIPTRUN_RECORD");
  const char* ticks = std::getenv("SCRIPTRUN_TICKS");
  const char* out = std::getenv("SCRIPTRUN_OUT");
  ASSERT_TRUE(level && ticks && out);
  test_game::HeadlessGame game("script_record");
  ASSERT_TRUE(scriptrun::StartLevelAsNewPlayer(game, level));
  scriptrun::RecordingPlayer player;
  scriptrun::DriveByNavPoints(player, std::atoi(ticks));
  const std::string report = MissionEndReport(*gLocalPlayer, gGameTick);
  // Without " victory " in the report, find gives npos; min turns that into the report's size, so
  // substr returns an empty string instead of throwing.
  const std::string victory = report.substr(std::min(report.find(" victory "), report.size()));
  std::ofstream(out, std::ios::binary) << (gLocalPlayer->m_missionEnding ? 1 : 0) << " "
                                       << gLocalPlayer->m_stats.objective << " " << gGameTick << " " << victory.size()
                                       << "\n"
                                       << victory << player.Script();
  game.Stop();
}

}  // namespace
