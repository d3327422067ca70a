// Stand-ins for the UI operations that start-up and shutdown call before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include <cstdint>

#include "ui/headsup.h"
#include "ui/hud_flashes.h"
#include "ui/hud_layout.h"
#include "ui/hud_panels.h"
#include "ui/nav_points.h"

int32_t gOverheadMapLarge = 0;
void ResizeOverheadMapPanel() {}

void InitHeadsup(int row) {
  InitNavPoints();
  SetHudRow(row);
  InitPowerUpFlashes();
}
void FreeHeadsup() {
  FreeNavPoints();
  SetHudRow(kHudNoRow);
}
void CreateHudPanels() {}
void FreeHudPanels() {}
void DrawHeadsup() {}
