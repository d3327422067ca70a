/*
 * Runs the program from first set-up to process exit status. GameMain works through the start-up
 * steps in order, gives control to RunShell until the front end ends, then calls ShutdownGame. A
 * step that fails on the way returns 0 at once and bypasses ShutdownGame. Many steps are named
 * through StartupStep just before they run, so the last name given points at the step that
 * stopped. Device and profile state is kept in globals, which the helpers here set and the
 * shutdown reads.
 */
#include "game/gamemain.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "app/core/app_globals.h"
#include "app/core/command_line.h"
#include "app/core/lookup_tables.h"
#include "app/core/startup_log.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "game/exit_cleanup.h"
#include "app/files/cln_archive.h"
#include "app/files/string_table.h"
#include "game/init_game.h"
#include "app/input/iforce.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "app/memory/startup_memory.h"
#include "app/sound/cd_player.h"
#include "app/sound/sound_manager.h"
#include "game/play_level.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/msgbox.h"
#include "platform/os/system.h"
#include "render/backend.h"
#include "render/effect_batches.h"
#include "render/point_lights.h"
#include "render/render_pools.h"
#include "render/terrain_load.h"
#include "render/terrain_mesh.h"
#include "script/debrief.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "world/sight.h"
#include "render/soft_font.h"
#include "units/path_planner.h"
#include "units/reciprocal_table.h"
#include "world/attribs.h"
#include "world/collision_tests.h"
#include "world/player.h"

namespace {

constexpr int kMouseMissingExitCode = static_cast<int>(0xF000000Du);
constexpr int kStickReadAttempts = 102;
constexpr uint32_t kStickRetryDelayMs = 50;

// Returns 0 so that GameMain can pass the result straight on as its own failure value.
int StartupFailed(const char* what) {
  std::fprintf(stderr, "sarnhold: start-up stopped: %s\n", what);
  std::fflush(stderr);
  return 0;
}

// A removed current folder still answers stat, but with no links left.
bool CurrentFolderExists() {
  struct stat st {};
  return ::stat(".", &st) == 0 && st.st_nlink > 0;
}

// Tells GameMain how to go on: kAllMade leads to the mouse check, kSkipToCommandLine passes over
// it, and kFail ends start-up.
enum class FoldersResult { kAllMade,
                           kSkipToCommandLine,
                           kFail };

// The settings folders; one that exists already is no error. Only a missing parent path is
// reported, as the user can do something about it.
FoldersResult CreateSettingsFolders() {
  struct Folder {
    const char* path;
    const char* caption;  // the captions are the program's own words
  };
  static const Folder kFolders[] = {
      {"settings", "settings"},
      {"settings\\saves", "setttings\\saves"},
      {"settings\\scrshts", "setttings\\scrshts"},
  };
  for (size_t i = 0; i < sizeof kFolders / sizeof kFolders[0]; ++i) {
    StartupStep("MakeDir", kFolders[i].path);
    int err = 0;
    // Anything but ENOENT lets the loop go on: EEXIST silently, other errors, such as a refused
    // permission, with a debug line only.
    if (fs::MakeDir(kFolders[i].path, &err) || err != ENOENT) {
      if (err != 0 && err != EEXIST) DebugPrintf("mkdir %s: error %d\n", kFolders[i].path, err);
      continue;
    }
    os::MessageBox(nullptr, "couldn't create directory", kFolders[i].caption, os::MB_OK);
    // Of the three folders, a missing parent at index 2 ends start-up. At index 0 or 1 the
    // remaining folders are not tried and start-up continues.
    if (i + 1 == sizeof kFolders / sizeof kFolders[0]) return FoldersResult::kFail;
    return FoldersResult::kSkipToCommandLine;
  }
  return FoldersResult::kAllMade;
}

void CheckMouse() {
  StartupStep("MousePresent");
  if (os::MousePresent()) return;
  os::MessageBox(nullptr,
                 "A mouse is required to run Mordwick.  The mouse can be installed in the "
                 "control panel under Add New Hardware.",
                 "Mordwick - No mouse detected", os::MB_OK | os::MB_ICONERROR);
  FatalExit(kMouseMissingExitCode, "no mouse");
}

// Leaves gIForceLoaded at 1 only when both the library and the stick were found, because
// ShutdownGame relies on that flag to close the stick and unload the library. When the stick is
// missing, the library is unloaded here instead.
void ProbeIForceStick() {
  if (!gIForceFlag) return;
  DebugPrintf("checking for I-FORCE joystick...\n");
  StartupStep("LoadIForceDll");
  if (!LoadIForceDll()) {
    DebugPrintf("iforce.dll not found!\n");
    return;
  }
  DebugPrintf("loaded iforce.dll successfully...\n");
  StartupStep("DetectIForceStick");
  if (!DetectIForceStick()) {
    StartupStep("UnloadIForceDll");
    UnloadIForceDll();
    gIForceLoaded = 0;
    DebugPrintf("I-FORCE joystick was not detected!\n");
    return;
  }
  gIForceLoaded = 1;
  DebugPrintf("I-FORCE joystick detected!\n");
  int32_t status[4] = {0, 0, 0, 0};
  // The first read comes without a wait, so 102 failed attempts sleep 101 times, about 5 seconds
  // in all. If none succeeds, gIForceStickPos keeps its earlier values and start-up goes on.
  for (int attempt = 0; attempt < kStickReadAttempts; ++attempt) {
    if (attempt > 0) os::SleepMs(kStickRetryDelayMs);
    if (IForceGetStickPosition(status)) {
      gIForceStickPos[0] = status[0];
      gIForceStickPos[1] = status[1];
      break;
    }
  }
}

void ApplyProfileVolumes() {
  if (!gPlayerProfile) return;
  StartupStep("SetCDVolume");
  SetCDVolume(gPlayerProfile->cdVolume);
  if (gCDPlayer) gCDPlayer->m_volume = gPlayerProfile->cdVolume;
  // Replaced before the mask below, which would turn -1 into 0xFFFF. The new value is written into
  // the profile itself, so later readers see it too.
  if (gPlayerProfile->waveVolume == -1) gPlayerProfile->waveVolume = 0x7F7F;
  StartupStep("SetWaveVolume");
  SetWaveVolume(static_cast<uint16_t>(gPlayerProfile->waveVolume & 0xFFFF));
}

void DestroyPlayerRecords() {
  StartupStep("DestroyPlayerRecords");
  // The loop variable is a reference to the slot, so the null is stored in the array and no stale
  // pointer remains. Empty slots need no test, as deleting null does nothing.
  for (Player*& player : gPlayerArray) {
    delete player;
    player = nullptr;
  }
}

}  // namespace

