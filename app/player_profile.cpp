#include "app/player_profile.h"

// Starts null, so users must test it until a profile is set.
PlayerProfile* gPlayerProfile = nullptr;
