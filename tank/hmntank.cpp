// The player tank's life in the world: construction, entering and leaving the world, the
// order of work in each tick, the commands of its queue, its drawing and its engine sounds.

#include "tank/hmntank.h"

#include <cmath>
#include "app/input/iforce.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/core/transform.h"
#include "render/model_node.h"
#include "world/effects/multi_effect.h"
#include "tank/tank_switches.h"
#include "tank/weapon_system.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/net_services.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/script_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

// Outlives any one tank: the toggle command writes it, and AddToWorld applies it to the local
// player's next tank.
int32_t gTurretFollowSetting = 1;

namespace {

// The flag the constructor adds to the object flags word.
constexpr uint32_t kTankObjectFlag = 0x8;

// Null when the slot is out of range, empty or held by a player that is not human, so callers must
// test the result.
HumanPlayer* OwnerOf(const GameObject* tank) {
  const int slot = tank->m_GUID & PLAYER_INDEX_MASK;
  Player* p = slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
}

}  // namespace

HumanTankObject::HumanTankObject() {
  m_type = kTypeHumanTank;
  m_flags |= kTankObjectFlag;
  FillEngineTorqueTable();
}

// The command queue is built new, so commands waiting in the prototype do not pass to the copy.
HumanTankObject::HumanTankObject(const HumanTankObject& prototype)
    : AIObject(prototype),
      CommandQueue(),
      m_currentFlareSlot(prototype.m_currentFlareSlot),
      m_minFlareSlot(prototype.m_minFlareSlot),
      m_maxFlareSlot(prototype.m_maxFlareSlot) {
  m_flags = prototype.m_flags;
  m_type = prototype.m_type;
  FillEngineTorqueTable();
}

HumanTankObject::~HumanTankObject() {
  Clear();
  FreeWeapons();
  FreeTreads();
}

// Works from m_extents, so it must run after they are set. The samples lie on the underside, with
// the +z row drawn in to 0.8 of the length. The corners lie at mid-height, 1.3 times as far out:
// half-sizes of 100 by 200 put them at 130 and 260.
void HumanTankObject::SetHullPoints() {
  const float w = m_extents.x, h = m_extents.y, l = m_extents.z;
  const Vector3 samples[kHullSamplePoints] = {
      {0, -h, 0}, {w, -h, 0.8f * l}, {-w, -h, 0.8f * l}, {-w, -h, -l}, {w, -h, -l}, {0, -h, 0.8f * l}, {0, -h, -l}, {-w, -h, 0}, {w, -h, 0}, {w / 2, -h, l / 2}, {w / 2, -h, -l / 2}, {-w / 2, -h, -l / 2}, {-w / 2, -h, l / 2}};
  for (int i = 0; i < kHullSamplePoints; ++i) m_hullPoints[i] = samples[i];
  const float cw = 1.3f * w, cl = 1.3f * l;
  const Vector3 corners[kHullCornerPoints] = {{cw, 0, cl}, {-cw, 0, cl}, {-cw, 0, -cl}, {cw, 0, -cl}};
  for (int i = 0; i < kHullCornerPoints; ++i) m_hullCorners[i] = corners[i];
}

void HumanTankObject::SetWorldBounds() {
  int edge[4];
  for (int i = 0; i < 4; ++i) {
    // Cell numbers outside the terrain would put the bounds outside the world (and snapshot
    // positions outside 16 bits).
    const int e = gLevelVars.worldEdge[i];
    edge[i] = e < 0 ? 0 : e > 255 ? 255
                                  : e;
  }
  // Entries 0 and 2 count cells inward from the far side, entries 1 and 3 from the origin. An edge
  // of 10 cells gives 125440 for the former and 5120 for the latter.
  m_bounds[0] = float((255 - edge[0]) * 512);
  m_bounds[1] = float(edge[1] * 512);
  m_bounds[2] = float((255 - edge[2]) * 512);
  m_bounds[3] = float(edge[3] * 512);
}

