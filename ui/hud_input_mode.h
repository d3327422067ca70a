#pragma once
// What the HUD shows when the input mode changes: the destroyed tank's status line goes, play
// gets the full viewport back, a destroyed tank or a mission's end loses the bottom panel,
// and a 3D frame without the HUD over it is swapped and cleared.

#include "app/input/input.h"

class HudInputModeServices : public InputModeServices {
 public:
  void InputModeChanging(int from, int to) override;
};

// Installs them (SetInputModeServices).
void InstallHudInputModeServices();
