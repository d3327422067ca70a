#pragma once
// The level's power-up settings: the per-kind pairs that the level file's POWERUP_SETTING lines
// set and the power-ups read, and the kinds' names. A mission save keeps the pairs.

#include <cstdint>

class SaveStream;

// The kinds, by index.
constexpr int kPowerupNone = 0;
constexpr int kPowerupLives = 1;
constexpr int kPowerupHealth = 2;
constexpr int kPowerupAmmo = 3;
constexpr int kPowerupStrike = 4;
constexpr int kNumPowerupKinds = 5;

// "PU_NONE" 0, "PU_LIVES" 1, "PU_HEALTH" 2, "PU_AMMO" 3, "PU_STRIKE" 4; an unknown name gives 0.
int GetPowerupIndex(const char* name);
// The name of a kind (null outside the kinds).
const char* PowerupKindName(int kind);

// Every kind's pair back to its defaults.
void ResetPowerupSettings();
// Stores value 0 or 1 of a kind's pair.
void SetPowerupSetting(int kind, int which, int value);
int GetPowerupSetting(int kind, int which);
void SavePowerupSettings(SaveStream& file);
// False (the table unchanged) when the record is damaged.
bool LoadPowerupSettings(SaveStream& file);