// Tanks are reused, so every piece of state that an earlier life could have left behind is set
// again here. The base call comes before the hull points, armor and weapons, which are worked out
// from the unit, and the matrix is built last from the finished placement.
void HumanTankObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  SetWorldBounds();
  m_isLocal = (guid & PLAYER_INDEX_MASK) == Players().LocalSlot() ? 1 : 0;
  ClearControls();
  m_deathTick = -1;
  m_killer = nullptr;
  m_killerId = 0;
  AIObject::AddToWorld(guid, attrib, placement);
  SetHullPoints();
  m_armor = AttribArmor();
  m_aiFlags |= 0x1;
  for (int32_t& request : m_fireRequests) request = 0;
  BuildWeapons();

  Placement start = placement;
  // The underside lies m_extents.y below the centre, so this rests it on the ground: terrain at
  // 400 and a half-height of 80 give 480. The height in the caller's placement is ignored.
  start.position.y = Render().GroundHeight(start.position.x, start.position.z) + m_extents.y;
  start.velocity = Vector3{};
  start.yawRate = 0;
  m_placement = start;
  m_turretYaw = m_nextTurretYaw = m_turretYawRate = 0;
  for (ArticulatedPart& part : m_parts)
    for (int16_t& a : part.angles) a = 0;
  // All the stored placements start equal, so no difference between them shows a movement from the
  // tank's earlier place.
  m_hull = m_previous = m_savedNext = m_placement;
  m_body = Placement{};
  m_body.position = m_turretPivot;
  m_nextBody = m_body;
  m_driveDirection = kDriveForward;
  m_directionChangeCounter = 0;
  m_forwardSpeed = 0.0f;
  m_rpm = 0;
  m_onGround = 0;
  HumanPlayer* owner = OwnerOf(this);
  if (m_isLocal && owner) owner->ClearSupportCalls();
  Script().BindTankScriptUnit(guid & PLAYER_INDEX_MASK, this);

  m_lastSentPosition = m_placement.position;
  m_lastSentYaw = m_placement.yaw;
  m_lastSentTurretYaw = m_turretYaw;
  m_lastSentGunPitch = m_parts[0].angles[kGunPitch];
  m_snapshotInterval = 25;
  m_ticksSinceSnapshot = 0;
  m_lastSnapshotTick = -1;  // a recycled tank has heard no snapshot in this level
  m_lastLandPosition = m_placement.position;

  CollectTreads();
  m_engineSounds[0] = ReadAttribInt(m_attrib, kUASoundMoving);
  m_engineSounds[1] = ReadAttribInt(m_attrib, kUASoundMoving2);
  // -1 marks a sound with no voice; UpdateEngineSounds starts the voices later.
  m_engineVoices[0] = m_engineVoices[1] = -1;
  if (m_isLocal) {
    if (gTurretFollowSetting)
      m_stateFlags |= kTankTurretFollow;
    else
      m_stateFlags &= ~kTankTurretFollow;
  }
  BuildMatrix();
  CopyMatrixToModel();
}

// Voices are stopped and weapons freed before the base class takes the object out. The destructor
// repeats the clearing of queue and weapons, so both must bear being called twice.
void HumanTankObject::RemoveFromWorld() {
  StopEngineSounds();
  FreeWeapons();
  Clear();
  m_target = nullptr;
  m_targetGUID = 0;
  AIObject::RemoveFromWorld();
}

