/*
 * Places immobile objects in the world, draws them and turns a dying building into wreckage. A
 * building's entry runs in a fixed order: the base class takes the placement, the building settles
 * on the terrain, its footprint goes into the path planner, peers are told in a network game and
 * the model's animation starts. Removal computes the footprint again from the current placement
 * and extents, so neither may change while the building stands. Death either bursts the building
 * or starts a wreck that tips over, with the attacker's motion setting its pitch rate.
 */
#include "units/static_object.h"

#include <cmath>
#include <cstring>

#include "app/sound/sound_manager.h"
#include "render/model_node.h"
#include "units/path_planner.h"
#include "units/static_announce.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/stand_on_ground.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"

// The object must already have its attributes, because the index sent to peers is looked up from
// their name; without a name the index is 0. Nothing is sent while a network message is being
// applied, or a creation received from a peer would be echoed back.
void AnnounceStaticObject(GameObject* object, int32_t guid, const Placement& placement) {
  if (!Net().IsNetworkGame() || !Net().HasNetManager() || gApplyingNetMessage) return;
  UnitAttrib* attrib = object->m_attrib;
  const int index = attrib && attrib->Name() ? UnitNameToUnitAttribIndex(attrib->Name()) : 0;
  Net().SendObjectCreate(object->m_type, guid, index, placement);
}

ModelNode* ModelTreeOf(GameObject* object) {
  return Render().IsModelNode(object->m_rootNode) ? static_cast<ModelNode*>(object->m_rootNode) : nullptr;
}

// A plain, case-sensitive substring search, so a longer word that contains the given one also
// matches. Missing attributes or missing text count as no match.
bool ExtraInfoHas(const GameObject* object, const char* word) {
  const char* extra = object->m_attrib ? object->m_attrib->StringAttrib(kUAExtraInfo) : nullptr;
  return extra && std::strstr(extra, word);
}

// --- StaticObject ------------------------------------------------------------------------

void StaticObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  GameObject::AddToWorld(guid, attrib, placement);
  m_visibleInWorld = ReadAttribInt(m_attrib, kUAVisibleInWorld);
}

void StaticObject::UpdateCollisionShapes() { PlaceCollisionShapes(this); }

// Returns 0 only for an object its attributes hide; a visible one without a model still returns 1.
int StaticObject::UpdateVisual() {
  if (!m_visibleInWorld) return 0;
  if (m_rootNode) Render().DrawNode(m_rootNode);
  return 1;
}

bool StaticObject::IsKindOf(const int& id) const { return id == kClassStaticObject || GameObject::IsKindOf(id); }
int StaticObject::ClassId() const { return kClassStaticObject; }

void StaticObject::BuildMatrix() {
  if (!m_rootNode) return;
  Matrix34 m;
  m_placement.ToMatrix(&m);
  Render().SetNodeMatrix(m_rootNode, m);
}

// --- BasicBuildingObject -------------------------------------------------------------------

BasicBuildingObject::BasicBuildingObject() { m_flags |= OF_TARGETABLE_STRUCTURE | OF_ASSET; }

BasicBuildingObject::BasicBuildingObject(const BasicBuildingObject& prototype) : StaticObject(prototype) {
  m_flags |= OF_TARGETABLE_STRUCTURE | OF_ASSET;
}

void BasicBuildingObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  AddToWorldEx(guid, attrib, placement, 1);
}

void BasicBuildingObject::AddToWorldEx(int32_t guid, UnitAttrib* attrib, const Placement& placement, int stamp) {
  StaticObject::AddToWorld(guid, attrib, placement);
  for (GameObject*& fire : m_fires) fire = nullptr;
  SettleOnTerrain();
  if (stamp) StampFootprint(1);
  // Peers get the placement the caller passed in, not m_placement as SettleOnTerrain leaves it.
  AnnounceStaticObject(this, guid, placement);
  if (ModelNode* tree = ModelTreeOf(this)) {
    tree->SetAnimLoop(1);
    tree->SetAnimDuration(150);
    tree->StartAnim();
  }
}

// Only the horizontal position, the yaw and the magnitudes of the extents matter here, so height
// and tilt don't change which cells are marked.
void BasicBuildingObject::StampFootprint(int mode) {
  const Vector3& p = m_placement.position;
  ForEachFootprintCell(p.x, p.z, std::fabs(m_extents.x), std::fabs(m_extents.z), m_placement.yaw,
                       [mode](int cx, int cz) { gPathPlanner.SetWalkableCell(cx, cz, mode); });
}

