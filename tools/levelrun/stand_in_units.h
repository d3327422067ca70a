#pragma once
// Stand-ins for the classes of the units, structures and the player's tank while those are not
// built, so that a headless level has a world that moves: every computer unit walks MOVE_TO
// orders it gives itself over the walkable cells, the player's tank circles at a pace of its
// own; structures stand still and keep their owner in the game.

// Installs the stand-in makers for the unit, structure, prop, teleporter and tank types that
// have no makers of their own.
void RegisterStandInUnits();
