/*
 * Shuts down threads, display, input, pools and archives in one fixed order at process exit. Each
 * StartupStep call names the step about to run, so the last name tells where an exit stopped.
 * RegisterExitCleanup hooks the whole sequence to atexit.
 */
#include "game/exit_cleanup.h"

#include <cstdlib>

#include "app/core/startup_log.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/files/cln_archive.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "app/memory/node_pool.h"
#include "app/sound/cd_player.h"
#include "platform/os/fatal.h"
#include "render/backend.h"
#include "units/order_pool.h"
#include "units/path_planner.h"
#include "world/world_grid.h"

void CloseHookDisplayAndInput() {
  StartupStep("RemoveMessageHook");
  RemoveMessageHook();
  StartupStep("ShutdownDirectDraw");
  ShutdownDirectDraw();
  StartupStep("ShutdownDirectInput");
  ShutdownDirectInput();
}

void ExitCleanup() {
  // Threads first (the sound output's): nothing may mix while the rest is freed.
  os::RunThreadStopSteps();
  // The device is released only while the display is open, and ahead of Shutdown3D.
  if (g3DDisplayOpen) {
    StartupStep("Release3DDevice");
    Release3DDevice();
  }
  StartupStep("Shutdown3D");
  Shutdown3D();
  CloseHookDisplayAndInput();
  StartupStep("FreeOrderPool");
  FreeOrderPool();
  StartupStep("PathPlanner::Reset");
  gPathPlanner.Reset();
  StartupStep("Path::ReleaseChunks");
  gPathPlanner.ScratchPath().ReleaseChunks();
  StartupStep("FreePathPools");
  FreePathPools();
  StartupStep("PurgeNodePools");
  PurgeNodePools();
  StartupStep("FreeClnArchives");
  FreeClnArchives();
  StartupStep("DestroyCDPlayer");
  DestroyCDPlayer();
  StartupStep("WorldGrid::Clear");
  WorldGrid::Clear();
  StartupStep("MemReleaseArena");
  // The arena goes last, after the steps that still release or clear their own data.
  MemReleaseArena();
}

void RegisterExitCleanup() {
  // atexit runs a function once per registration, so a second one would repeat the clean-up.
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(ExitCleanup);
}