// Expects a completed start-up, since GameMain calls it only after RunShell returns. The profile
// goes first, while the sound, display and tables are still there.
void ShutdownGame() {
  StartupStep("SaveAndFreePlayerProfile");
  SaveAndFreePlayerProfile();
  StartupStep("Shutdown3D");
  Shutdown3D();
  StartupStep("DestroyCDPlayer");
  DestroyCDPlayer();
  StartupStep("UnloadSoundGroup", "0");
  UnloadSoundGroup(0);
  StartupStep("DestroySoundManager");
  DestroySoundManager();
  DestroyPlayerRecords();
  StartupStep("FreeStartupTables");
  FreeStartupTables();
  StartupStep("FreeTerrainMeshPools");
  FreeTerrainMeshPools();
  StartupStep("FreeRenderPools");
  FreeRenderPools();
  StartupStep("FreeRasterTerrainBuffers");
  FreeRasterTerrainBuffers();
  StartupStep("FreeLightPool");
  FreeLightPool();
  StartupStep("FreeEffectBatches");
  FreeEffectBatches();
  StartupStep("FreeSoftFont");
  FreeSoftFont();
  StartupStep("FreeDebriefTexts");
  FreeDebriefTexts();
  StartupStep("FreeAttribs");
  FreeAttribs();
  StartupStep("DeleteStringTable");
  delete gStringTable;
  gStringTable = nullptr;
  StartupStep("FreeCollisionTests");
  FreeCollisionTests();
  StartupStep("DestroySight");
  DestroySight();
  // Set only by a successful probe. Clearing it after the unload keeps a later call from closing
  // the stick again.
  if (gIForceLoaded) {
    StartupStep("IForceCloseStick");
    IForceCloseStick();
    StartupStep("UnloadIForceDll");
    UnloadIForceDll();
    gIForceLoaded = 0;
  }
  CloseHookDisplayAndInput();
  StartupStep("Shutdown3D");
  Shutdown3D();
  StartupStep("FreeErrorFileName");
  SetErrorFileName(nullptr);
}

