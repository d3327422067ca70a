#pragma once
// Pieces of the HUD's frame, open to the tests.

#include "ui/hud_layout.h"

class GameObject;

// The reticle a sight relation shows (kReticleNeutral, Enemy, Obstacle); -1 for none.
int ReticleForRelation(int relation);
// Three outlines around the target's screen box, grown on every side by
// (total - elapsed)^2: nothing when a corner of the box is nearer than 10 units.
void DrawTargetBrackets(GameObject* target, int elapsed, int total);
// The health bar sprite as one quad into the bar's rectangle: the right edge fixed, the left
// edge and the texture's left edge following the fraction.
void DrawHealthBar(const HudRect& bar, float fraction);
