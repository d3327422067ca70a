#pragma once
// The turn points of the air units' circling and turn-around manoeuvres.

#include "app/core/orientation.h"

class GameObject;

// A point of a turn: the unit's yaw turned by the step (sign +1 or -1) and the point the
// distance ahead that way; while the point lies nearer the world edge than two radii, the turn
// goes on by another step and the point moves on by the distance in the new direction. The
// angle reached (the point in *point).
int FindTurnPoint(GameObject* unit, int step, float distance, int sign, Vector3* point);
