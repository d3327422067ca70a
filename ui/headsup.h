#pragma once
// The head-up display during play.

#include <cstdint>

// Sets the HUD display level (0 to 2; larger values become 0) and restores the full viewport.
void SetHudDisplay(int level);
int GetHudDisplay();

// The HUD display mode of the camera: 0 normal, 2 no HUD and no status line.
void SetHudCameraMode(int mode);
int GetHudCameraMode();
// The bottom panel height back to 0: the 3D viewport covers the whole screen again.
void RestoreFullViewport();

// Toggles the HUD display level between 0 (off) and 1 and restores the full viewport.
void CycleHudDisplay();
// The overhead map's size flag (1 large); after the caller toggles it the HUD switches maps
// and rebuilds the map's backdrop.
extern int32_t gOverheadMapLarge;
void ResizeOverheadMapPanel();

// Shows the mission-boundary picture over the map for that many frames (the tank outside the
// mission area).
void FlashMissionBoundary(const int& frames);
