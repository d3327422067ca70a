#pragma once
// What a change of the resolution mode asks of the HUD: during a level the 3D view gets the
// whole screen back, and the soft text may draw anywhere on the new screen.

// Installs them (SetResolutionModeHooks).
void InstallHudResolutionModeHooks();
