// The arena and memory level that start-up chooses from the physical memory. The arena is
// made once per process, so each case runs in a child with the fake locking device.

#include "app/memory/startup_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/startup_log.h"
#include "app/memory/memory.h"
#include "platform/os/msgbox.h"
#include "platform/os/system.h"
#include "platform/ramlock/ramlock.h"
#include "tests/game/startup_fixture.h"

namespace {

constexpr uint64_t kMB = 1048576;

struct Case {
  const char* name;
  int noArena;
  uint64_t physical;
  bool devicePresent;
  std::vector<std::string> steps;
  int level;
  bool arena;
};

// 0 when the case holds.
int RunCase(const Case& c) {
  // Static, so the pointer handed to SetDevice stays valid until the child process exits.
  static ramlock::FakeDevice device;
  device.present = c.devicePresent;
  ramlock::SetDevice(&device);
  os::SetMessageBoxAnswer(os::IDOK);
  os::SetPhysicalMemoryOverride(c.physical);
  gNoArenaFlag = c.noArena;
  ClearStartupSteps();
  SetUpMemoryArena();
  // Each mismatch has its own exit code and the first one found wins: 3 for the logged steps, 4
  // for the level, 5 for the arena.
  if (!startup_test::SameSteps(StartupSteps(), c.steps)) return 3;
  if (gMemoryLevel != c.level) return 4;
  if (MemGetStats().hasArena != c.arena) return 5;
  return 0;
}

const std::vector<Case>& Cases() {
  // One byte short of 20 MB the lock is probed but no arena is tried. With 64 MB and no device, 10
  // MB and then 6 MB fail to lock, and the level drops to 1 although that much memory would
  // otherwise give 2.
  static const std::vector<Case> cases = {
      {"no arena asked", 1, 200 * kMB, true, {"PhysicalMemoryBytes"}, 1, false},
      {"below 20 MB", 0, 20 * kMB - 1, true, {"PhysicalMemoryBytes", "RamLockProbe"}, 1, false},
      {"20 MB", 0, 20 * kMB, true, {"PhysicalMemoryBytes", "RamLockProbe", "MemLockArena:10MB"}, 1, true},
      {"below 60 MB", 0, 60 * kMB - 1, true, {"PhysicalMemoryBytes", "RamLockProbe", "MemLockArena:10MB"}, 1, true},
      {"60 MB", 0, 60 * kMB, true, {"PhysicalMemoryBytes", "RamLockProbe", "MemLockArena:10MB"}, 2, true},
      {"60 MB, nothing locks", 0, 64 * kMB, false, {"PhysicalMemoryBytes", "RamLockProbe", "MemLockArena:10MB", "MemLockArena:6MB"}, 1, false},
  };
  return cases;
}

}  // namespace

TEST(StartupMemory, ArenaAndLevelFollowThePhysicalMemory) {
  // The threadsafe style starts the test program afresh for each child, so no case inherits an
  // arena made by another.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(std::exit(RunCase(c)), ::testing::ExitedWithCode(0), "");
  }
}