// Moves the tank first, then rebuilds matrix and shapes, then fires, then handles contacts, so
// that shots and collisions use this tick's position. Hit points are tested again after each stage
// that can kill the tank, because the later stages expect a live one.
void HumanTankObject::Update() {
  if (m_hitPoints <= 0) return;
  if (gRegenerateHealth && m_isLocal) m_hitPoints = AttribHitPoints();
  if (gRefillAmmo) {
    for (int i = 0; i < m_numWeapons; ++i) {
      WeaponSystem* weapon = m_weapons[i];
      // A weapon whose ammo attribute is -1 has no full count to restore and is left alone.
      if (weapon && weapon->IntAttrib(kWAAmmo) != -1) weapon->m_ammo = weapon->IntAttrib(kWAAmmo);
    }
  }
  RegenerateAmmo();
  // Saved before either branch below moves the tank.
  m_previous = m_placement;
  if (m_isLocal) {
    ReleasePassed();
    ControlStep(gGameTick);
    if (Net().IsNetworkGame()) SendSnapshot(gGameTick);
    CommitPlacement();
  } else {
    // Queued commands may end the tank's life or bring a snapshot for this tick, so both are
    // checked before the position is estimated.
    RunDue();
    if (m_hitPoints <= 0) return;
    // The position is estimated only on ticks without a snapshot; otherwise the estimate would be
    // laid over the fresh data.
    if (m_lastSnapshotTick != gGameTick) {
      ++m_ticksSinceSnapshot;
      DeadReckon();
    }
    AcceptRemotePlacement();
  }
  BuildMatrix();
  UpdateCollisionShapes();
  FireRequestedSlots();
  if (m_hitPoints <= 0) return;
  Contact* contacts = nullptr;
  if (FindContacts(&contacts)) DispatchContacts(contacts);
  if (m_hitPoints <= 0) return;
  if (m_isLocal) CheckWater();
  if (m_hitPoints <= 0 || m_deathTick != -1) return;
  if (Net().IsNetworkGame() && m_isLocal) SendHitPointUpdate();
  // Dust from the treads, every 4th tick while the tank moves well inside the world.
  if (m_onGround && (gGameTick & 3) == 0) {
    const float speed = m_forwardSpeed < 0 ? -m_forwardSpeed : m_forwardSpeed;
    const float margin = 2.0f * m_radius + 150.0f;
    const Vector3& p = m_placement.position;
    if (speed > 15.0f && p.x > margin && p.x < kWorldSize - margin && p.z > margin && p.z < kWorldSize - margin) {
      // The velocity turned by a right angle on the ground plane, so the dust rises on both sides.
      // A velocity of (0, 0, 30) at speed 30 gives (1, 0), which is 260 to either side along x.
      // The speed test above also rules out a division by zero.
      float ax = m_placement.velocity.z / speed, az = -m_placement.velocity.x / speed;
      // At most 260 across: a copy whose snapshot jumped sideways moves far faster than its
      // forward speed, and the plain quotient would throw the dust out of the world.
      const float across = ax * ax + az * az;
      if (across > 1.0f) {
        const float length = std::sqrt(across);
        ax /= length;
        az /= length;
      }
      const int fx = ReadAttribInt(m_attrib, kUAEffectMove);
      SpawnMultiFx(fx, 0, Vector3{p.x + ax * 260.0f, p.y - 350.0f, p.z + az * 260.0f});
      SpawnMultiFx(fx, 0, Vector3{p.x - ax * 260.0f, p.y - 350.0f, p.z - az * 260.0f});
    }
  }
  if (m_treadLists[0]) {
    ModelNode::ScrollUVs(m_treadLists[0], m_forwardSpeed * -0.06f);
    ModelNode::ScrollUVs(m_treadLists[1], m_forwardSpeed * -0.06f);
  }
  UpdateEngineSounds();
}

float HumanTankObject::GetRadius() { return m_effectiveRadius; }

// In a network game GetRadius reports a fifth more, so 100 becomes 120. m_radius keeps the plain
// value.
void HumanTankObject::SetRadius(const float& radius) {
  m_radius = radius;
  m_effectiveRadius = Net().IsNetworkGame() ? radius * 1.2f : radius;
}

// Left empty because Update does the moving, through ControlStep and CommitPlacement for the local
// tank and through snapshots and estimates for the others.
void HumanTankObject::Move() {}

void HumanTankObject::CacheAIAttributes() {}

