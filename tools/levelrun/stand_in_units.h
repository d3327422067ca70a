#pragma once
// Stand-ins for the classes of the units, structures and the player's tank while those are not
// built, so that a headless level has a world that moves: every unit circles at a pace of its
// own, re-entering the world grid as it goes and looking for contacts; structures stand still
// and keep their owner in the game. Everything a stand-in does follows from what a save holds
// (position, heading, identity), so a level played on from a save moves exactly as one played
// through.

// Installs the stand-in makers for the unit, structure, prop, teleporter and tank types that
// have no makers of their own.
void RegisterStandInUnits();
