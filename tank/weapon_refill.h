#pragma once
// The refill of a tank's weapons (the mission script's REFRESH_WEAPONS, here or on a peer).

class HumanTankObject;

// Each of the tank's first four weapon systems gets its AMMO attribute value as ammunition;
// weapons whose AMMO is -1 (unlimited) are left alone.
void RefillTankWeapons(HumanTankObject* tank);
