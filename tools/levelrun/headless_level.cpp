#include "tools/levelrun/headless_level.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/core/app_globals.h"
#include "app/sound/cd_player.h"
#include "app/sound/sound_manager.h"
#include "app/display/display.h"
#include "app/core/detail_settings.h"
#include "app/display/display_modes.h"
#include "game/exit_cleanup.h"
#include "game/gamemain.h"
#include "app/input/input.h"
#include "app/core/window_proc.h"
#include "app/core/game_clock.h"
#include "game/frame_tick.h"
#include "game/init_game.h"
#include "game/play_level.h"
#include "render/backend.h"
#include "app/files/cln_archive.h"
#include "script/debrief.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "shell/profile.h"
#include "shell/shell_state.h"
#include "tools/levelrun/stand_in_units.h"
#include "ui/headsup.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/sim_ticks.h"
#include "world/world_hash.h"

namespace levelrun {

std::string GameFolder() {
  if (const char* dir = std::getenv("SARNHOLD_GAME_DIR")) return dir;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "game";
  exe[n] = '\0';
  std::string path = exe;
  path = path.substr(0, path.rfind('/'));  // the program's folder
  return path.substr(0, path.rfind('/')) + "/game";
}

bool StartLevelInGameFolder(const char* levelName) {
  const std::string folder = GameFolder();
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "levelrun: no game folder at %s\n", folder.c_str());
    return false;
  }
  return StartHeadlessGame() && EnterHeadlessLevel(levelName, nullptr);
}

bool StartHeadlessGame() {
  if (!fs::Exists("xgame.cln") || !fs::Exists("grids")) {
    std::fprintf(stderr, "levelrun: no game data in the current folder\n");
    return false;
  }
  os::UseVirtualClock(true);
  // The start-up of the game program, without its command line, shell and front end.
  if (!CreateMainWindow() || !Init3D() || !InitDirectDraw() || !InitDirectInput(GetMainWindow(), gAppInstance)) {
    std::fprintf(stderr, "levelrun: the window, the 3D device, the display or the input did not start\n");
    return false;
  }
  OpenClnArchives();
  const ResolutionMode& mode = CurrentResolution();
  SetVideoMode(mode.width, mode.height, 8);
  // The moving stand-ins first: the game's start-up keeps the makers a type already has.
  RegisterStandInUnits();
  InitGame();
  gAppActive = 1;
  if (gLocalPlayer) gLocalPlayer->Occupy(0, "levelrun", nullptr);
  return true;
}

bool EnterHeadlessLevel(const char* levelName, const char* saveName) {
  SetCurrentLevel(levelName);
  std::snprintf(gPendingSaveName, sizeof gPendingSaveName, "%s", saveName ? saveName : "");
  if (EnterLevel()) return true;
  std::fprintf(stderr, "levelrun: the level did not start: %s\n", GetLevelEndMessage());
  LeaveLevel();
  return false;
}

void RunFrameTo(int32_t tick) {
  // The clock to where the frame's target is the tick: every tick before it runs now.
  const uint32_t next = uint32_t(tick) * kTickMs;
  const uint32_t now = GameClockMs();
  if (now < next) os::AdvanceVirtualClock(next - now);
  DoFrame();
}

void RunFrame() { RunFrameTo(gGameTick + 1); }

uint64_t WorldStateHash() { return HashSavedWorldState(); }

void LeaveHeadlessLevel() {
  LeaveLevel();
  // The front end frees the debrief table once its debrief screen is done with it, so that
  // the next level starts without the last mission's texts.
  FreeDebriefTexts();
}

void StopHeadlessGame() {
  // The player's profile is read at the start and never written by a headless run.
  FreePlayerProfile();
  ShutdownGame();
  // What the process exit would close: the archives, the pools, the grid; then the window, so
  // that a new start in this process begins from nothing.
  ExitCleanup();
  CloseClnArchives();
  DestroyMainWindow();
  gAppActive = 0;
  // The settings a profile applied, back to the program's start: a later start in a folder
  // without a profile must not play with this one's.
  ResetDetailSettings();
  SetHudDisplay(1);
  gDifficulty = 1;
}

}  // namespace levelrun
