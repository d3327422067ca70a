/*
 * Holds the storage for two global switches, both initially zero.
 */
#include "tank/tank_switches.h"

int32_t gRegenerateHealth = 0;
int32_t gRefillAmmo = 0;
