// The demo level played headless by levelrun in separate processes: 3000 ticks on the virtual
// clock (a frame each second of game time), a save, and reloads into fresh processes that play
// on. The world-state hash after a tick is the same on every run, the reloaded state is the
// saved one, and two runs from one save reach the same states. (A save holds the records of
// the world, not the random cursors: a reload gives back the saved state, not the future of
// the run that saved.)

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "common/game_folder.h"

namespace {

// "what tick T hash H" lines of a run, by "what T".
using RunLines = std::map<std::string, std::string>;

bool RunLevel(const test_game::GameFolder& folder, const std::string& args, RunLines* lines) {
  const std::string command = "cd '" + folder.Dir().string() + "' && '" + LEVELRUN_EXE + "' " + args;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    char what[32], hash[32];
    int tick = 0;
    if (std::sscanf(line, "%31s tick %d hash %31s", what, &tick, hash) == 3) {
      (*lines)[std::string(what) + " " + std::to_string(tick)] = hash;
    }
  }
  return pclose(pipe) == 0;
}

// The runs of a test share a game folder of their own: the save stays in it.
class LevelRunTest : public ::testing::Test {
 protected:
  bool RunLevel(const std::string& args, RunLines* lines) const { return ::RunLevel(folder_, args, lines); }
  static std::string SaveArg() { return "'settings\\saves\\levelrun_test.sfl'"; }
  test_game::GameFolder folder_{"levelrun_test"};
};

TEST_F(LevelRunTest, TheDemoLevelPlaysTheSameOnEveryRunAndAcrossASave) {
  RunLines first, second, reloaded, again;
  ASSERT_TRUE(RunLevel("--ticks 3000 --hash-at 1000 --save " + SaveArg(), &first));
  ASSERT_TRUE(RunLevel("--ticks 3000 --hash-at 1000", &second));
  ASSERT_EQ(first.count("at 1000"), 1u);
  EXPECT_EQ(first["at 1000"], second["at 1000"]);
  EXPECT_EQ(first["end 3000"], second["end 3000"]);
  EXPECT_NE(first["start 0"], first["end 3000"]);  // the world moved
  ASSERT_EQ(first.count("saved 3000"), 1u);

  ASSERT_TRUE(RunLevel("--load " + SaveArg() + " --ticks 1000 --hash-at 3500", &reloaded));
  EXPECT_EQ(reloaded["start 3000"], first["saved 3000"]);
  ASSERT_TRUE(RunLevel("--load " + SaveArg() + " --ticks 1000 --hash-at 3500", &again));
  EXPECT_EQ(again["start 3000"], first["saved 3000"]);
  EXPECT_EQ(reloaded["at 3500"], again["at 3500"]);
  EXPECT_EQ(reloaded["end 4000"], again["end 4000"]);
  EXPECT_NE(reloaded["start 3000"], reloaded["end 4000"]);  // the reloaded world moves
}

TEST_F(LevelRunTest, BadArgumentsAndAMissingSaveFailClearly) {
  RunLines lines;
  EXPECT_FALSE(RunLevel("--ticks many 2>/dev/null", &lines));
  EXPECT_FALSE(RunLevel("--load 'settings\\saves\\no_such_save.sfl' 2>/dev/null", &lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
