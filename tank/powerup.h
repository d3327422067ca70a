#pragma once
// The power-up kinds and their setting pairs (two values per kind that a level file may set).

// "PU_NONE" 0, "PU_LIVES" 1, "PU_HEALTH" 2, "PU_AMMO" 3, "PU_STRIKE" 4; an unknown name gives 0.
int GetPowerupIndex(const char* name);
// Every kind's pair back to its defaults (1 and 100).
void ResetPowerupSettings();
// Stores value 0 or 1 of a kind's pair.
void SetPowerupSetting(int kind, int which, int value);
int GetPowerupSetting(int kind, int which);
