#pragma once
// The makers that levelrun installs before the game's start-up (which keeps the makers a type
// already has): the convoy truck's and the soldier's own classes. Every other unit, structure,
// prop and teleporter type is made by the units subsystem; the player's tank is the game's own
// (it stands where it starts and fires its weapons).

// Installs the makers for the types that have none yet.
void RegisterStandInUnits();
