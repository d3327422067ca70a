// The screen table: the enter, idle and leave routines of the 38 screens, with the trivial
// screens' steps (start-up, quit) and the run-level screen.

#include <strings.h>

#include "app/app_globals.h"
#include "app/cd_player.h"
#include "platform/os/msgbox.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "ui/event_manager.h"
#include "ui/shell_fonts.h"
#include "world/human_player.h"
#include "world/play_level.h"

namespace {

// Start-up, leave: the shell's palette and widgets, unless the program is quitting, going to
// a logo or running a level named on the command line.
int StartupLeave(ShellScreenManager* m) {
  const int target = gShellController ? gShellController->targetScreen : -1;
  if (target == 4 || target == 82 || target == 85 || gCommandLineLevel) return 1;
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  m->BuildShellWidgets();
  return 1;
}

int QuitEnter(ShellScreenManager* m) {
  m->TeardownShellWidgets();
  gShellQuit = 1;
  RemoveCdFade();
  if (gPlayerProfile) {
    SetCDVolume(gPlayerProfile->cdVolume);
    SetWaveVolume(static_cast<uint16_t>(gPlayerProfile->waveVolume & 0xFFFF));
  }
  return 1;
}

// Plays the level once. Until the level lists and the debrief exist, a level named on the
// command line is the only one the shell starts: the program ends after it, as failed (the
// user told why) when it could not start.
int RunLevelFromShell(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(RunLevelFromShell);
  const char* name = gLevelFileName;
  if (strncasecmp(name, "grids\\", 6) == 0 || strncasecmp(name, "grids/", 6) == 0) name += 6;
  SetCurrentLevel(name);
  // The single player takes the local player's place, so the level seats, updates and at its
  // end takes back that player's tank.
  if (gLocalPlayer) gLocalPlayer->Occupy(0, gPlayerName, nullptr);
  if (!PlayLevel()) {
    const char* why = GetLevelEndMessage()[0] ? GetLevelEndMessage() : "The level could not be started.";
    os::MessageBox(nullptr, why, "Sarnhold", os::MB_OK | os::MB_ICONERROR);
    gShellExitStatus = 1;
  }
  if (gCommandLineLevel) {
    gShellQuit = 1;
  } else {
    if (gShellScreenManager) gShellScreenManager->BuildShellWidgets();
    GoToScreen(7);
  }
  return 1;
}

int RunLevelEnter(ShellScreenManager*) {
  RemoveCdFade();
  if (gEventManager) gEventManager->AddIdleFunction(RunLevelFromShell, 0);
  return 1;
}

struct TableEntry {
  int code;
  ScreenStepRoutine routine;
};
// The routines this front end has; every other entry is ReturnTrue.
const TableEntry kRoutines[] = {
    {0, RegisterShellController}, {2, StartupLeave},       {3, QuitEnter},          {6, MainMenuEnter},      {54, RunLevelEnter},
    {72, TitleScreenEnter},  {74, TitleScreenLeave},  {84, MakerLogoEnter},    {86, LogoVideoLeave},
    {87, IntroVideoEnter},   {89, IntroVideoLeave},
};

struct TableBuilder {
  TableBuilder() {
    for (ScreenStepRoutine& r : gScreenTable) r = ReturnTrue;
    for (const TableEntry& e : kRoutines) gScreenTable[e.code] = e.routine;
  }
};

}  // namespace

ScreenStepRoutine gScreenTable[kScreenCodes];
static const TableBuilder gTableBuilder;
