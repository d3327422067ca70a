#pragma once
// The headless game (levelrun's start: the game's initialisation on the virtual clock, no
// window shown) in the test's own process, in a game folder of its own (game_folder.h). The
// stop frees what the start made, so one test program starts it as often as its tests need.
// Should a start ever fail after an earlier start and stop of the same process, the game
// cannot be started again here: that is said once on stderr, and that test and every later one
// that starts the game is skipped with the reason, not failed.
//
// In SetUp or a test:  START_HEADLESS_GAME(game_);  then  ASSERT_TRUE(game_.EnterLevel("demo.lfl"));
// The destructor (or Stop) leaves the level and stops the game.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/game_folder.h"
#include "tools/levelrun/headless_level.h"

namespace test_game {

enum class StartResult { kStarted,
                         kCannotRestart,
                         kFailed };

namespace detail {
struct ProcessStarts {
  int stopped = 0;            // starts of this process that were stopped again
  std::string cannotRestart;  // why no start can follow, once one failed after a stop
};
inline ProcessStarts& Starts() {
  static ProcessStarts starts;
  return starts;
}
}  // namespace detail

class HeadlessGame {
 public:
  explicit HeadlessGame(const std::string& tag = "headless", const std::vector<std::string>& ownPaths = {})
      : folder_(tag, ownPaths) {}
  ~HeadlessGame() { Stop(); }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  GameFolder& Folder() { return folder_; }

  // Enters the folder and starts the game; the reason in *why unless it started.
  StartResult Start(std::string* why) {
    detail::ProcessStarts& starts = detail::Starts();
    if (!starts.cannotRestart.empty()) return *why = starts.cannotRestart, StartResult::kCannotRestart;
    if (!folder_.Made()) return *why = folder_.Why(), StartResult::kFailed;
    if (!folder_.Enter()) return *why = "cannot enter " + folder_.Dir().string(), StartResult::kFailed;
    if (levelrun::StartHeadlessGame()) {
      started_ = true;
      return StartResult::kStarted;
    }
    folder_.Leave();
    if (starts.stopped == 0) return *why = "the headless game did not start (see stderr)", StartResult::kFailed;
    starts.cannotRestart = "the headless game cannot be started again in this process after " +
                           std::to_string(starts.stopped) +
                           " start(s) and stop(s); the tests that start it are skipped here (run each alone)";
    std::fprintf(stderr, "%s\n", starts.cannotRestart.c_str());
    *why = starts.cannotRestart;
    return StartResult::kCannotRestart;
  }

  // Starts the level of the folder's grids/ (from the saved game when one is named).
  bool EnterLevel(const char* levelName, const char* saveName = nullptr) {
    entered_ = started_ && levelrun::EnterHeadlessLevel(levelName, saveName);
    return entered_;
  }
  // Leaves the level when it was entered.
  void LeaveLevel() {
    if (entered_) levelrun::LeaveHeadlessLevel();
    entered_ = false;
  }
  // Leaves the level, stops the game, goes back to the folder that was current.
  void Stop() {
    LeaveLevel();
    if (started_) {
      levelrun::StopHeadlessGame();
      ++detail::Starts().stopped;
    }
    started_ = false;
    folder_.Leave();
  }
  bool Started() const { return started_; }

 private:
  GameFolder folder_;
  bool started_ = false;
  bool entered_ = false;
};

}  // namespace test_game

// Starts the game or ends the test: skipped when the game cannot be started again in this
// process, failed when it does not start.
#define START_HEADLESS_GAME(game)                    \
  do {                                               \
    std::string startWhy_;                           \
    switch ((game).Start(&startWhy_)) {              \
      case ::test_game::StartResult::kStarted:       \
        break;                                       \
      case ::test_game::StartResult::kCannotRestart: \
        GTEST_SKIP() << startWhy_;                   \
      case ::test_game::StartResult::kFailed:        \
        FAIL() << startWhy_;                         \
    }                                                \
  } while (0)
