// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "shell/screen_manager.h"

// The sound panel comes with the sound options screen.
void UpdateSoundSliders(float, float, float) {}

#include "shell/ingame_menus.h"
#include "shell/shell_input.h"
#include "shell/shell_state.h"

// No in-game menus yet: none is ever open.
int32_t gInGameMenuState = 0;
void PopInGameMenus() { gInGameMenuState = 0; }
void CloseAllInGameMenus() { gInGameMenuState = 0; }
void OpenPauseMenu() {}
void ActivatePauseMenu() {}
void UpdateInGameMenu() {}

#include "shell/shell_screens.h"

// Until the multiplayer set-up screens exist a level has no network type and nothing of the
// set-up is refreshed.
void UpdateLevelFileType() {}
void ForceUnready() {}
void RefreshMpSetupScreen() {}
void RefreshMpSetupLevelList(int) {}
// Until the videos exist no campaign video file is found.
int PlayCampaignVideo(const char*, int) { return 0; }

// Until the in-game menus exist their suspensions are counted here (tests read them).
int gPlaceholderMenuSuspends = 0;
int SuspendInGameMenu(int, int, int) {
  ++gPlaceholderMenuSuspends;
  return 5;
}
