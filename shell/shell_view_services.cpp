/*
 * Forwards the view-service calls to the global front-end functions of the same names, through one
 * shared object that InstallShellViewServices registers.
 */
#include "shell/shell_view_services.h"

#include "shell/ingame_menus.h"
#include "ui/headsup.h"
#include "ui/hud_flashes.h"
#include "ui/status_line.h"

void ShellViewServices::ShowStatusMessage(int seconds, const char* text) { ::ShowStatusMessage(seconds, "%s", text); }
// Without the leading :: this method would call itself without end.
void ShellViewServices::PopInGameMenus() { ::PopInGameMenus(); }
void ShellViewServices::DisablePauseButtons() { ::DisablePauseButtons(); }
void ShellViewServices::FlashPowerUpIcon(int kind) { ::FlashPowerUpIcon(kind); }
void ShellViewServices::FlashMissionBoundary(int frames) { ::FlashMissionBoundary(frames); }

void InstallShellViewServices() {
  // Static, so the registered address stays valid after this function returns.
  static ShellViewServices services;
  SetViewServices(&services);
}
