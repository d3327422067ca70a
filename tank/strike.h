#pragma once
// The support strikes: a unit of the player's side put into the world to attack a target (a
// bomber flying in from the strike map edge, a gunship placed behind the player's tank), a
// high-altitude bomb drop, or an MLRS carrier dropped over the target. Every strike costs one
// from the player's strike stock unless free support is on. Strikes come in from the strike
// map edge (world/strike_map_edge.h).

#include <cstdint>

#include "app/core/orientation.h"
#include "world/strike_map_edge.h"

class GameObject;
class Player;
class UnitAttrib;

// Voice cues of the strikes (2D sounds of the local player).
constexpr int kSoundNoStrike = 37;
constexpr int kSoundFighterDeployed = 281;
constexpr int kSoundChopperDeployed = 282;
constexpr int kSoundFamDeployed = 283;
constexpr int kSoundMlrsDeployed = 284;
// A gunship starts 16384 behind the tank; the drops start from these heights.
constexpr float kGunshipBehindTank = 16384.0f;
constexpr float kFamDropHeight = 27000.0f;
constexpr float kMlrsDropHeight = 29500.0f;

// The free-support switch: strikes cost nothing while it is on.
extern int32_t gFreeSupport;

// Level start: no strike is being called.
void ClearPendingStrike();

// The three strike calls; each answers the object it made, or null.
GameObject* CallAirStrike(Player* player, UnitAttrib* unit, GameObject* target);
GameObject* CallFamStrike(Player* player, UnitAttrib* unit, const Vector3& point);
GameObject* CallMlrsStrike(Player* player, UnitAttrib* unit, const Vector3& point);

// The strike units of the tank's flare of a kind (the slot m_minFlareSlot + kind): its
// projectile's UNIT_TO_PRODUCE and EXTRA_UNIT_TO_PRODUCE list, up to capacity; 0 without that
// flare.
int SupportStrikeUnits(GameObject* tank, int kind, UnitAttrib** units, int capacity);
