// levelrun_soft (levelrun with the software back-end, its terrain loader, surface cache and
// sequences) plays the demo level to the same world states as levelrun, on every run.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "common/game_folder.h"

namespace {

std::map<std::string, std::string> RunLevel(const char* exe) {
  std::map<std::string, std::string> lines;
  test_game::GameFolder folder("soft_levelrun");
  const std::string command = "cd '" + folder.Dir().string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                              exe + "' --ticks 3000 --hash-at 1000 --hash-at 2000 < /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    char what[32], hash[32];
    int tick = 0;
    if (std::sscanf(line, "%31s tick %d hash %31s", what, &tick, hash) == 3)
      lines[std::string(what) + " " + std::to_string(tick)] = hash;
  }
  if (pclose(pipe) != 0) lines["failed"] = "yes";
  return lines;
}

TEST(SoftTerrainLevelRun, TheSoftwareBuildPlaysTheDemoLevelToTheSameHashes) {
  const auto generic = RunLevel(SARNHOLD_LEVELRUN);
  const auto soft = RunLevel(SARNHOLD_LEVELRUN_SOFT);
  const auto again = RunLevel(SARNHOLD_LEVELRUN_SOFT);
  ASSERT_EQ(generic.count("failed"), 0u);
  ASSERT_EQ(soft.count("failed"), 0u);
  ASSERT_EQ(soft.count("end 3000"), 1u);
  EXPECT_EQ(soft, generic);
  EXPECT_EQ(again, soft);
}

}  // namespace
