#pragma once
// The HUD's art, loaded for the level's layout row from its folders, and the helpers that
// place and draw it. Shared by the HUD's drawing and the overhead map.

#include <cstdint>

#include "ui/hud_layout.h"

class PictureGadget;
struct Sprite3D;

constexpr int kHudTextColour = 166;
constexpr int kHudColourKey = 254;
constexpr int kNumHudWeaponIcons = 5;
constexpr int kNumHudMapIcons = 3;

// The reticles of the sight's relations.
constexpr int kReticleNeutral = 0;
constexpr int kReticleEnemy = 1;
constexpr int kReticleObstacle = 2;

struct HudArt {
  PictureGadget* reticles[3] = {};
  PictureGadget* weaponIcons[kNumHudWeaponIcons] = {};
  PictureGadget* strikeIcon = nullptr;
  PictureGadget* mapIcons[kNumHudMapIcons] = {};  // nav point styles 0..2
  PictureGadget* textBackdrop = nullptr;
  PictureGadget* missionBoundary = nullptr;
  Sprite3D* objectiveMarker = nullptr;
  Sprite3D* healthBar = nullptr;
};

HudArt& GetHudArt();

// (0, 0, width, height) of the HUD row (of the current resolution mode without a HUD).
HudRect HudScreenRect();

// The frames the mission-boundary picture stays up (FlashMissionBoundary, ui/headsup.h).
extern int32_t gMissionBoundaryFrames;

// A picture's place on the screen (its rectangle), and moving it with its centre at (x, y).
HudRect HudPictureRect(const PictureGadget* picture);
void CentreHudPicture(PictureGadget* picture, int x, int y);
// Draws the picture at its place with colour key 254, clipped to the rectangle (right and
// bottom exclusive); nothing for a missing picture or one without pixels.
void DrawHudPicture(const PictureGadget* picture, const HudRect& clip);
