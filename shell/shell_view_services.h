#pragma once
// The front end's and the HUD's answers to what the human players and their tanks need of the
// local player's view (world/view_services.h): the status line, the in-game menus and the HUD's
// flashes; the rest are the neutral answers.

#include "world/view_services.h"

class ShellViewServices : public ViewServices {
 public:
  void ShowStatusMessage(int seconds, const char* text) override;
  void PopInGameMenus() override;
  void DisablePauseButtons() override;
  void FlashPowerUpIcon(int kind) override;
  void FlashMissionBoundary(int frames) override;
};

// Installs them; the game does so at start-up.
void InstallShellViewServices();
