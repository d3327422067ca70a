#include "tank/hmntank.h"

#include "app/transform.h"
#include "tank/weapon_system.h"
#include "world/class_ids.h"
#include "world/net_services.h"
#include "world/player_services.h"
#include "world/tick_instruction.h"

int32_t gTurretFollowSetting = 0;

HumanTankObject::HumanTankObject(const HumanTankObject& prototype) : MobileObject(prototype), CommandQueue() {}

HumanTankObject::~HumanTankObject() { FreeWeapons(); }

void HumanTankObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  MobileObject::AddToWorld(guid, attrib, placement);
  ClearControls();
  m_turretFollow = gTurretFollowSetting;
  for (int32_t& request : m_fireRequests) request = 0;
  BuildWeapons();
}

void HumanTankObject::RemoveFromWorld() {
  FreeWeapons();
  Clear();
  m_target = nullptr;
  m_targetGUID = 0;
  MobileObject::RemoveFromWorld();
}

bool HumanTankObject::Load(SaveStream& file) {
  if (!MobileObject::Load(file)) return false;
  for (int32_t& request : m_fireRequests) request = 0;
  BuildWeapons();
  return true;
}

void HumanTankObject::Update() {
  MobileObject::Update();
  if (m_hitPoints <= 0) return;
  // A remote tank runs the commands its peer sent; the local one applied its own when they
  // were issued and only lets go of those it posted once their tick has passed.
  if (Net().IsNetworkGame() && OwnerSlot() != Players().LocalSlot()) {
    RunDue();
  } else {
    ReleasePassed();
  }
  FireRequestedSlots();
  RegenerateAmmo();
}

bool HumanTankObject::IsKindOf(const int& id) const {
  return id == kClassHumanTank || CommandQueue::IsKindOf(id) || MobileObject::IsKindOf(id);
}

int HumanTankObject::ClassId() const { return kClassHumanTank; }

float HumanTankObject::GetDriveSpeed() const { return m_hull.ForwardSpeed(); }
void HumanTankObject::StopEngineSounds() {}
void HumanTankObject::ControlStep(int32_t) {}
void HumanTankObject::SendSnapshot(int32_t) {}

GameObject* HumanTankObject::CurrentTarget() {
  if (m_target && (m_target->m_GUID != m_targetGUID || m_target->m_hitPoints <= 0)) {
    m_target = nullptr;
    m_targetGUID = 0;
  }
  return m_target;
}

void HumanTankObject::IssueCommand(int kind, int32_t* argument) {
  if (m_hitPoints <= 0) return;
  const int slot = argument ? argument[0] : 0;
  const bool slotOk = slot >= 0 && slot < kNumCycleSlots;
  switch (kind) {
    case kTankFire:
      if (!slotOk) return;
      RequestFire(slot);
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
      m_turretFollow = m_turretFollow ? 0 : 1;
      gTurretFollowSetting = m_turretFollow;
      break;
    default:
      break;
  }
}

void HumanTankObject::ExecuteCommand(TimedCommand* command) {
  if (!command || m_hitPoints <= 0) return;
  const int code = command->m_code;
  if (code >= kCommandFireSlot0 && code < kCommandFireSlot0 + kNumCycleSlots) {
    RemoteFire(command, code - kCommandFireSlot0);
  } else if (code >= kCommandCeaseFireSlot0 && code < kCommandCeaseFireSlot0 + kNumCycleSlots) {
    CeaseFireSlot(code - kCommandCeaseFireSlot0);
  } else if (code >= kCommandNextWeapon0 && code < kCommandNextWeapon0 + kNumCycleSlots) {
    const int slot = code - kCommandNextWeapon0;
    if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
    CycleWeaponNext(slot);
  } else if (code >= kCommandPrevWeapon0 && code < kCommandPrevWeapon0 + kNumCycleSlots) {
    const int slot = code - kCommandPrevWeapon0;
    if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
    CycleWeaponPrev(slot);
  } else if (code == kCommandStopAllWeapons) {
    for (WeaponSystem* weapon : m_slotWeapons)
      if (weapon) weapon->CeaseFire();
    ClearControls();
  }
  // Snapshots (0, 1) belong to the tank's replication; every other code does nothing.
}
