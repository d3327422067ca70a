#pragma once
// The switches the typed codes set that the player tank reads each tick (cleared at level end).

#include <cstdint>

extern int32_t gRegenerateHealth;
extern int32_t gRefillAmmo;
