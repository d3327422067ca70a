/*
 * Holds the global pointer to the current profile, null at start.
 */
#include "app/core/player_profile.h"

PlayerProfile* gPlayerProfile = nullptr;
