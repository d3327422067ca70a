// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include <strings.h>

#include <cstdio>

#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/os/msgbox.h"
#include "platform/os/window.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "ui/shell_fonts.h"
#include "world/human_player.h"
#include "world/play_level.h"

ShellScreenManager* gShellScreenManager = nullptr;
void UpdateSoundSliders(float, float, float) {}

// There are no front-end screens yet. A level named on the command line ("demo.lfl", or
// "grids\demo.lfl" with its folder) is played once and the program ends. Otherwise, with a
// display the window stays up until it is closed; without one the program ends at once.
int RunShell(void*, int, int, const char* levelFileName) {
  if (levelFileName && *levelFileName) {
    const char* name = levelFileName;
    if (strncasecmp(name, "grids\\", 6) == 0 || strncasecmp(name, "grids/", 6) == 0) name += 6;
    SetCurrentLevel(name);
    // The single player takes the local player's place, as the front end's single-player
    // start does, so the level seats, updates and at its end takes back that player's tank.
    if (gLocalPlayer) gLocalPlayer->Occupy(0, gPlayerName, nullptr);
    // The front end's fonts live from shell start to shell end; the level's resolution font
    // is one of them.
    CreateShellFonts();
    const int played = PlayLevel();
    FreeShellFonts();
    if (played) return 0;
    // No debrief screen yet to show why the level could not start: the user is told here,
    // and the program ends as failed.
    const char* why = GetLevelEndMessage()[0] ? GetLevelEndMessage() : "The level could not be started.";
    os::MessageBox(nullptr, why, "Sarnhold", os::MB_OK | os::MB_ICONERROR);
    return 1;
  }
  std::fputs("sarnhold: the front end is not built yet\n", stderr);
  if (os::IsHeadless()) return 0;
  os::Msg msg;
  while (os::GetMessage(&msg, nullptr, 0, 0)) {
    os::TranslateMessage(&msg);
    os::DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

#include "shell/ingame_menus.h"
#include "shell/loading_screen.h"
#include "shell/shell_input.h"
#include "shell/shell_state.h"

int gShellControllerState = 0;
char gPendingSaveName[kPendingSaveNameSize] = "";
int32_t gTankChoice[8] = {};
int32_t gExtraUnitFlag = 0;
void ResetPlayerChoices() {}

// No in-game menus yet: none is ever open.
int32_t gInGameMenuState = 0;
void PopInGameMenus() { gInGameMenuState = 0; }
void CloseAllInGameMenus() { gInGameMenuState = 0; }
void OpenPauseMenu() {}
void ActivatePauseMenu() {}
void UpdateInGameMenu() {}

void BeginLoadingScreen(int) {}
void StepLoadingScreen(const char*, const char*) {}
void EndLoadingScreen() {}

void RouteShellInput(void*, uint32_t, uintptr_t, intptr_t, uint32_t, int, int) {}

#include <vector>

#include "shell/key_binding.h"

// Until the key-binding list exists the captured keys are kept here (tests read them).
std::vector<int> gPlaceholderShellKeys;
int ForwardKeyToShell(int scanCode) {
  gPlaceholderShellKeys.push_back(scanCode);
  return 0;
}

#include "shell/ingame_menus.h"
#include "shell/shell_input.h"

// Until the shell's screens and the in-game menus exist the Escape hand-overs are counted
// here (tests read them).
int gPlaceholderShellEscapes = 0;
int HandleShellEscape(int, int, int) {
  ++gPlaceholderShellEscapes;
  return 1;
}
int gPlaceholderMenuSuspends = 0;
int SuspendInGameMenu(int, int, int) {
  ++gPlaceholderMenuSuspends;
  return 5;
}
