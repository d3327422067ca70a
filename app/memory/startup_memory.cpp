/*
 * Chooses the memory level and tries to lock an arena to suit the physical memory, leaving level 1
 * in place when gNoArenaFlag ends the work early.
 */
#include "app/memory/startup_memory.h"

#include <cstdint>

#include "app/core/app_globals.h"
#include "app/core/startup_log.h"
#include "app/memory/memory.h"
#include "platform/os/system.h"
#include "platform/ramlock/ramlock.h"

namespace {
constexpr uint64_t kMegabyte = 1048576;
}  // namespace

void SetUpMemoryArena() {
  StartupStep("PhysicalMemoryBytes");
  const uint64_t physical = os::PhysicalMemoryBytes();
  gMemoryLevel = 1;
  if (gNoArenaFlag) return;
  StartupStep("RamLockProbe");
  RamLockProbe();
  if (physical < 20 * kMegabyte) return;
  // A 32 MB machine stops here at level 1 whether or not the lock succeeds.
  if (physical < 60 * kMegabyte) {
    StartupStep("MemLockArena", "10MB");
    MemLockArena(10 * kMegabyte);
    return;
  }
  gMemoryLevel = 2;
  StartupStep("MemLockArena", "10MB");
  if (!MemLockArena(10 * kMegabyte)) {
    gMemoryLevel = 1;
    StartupStep("MemLockArena", "6MB");
    MemLockArena(6 * kMegabyte);
  }
}
