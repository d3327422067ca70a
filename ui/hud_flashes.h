#pragma once
// The HUD's power-up flashes: a frame around the icon of the kind just collected, for 25
// frames, and the weapon icon that the tank's current weapon shows.

constexpr int NUM_POWERUP_TYPES = 5;
constexpr int kPowerUpFlashFrames = 25;

// Kinds 2 (health), 3 (ammunition) and 4 (strike) take the health bar, weapon icon and strike
// icon rectangles of the current HUD row; kinds 0 and 1 a small fixed one. No flash runs.
void InitPowerUpFlashes();
// Starts (or restarts) the kind's flash; kinds outside 0..4 are ignored.
void FlashPowerUpIcon(const int& kind);
// One frame of the running flashes (kinds 1 to 4), each a frame in colour 253.
void DrawPowerUpFlashes();
int RunningPowerUpFlashes();
int PowerUpFlashFramesLeft(int kind);

// The weapon icon (0..4; anything else draws none) for the selected weapon's index in the
// tank's list (0: none selected): the flare weapons show icon 3, the weapons after them
// count from the last weapon index on.
int HudWeaponIconIndex(int weaponIndex, int flareIndex, int lastIndex);
