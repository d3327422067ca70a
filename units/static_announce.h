#pragma once
// What the static world objects (buildings, props, teleporter parts) share.

#include <cstdint>

#include "world/battle_services.h"

class GameObject;
class ModelNode;
struct Placement;

// SendObjectCreate for the object in a network game with a manager, outside a peer's replay.
void AnnounceStaticObject(GameObject* object, int32_t guid, const Placement& placement);
// The object's model as a ModelNode tree, or null.
ModelNode* ModelTreeOf(GameObject* object);
// The attributes' EXTRA_INFO text contains the word.
bool ExtraInfoHas(const GameObject* object, const char* word);
// A wreck of the whole object (its position, angles, identity, model and debris pieces; no
// velocity, no sound) with the pitch rate, creation flags and burst offset.
WreckageSpawn FallingWreck(GameObject* object, int16_t pitchRate, uint32_t flags, const Vector3& burstOffset);
// Makes the wreck and starts it in the object owner's objects.
void StartWreck(GameObject* object, const WreckageSpawn& spawn);
