#pragma once
// Orders a player gives all of its units at once (typed codes of single play).

#include "app/core/orientation.h"

class Player;

// Every live unit of the player's mobile and ordered lists is destroyed (no one is credited).
void KillPlayerUnits(Player* player);
// Every unit of the player is ordered to the position (the units' orders do not exist yet:
// nothing happens so far).
void OrderPlayerUnitsTo(Player* player, const Vector3& position);
