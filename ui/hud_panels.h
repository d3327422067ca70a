#pragma once
// The head-up display's art and its translucent panels during a level.

// Loads the HUD art of the resolution row's folders and lays the HUD out.
void InitHeadsup(int resolutionRow);
void FreeHeadsup();
// The translucent HUD backdrops.
void CreateHudPanels();
void FreeHudPanels();
// Draws the HUD when its display level is not 0 and the camera shows it.
void DrawHeadsup();
