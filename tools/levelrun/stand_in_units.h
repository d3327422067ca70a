#pragma once
// Stand-ins for the classes of the units and structures while those are not built, so that a
// headless level has a world that moves: every computer unit walks MOVE_TO orders it gives
// itself over the walkable cells; structures stand still and keep their owner in the game. The
// player's tank is the game's own (it stands where it starts and fires its weapons).

// Installs the stand-in makers for the unit, structure, prop and teleporter types that have no
// makers of their own.
void RegisterStandInUnits();