void BasicBuildingObject::RemoveFromWorld() {
  StampFootprint(0);
  // Dropping each pointer after putting the fire out keeps a repeated removal from extinguishing
  // it twice.
  for (GameObject*& fire : m_fires) {
    if (fire) Battle().Extinguish(fire);
    fire = nullptr;
  }
  if (ModelNode* tree = ModelTreeOf(this)) tree->StopAnim();
  StaticObject::RemoveFromWorld();
}

void ToppleDirection(GameObject* attacker, float* dx, float* dz) {
  float x = 1.0f, z = 1.0f;
  if (attacker) {
    x = attacker->m_placement.velocity.x;
    z = attacker->m_placement.velocity.z;
    // A velocity of (3, 4) has length 5, becomes (0.6, 0.8) and leaves as (3, 4). A motionless
    // attacker has length 0, skips the division and yields (0, 0).
    const float length = std::sqrt(x * x + z * z);
    if (length != 0.0f && length != 1.0f) {
      x /= length;
      z /= length;
    }
  }
  *dx = x * 5.0f;
  *dz = z * 5.0f;
}

// Every call allocates a new GUID from the owner's slot, so build the record only for a wreck that
// is about to be started.
WreckageSpawn FallingWreck(GameObject* object, int16_t pitchRate, uint32_t flags, const Vector3& burstOffset) {
  WreckageSpawn spawn;
  spawn.guid = Players().AllocLocalGUID(object->OwnerSlot());
  spawn.placement.position = object->m_placement.position;
  spawn.placement.yaw = object->m_placement.yaw;
  spawn.placement.pitch = object->m_placement.pitch;
  spawn.placement.roll = object->m_placement.roll;
  spawn.placement.pitchRate = pitchRate;
  spawn.flags = flags;
  spawn.sourceGUID = object->m_GUID;
  spawn.model = object->m_model;
  spawn.burstCount = object->m_debrisCount;
  spawn.burstPieces = object->m_debrisPieces;
  spawn.burstSound = -1;
  spawn.burstOffset = burstOffset;
  return spawn;
}

void StartWreck(GameObject* object, const WreckageSpawn& spawn) {
  GameObject* wreck = ObBank::CreateObject(kTypeWreckage);
  // If no wreckage object can be created, the building dies without leaving a wreck.
  if (!wreck) return;
  Battle().SpawnWreckage(wreck, spawn);
  Players().AddObject(object->OwnerSlot(), wreck);
}

void BasicBuildingObject::Die(GameObject* attacker) {
  CreditKill(attacker);
  const int sound = ReadAttribInt(m_attrib, kUASoundDeath);
  if (m_attrib && sound != -1) PlaySoundAt(sound, m_placement.position, 0.0f, 6, 0, this);
  // Bursting is the default; only buildings whose attribute text asks for it fall over as one
  // piece.
  if (!ExtraInfoHas(this, "TOPPLE_OVER")) {
    BurstIntoWreckage(0);
    return;
  }
  float dx, dz;
  ToppleDirection(attacker, &dx, &dz);
  // The two components are summed and truncated: (3, 4) gives 7, and no attacker gives 5 + 5 = 10.
  // Opposite components such as (3.5, -3.5) cancel to 0, as does a motionless attacker, and the
  // fallback of 5 keeps the wreck turning.
  int pitchRate = int(dx + dz);
  if (pitchRate == 0) pitchRate = 5;
  StartWreck(this, FallingWreck(this, int16_t(pitchRate), 0x1003, Vector3{0.0f, 100.0f, 0.0f}));
}

bool BasicBuildingObject::Load(SaveStream& file) {
  for (GameObject*& fire : m_fires) fire = nullptr;
  // The stamp has to wait until the base record is read, since the cells follow from the loaded
  // placement; a failed load leaves the planner untouched.
  if (!StaticObject::Load(file)) return false;
  StampFootprint(1);
  return true;
}

bool BasicBuildingObject::IsKindOf(const int& id) const {
  return id == kClassBasicBuilding || StaticObject::IsKindOf(id);
}
int BasicBuildingObject::ClassId() const { return kClassBasicBuilding; }
