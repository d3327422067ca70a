#pragma once
// A level played to its end by a player who steers by its nav points (DriveByNavPoints) in a
// process of its own, the input written down as an input script. The game starts only once in
// a process, so the recording runs this test program again with only its recorder test, the
// level, the give-up tick and the output file named by the environment.

#include <cstdint>
#include <string>

namespace scriptrun {

struct RecordedRun {
  std::string script;  // empty when the level did not start
  bool ended = false;
  int objective = -1;
  int32_t endTick = 0;
  std::string report;  // the mission's end in levelrun's lines, from " victory" on
};

RecordedRun RecordLevel(const std::string& level, int32_t giveUpTick);

}  // namespace scriptrun
