#pragma once
// Teleporters: a TELEPORTER object over its TELEPORTER_BLDG that sends what enters it to its
// destination.

#include <cstdint>

#include "app/orientation.h"

class GameObject;
class Player;

// Sets the teleporter up with its identity, placement, destination and building, and enters
// it into the world.
void SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement, const Vector3& destination,
                     GameObject* building);
// The player the teleporter works for (none: everybody).
void SetTeleporterOwner(GameObject* teleporter, Player* owner);