// Returns 1 when the tank counts as drawn and 0 when it is skipped. The matrix is copied to the
// model here, just before drawing.
int HumanTankObject::UpdateVisual() {
  if (m_hitPoints <= 0) return 0;
  HumanPlayer* owner = OwnerOf(this);
  // A copy of another player's tank is drawn while its owner's seat is taken.
  if (!m_isLocal && !(owner && owner->InUse())) return 0;
  CopyMatrixToModel();
  if (m_rootNode) Render().DrawNode(m_rootNode);
  return 1;
}

bool HumanTankObject::IsKindOf(const int& id) const {
  return id == kClassHumanTank || CommandQueue::IsKindOf(id) || AIObject::IsKindOf(id);
}

int HumanTankObject::ClassId() const { return kClassHumanTank; }

ModelNode* HumanTankObject::GunPartNode(int index) const {
  return index >= 0 && index < 2 ? m_parts[index].node : nullptr;
}

// Use this rather than reading m_target directly. The target's memory may have been given to
// another object, which the stored GUID reveals, and a dead or replaced target is forgotten here
// on the first request.
GameObject* HumanTankObject::CurrentTarget() {
  if (m_target && (m_target->m_GUID != m_targetGUID || m_target->m_hitPoints <= 0)) {
    m_target = nullptr;
    m_targetGUID = 0;
  }
  return m_target;
}

// Rises from 0.7 at rest to 1.0 at top speed; half of top speed gives 0.85. Backward movement is
// held at 0.7, as is a top speed of 0.
float EngineVolume(float forwardVelocity, float topSpeed) {
  float w = 0.7f + (topSpeed > 0.0f ? 0.3f * forwardVelocity / topSpeed : 0.0f);
  return w < 0.7f ? 0.7f : w > 1.0f ? 1.0f
                                    : w;
}

void HumanTankObject::StartEngineSounds() {
  for (int i = 0; i < 2; ++i) {
    if (m_engineSounds[i] == -1 || m_engineVoices[i] != -1) continue;
    PlaySoundAt(m_engineSounds[i], m_placement.position, 1.0f, 7, 0, this);
    // Must directly follow the play call, since it asks for the voice started last.
    m_engineVoices[i] = GetLastSoundVoice();
  }
}

// Every voice is marked as none even where nothing was stopped, so that StartEngineSounds can
// start it again.
void HumanTankObject::StopEngineSounds() {
  for (int i = 0; i < 2; ++i) {
    if (m_engineVoices[i] != -1 && m_engineSounds[i] != -1) StopSoundVoice(m_engineSounds[i], m_engineVoices[i]);
    m_engineVoices[i] = -1;
  }
}

void HumanTankObject::UpdateEngineSounds() {
  // With the sound off the voices are left as they are: they play on when it comes back.
  if ((gGameTick & 3) != 0 || !gSoundMan || !gSoundMan->m_soundReady) return;
  for (int i = 0; i < 2; ++i) {
    if (m_engineSounds[i] == -1) continue;
    if (m_engineVoices[i] != -1 && gSoundMan->IsSoundStillPlaying(m_engineSounds[i], m_engineVoices[i])) {
      const float distance = gSoundMan->DistanceFactor(m_engineSounds[i], ListenerDistanceSq(m_placement.position));
      Vector3 forward;
      m_placement.ForwardVector(&forward);
      float along = Dot(forward, m_placement.velocity);
      // In reverse the velocity points against the hull, so the sign is turned to make the engine
      // swell with speed as it does going forwards.
      if (m_driveDirection == kDriveReverse) along = -along;
      // The second sound follows distance alone, at a steady 0.85; only the first follows the
      // speed.
      const float volume = i == 1 ? 0.85f * distance : EngineVolume(along, m_speed) * distance;
      gSoundMan->ChangeSoundVolume(m_engineSounds[i], volume, m_engineVoices[i]);
    } else {
      // Cleared first because StartEngineSounds passes over any entry that still has a voice. The
      // other sound, if playing, is left untouched by the same rule.
      m_engineVoices[i] = -1;
      StartEngineSounds();
    }
  }
}

