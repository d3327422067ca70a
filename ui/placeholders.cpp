// Stand-ins for the UI operations that start-up and shutdown call before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include <cstdint>

#include "ui/headsup.h"
#include "ui/hud_layout.h"
#include "ui/hud_panels.h"
#include "ui/nav_points.h"

namespace {
int gHudDisplay = 0;
}  // namespace

void SetHudDisplay(int level) { gHudDisplay = (level < 0 || level > 2) ? 0 : level; }
int GetHudDisplay() { return gHudDisplay; }
void CycleHudDisplay() {
  gHudDisplay = gHudDisplay ? 0 : 1;
  RestoreFullViewport();
}
int32_t gOverheadMapLarge = 0;
void ResizeOverheadMapPanel() {}

namespace {
int gHudCameraMode = 0;
}  // namespace

void SetHudCameraMode(int mode) { gHudCameraMode = mode; }
int GetHudCameraMode() { return gHudCameraMode; }
void RestoreFullViewport() {}

void InitHeadsup(int row) {
  InitNavPoints();
  SetHudRow(row);
}
void FreeHeadsup() {
  FreeNavPoints();
  SetHudRow(kHudNoRow);
}
void CreateHudPanels() {}
void FreeHudPanels() {}
void DrawHeadsup() {}
