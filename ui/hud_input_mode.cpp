/*
 * Turns a change of input mode into calls on the status line, the viewport and the screen swap,
 * through one object registered with SetInputModeServices.
 */
#include "ui/hud_input_mode.h"

#include "app/display/display.h"
#include "render/backend.h"
#include "ui/headsup.h"
#include "ui/status_line.h"

void HudInputModeServices::InputModeChanging(int from, int to) {
  if (from == kInputModeDestroyed) HideStatusMessage();
  if (to == kInputModeGame) {
    RestoreFullViewport();
  } else if (to == kInputModeDestroyed || to == kInputModeMissionOver) {
    SetBottomPanelHeight(0);
  }
  // The range test relies on the numeric order of the mode constants.
  if (g3DDisplayOpen && to >= kInputModeGame && to <= kInputModeMissionOver &&
      !(to == kInputModeGame && GetHudDisplay() != 0)) {
    SwapAndClear();
  }
}

void InstallHudInputModeServices() {
  // Static, because the registered pointer must outlive this call.
  static HudInputModeServices services;
  SetInputModeServices(&services);
}
