// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "shell/screen_manager.h"

// The sound panel comes with the sound options screen.
void UpdateSoundSliders(float, float, float) {}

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

#include <vector>

#include "shell/key_binding.h"

// Until the key-binding list exists the captured keys are kept here (tests read them).
std::vector<int> gPlaceholderShellKeys;
int ForwardKeyToShell(int scanCode) {
  gPlaceholderShellKeys.push_back(scanCode);
  return 0;
}

// Until the in-game menus exist their suspensions are counted here (tests read them).
int gPlaceholderMenuSuspends = 0;
int SuspendInGameMenu(int, int, int) {
  ++gPlaceholderMenuSuspends;
  return 5;
}
