// The HUD's display level (kept in the player profile) and its camera mode.

#include "app/display/display.h"
#include "render/backend.h"
#include "ui/front_end_services.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"

namespace {
int gHudDisplay = 1;
int gHudCameraMode = 0;

// Stores the level and gives the 3D view the whole screen; with the HUD switched off the last
// HUD image is cleared away.
void ApplyHudDisplay(int level) {
  gHudDisplay = (level < 0 || level > 2) ? 0 : level;
  FrontEnd().StoreHudDisplay(gHudDisplay);
  RestoreFullViewport();
  if (g3DDisplayOpen && gHudDisplay == 0) SwapAndClear();
}
}  // namespace

void SetHudDisplay(int level) { ApplyHudDisplay(level); }
int GetHudDisplay() { return gHudDisplay; }
void CycleHudDisplay() {
  ApplyHudDisplay((gHudDisplay + 1) % 2);
  // A mission-boundary picture on show goes with the old display.
  gMissionBoundaryFrames = 0;
}

void SetHudCameraMode(int mode) { gHudCameraMode = mode; }
int GetHudCameraMode() { return gHudCameraMode; }
void RestoreFullViewport() { SetBottomPanelHeight(0); }
