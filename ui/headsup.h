#pragma once
// The head-up display during play.

// Sets the HUD display level (0 to 2; larger values become 0) and restores the full viewport.
void SetHudDisplay(int level);
int GetHudDisplay();