// Acts on the tank at once and, for firing and weapon cycling, also sends the matching command for
// ExecuteCommand to run on other machines. A missing argument counts as slot 0, and a slot out of
// range drops the command.
void HumanTankObject::IssueCommand(int kind, int32_t* argument) {
  if (m_hitPoints <= 0) return;
  const int slot = argument ? argument[0] : 0;
  const bool slotOk = slot >= 0 && slot < kNumCycleSlots;
  switch (kind) {
    case kTankFire:
      if (!slotOk) return;
      RequestFire(slot);
      // An empty weapon sends nothing. The test is for not 0 rather than above 0, so a count of -1
      // still gets through.
      if (m_slotWeapons[slot] && m_slotWeapons[slot]->m_ammo != 0) {
        // The key press carries the gun's aim as the shots do.
        int16_t yaw = 0, pitch = 0;
        MatrixToYawPitch(GunMatrix(m_gunportParts && m_numGunportParts ? m_gunportParts[0] : 0), &yaw, &pitch);
        SendShorts(kCommandFireSlot0 + slot, yaw, pitch);
      }
      break;
    case kTankStopFire:
      if (!slotOk) return;
      CeaseFireSlot(slot);
      Send(kCommandCeaseFireSlot0 + slot);
      break;
    case kTankNextWeapon:
      if (!slotOk) return;
      CycleWeaponNext(slot);
      Send(kCommandNextWeapon0 + slot);
      break;
    case kTankPreviousWeapon:
      if (!slotOk) return;
      CycleWeaponPrev(slot);
      Send(kCommandPrevWeapon0 + slot);
      break;
    case kTankSelectWeapon:
      if (!slotOk) return;
      SelectWeapon(slot, argument[1]);
      break;
    case kTankToggleControl:
      // The new state is also written to the global, so the player's choice holds for the next
      // tank.
      m_stateFlags ^= kTankTurretFollow;
      gTurretFollowSetting = (m_stateFlags & kTankTurretFollow) ? 1 : 0;
      break;
    default:
      break;
  }
}

// The receiving side of IssueCommand. Slot commands are coded as a base plus the slot, so
// kCommandFireSlot0 + 2 fires slot 2, and each range test keeps the slot index within the array.
// Dead tanks ignore whatever is still queued.
void HumanTankObject::ExecuteCommand(TimedCommand* command) {
  if (!command || m_hitPoints <= 0) return;
  const int code = command->m_code;
  if (code == kCommandSnapshot || code == kCommandResetToSnapshot) {
    ReceiveSnapshot(command, code == kCommandResetToSnapshot);
  } else if (code >= kCommandFireSlot0 && code < kCommandFireSlot0 + kNumCycleSlots) {
    RemoteFire(command, code - kCommandFireSlot0);
  } else if (code >= kCommandCeaseFireSlot0 && code < kCommandCeaseFireSlot0 + kNumCycleSlots) {
    CeaseFireSlot(code - kCommandCeaseFireSlot0);
  } else if (code >= kCommandNextWeapon0 && code < kCommandNextWeapon0 + kNumCycleSlots) {
    const int slot = code - kCommandNextWeapon0;
    // The weapon in the slot is stopped before cycling, because afterwards the slot may point to
    // another one and a later cease-fire would miss the old weapon.
    if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
    CycleWeaponNext(slot);
  } else if (code >= kCommandPrevWeapon0 && code < kCommandPrevWeapon0 + kNumCycleSlots) {
    const int slot = code - kCommandPrevWeapon0;
    if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
    CycleWeaponPrev(slot);
  } else if (code == kCommandStopAllWeapons) {
    for (WeaponSystem* weapon : m_slotWeapons)
      if (weapon) weapon->CeaseFire();
    // Held controls are dropped along with the fire.
    ClearControls();
  }
}