int GameMain(void* instance, int argc, char** argv) {
  gAppInstance = instance;

  StartupStep("ClearGameState");
  gGameState = 0;
  StartupStep("SetInputMode", "0");
  SetInputMode(0);
  StartupStep("RegisterExitCleanup");
  // Registered ahead of the first step that can return early, because those returns do not pass
  // through ShutdownGame.
  RegisterExitCleanup();
  StartupStep("InstallMessageHook");
  InstallMessageHook();

  // A folder without the game's data gets nothing written into it: the user is told and the
  // settings folders are not made. (A folder that is gone takes the folder box below.)
  if (CurrentFolderExists()) RequireStringFiles();

  switch (CreateSettingsFolders()) {
    case FoldersResult::kAllMade:
      CheckMouse();
      break;
    case FoldersResult::kSkipToCommandLine:
      break;
    case FoldersResult::kFail:
      return StartupFailed("the folder settings\\scrshts could not be created");
  }

  StartupStep("ParseCommandLine");
  ParseCommandLine(argc, argv);

  SetUpMemoryArena();

  StartupStep("SetErrorFileName");
  SetErrorFileName("Settings\\ERRORFILE.TXT");

  StartupStep("CreateMainWindow");
  // Must come before the display and input steps: the message boxes below use this window as their
  // owner, and InitDirectInput is given it.
  CreateMainWindow();

  StartupStep("Init3D");
  if (!Init3D()) {
    os::MessageBox(GetMainWindow(), Init3DFailureText(), "Error", os::MB_OK);
    return StartupFailed("the 3D back-end could not be started");
  }

  StartupStep("InitDirectDraw");
  if (!InitDirectDraw()) return StartupFailed("the display could not be started");

  StartupStep("IsWin95Family");
  // Only a notice: once the box is closed, start-up continues on the other systems as well.
  if (!os::IsWin95Family()) {
    os::MessageBox(GetMainWindow(), "Sarnhold is only designed for Win95. Not NT.", "Error",
                   os::MB_OK);
  }

  StartupStep("InitDirectInput");
  if (!InitDirectInput(GetMainWindow(), gAppInstance)) {
    return StartupFailed("the keyboard and mouse could not be started");
  }

  StartupStep("AllocatePathPools");
  AllocatePathPools(1000, 2000);
  StartupStep("PathPlanner::Reset");
  gPathPlanner.Reset();
  StartupStep("OpenClnArchives");
  OpenClnArchives();

  ProbeIForceStick();

  StartupStep("InitReciprocalTable");
  InitReciprocalTable();

  StartupStep("SetVideoMode");
  SetVideoMode(CurrentResolution().width, CurrentResolution().height, 8);

  StartupStep("InitGame");
  InitGame();

  // Has to follow InitGame, which loads the profile and creates the CD player and the sound
  // manager that these volumes apply to.
  ApplyProfileVolumes();

  // The floating-point unit needs no precision change here: SSE arithmetic on float already
  // rounds every result to 24 bits, to nearest, with the exceptions masked.

  StartupStep("RunShell");
  const int shellResult = RunShell(gAppInstance, 0, 0, gLevelFileName);

  ShutdownGame();
  // The sense is reversed here: a shell result of 0 becomes 1, and ExitStatusOf turns that into
  // exit status 0. A shell result of 5 becomes 0, and so exit status 1.
  return shellResult == 0 ? 1 : 0;
}

int WinMain(int argc, char** argv) { return GameMain(nullptr, argc, argv); }

// Any result other than 1 counts as a failure, not just 0.
int ExitStatusOf(int gameMainResult) { return gameMainResult == 1 ? 0 : 1; }
