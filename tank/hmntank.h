#pragma once
// HumanTankObject: the player's tank. It moves its hull (a placement of its own besides the
// object's), turns its turret and gun (model nodes whose local matrices are their rotations
// relative to their parents), takes its commands through its timed command queue (its second
// base) and carries its weapons: every weapon entry of its unit as a weapon system, three of
// them offered at a time in cycle slots.

#include <cstdint>

#include "app/orientation.h"
#include "tank/command_queue.h"
#include "world/mobile_object.h"
#include "world/object_ref.h"

class ModelNode;
class WeaponAttrib;
class WeaponSystem;

// Control actions of IssueCommand, with the cycle slot (0, 1 or 2) of the weapon they act on.
constexpr int kTankFire = 0;
constexpr int kTankStopFire = 1;
constexpr int kTankNextWeapon = 2;
constexpr int kTankPreviousWeapon = 3;
constexpr int kTankSelectWeapon = 4;    // two ints: cycle slot, weapon index
constexpr int kTankToggleControl = 5;  // no slot
// The cycle slots: the primary weapon, the main weapons and the flares.
constexpr int32_t kPrimaryCycleSlot = 0;
constexpr int32_t kMainWeaponCycleSlot = 1;
constexpr int32_t kFlareCycleSlot = 2;
constexpr int kNumCycleSlots = 3;

// Projectile types of a weapon (the OBJECT_TYPE of its projectile unit) that decide the slots.
constexpr int kProjectileLaser = 0;
constexpr int kProjectileFlare = 1;

// The remote gun's pitch limits and the gun parts' upper limit.
constexpr int kGunPitchMin = -400;
constexpr int kGunPitchMax = 60;

// One articulated part of the tank (a gun part: its pivot, matrix and angles).
struct ArticulatedPart {
  ObjectRef ref;
  Matrix34 matrix;
  Vector3 vectors[2];  // [0] the pivot
  int16_t angles[6] = {};  // committed yaw, pitch, roll; then the upper pitch limit
  int32_t words[2] = {};
};

class HumanTankObject : public MobileObject, public CommandQueue {
 public:
  HumanTankObject() = default;
  HumanTankObject(const HumanTankObject& prototype);
  ~HumanTankObject() override;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void Update() override;
  // The saved tank carries its weapons again (their rounds start full).
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  uint32_t TankStateFlags() const override { return m_stateFlags; }

  // CommandQueue.
  void IssueCommand(int kind, int32_t* argument) override;
  void ControlStep(int32_t tick) override;
  void SendSnapshot(int32_t tick) override;
  void ExecuteCommand(TimedCommand* command) override;
  int32_t OwnerId() override { return m_GUID; }

  // The speed along the hull's heading (negative when reversing).
  float GetDriveSpeed() const;
  // Stops the two looping engine sound voices.
  virtual void StopEngineSounds();
  // The tank's own target (what a heat-seeking missile it fires goes for).
  GameObject* CurrentTarget();

  // Weapons.
  void BuildWeapons();
  void FreeWeapons();
  int NumWeapons() const { return m_numWeapons; }
  WeaponSystem* WeaponAt(int index) const;
  // The projectile type of a weapon entry (-1 when the entry or its projectile is missing).
  int WeaponProjectileType(int index) const;
  int CurrentWeaponIndex(int slot) const;
  bool WeaponFitsSlot(int slot, int index) const;
  void CycleWeaponNext(int slot);
  void CycleWeaponPrev(int slot);
  void CycleFlareNext(int slot);
  void CycleFlarePrev(int slot);
  void SelectWeapon(int slot, int index);
  void RequestFire(int slot);
  void CeaseFireSlot(int slot);
  void FireRequestedSlots();
  void FireSlot(int slot);
  void RemoteFire(TimedCommand* command, int slot);
  void RegenerateAmmo();
  void AddAmmo(int n);
  // The matrix the gun of a gun part fires along.
  Matrix34 GunMatrix(int part) const;

  Placement m_hull;
  int16_t m_turretYaw = 0;  // relative to the hull heading
  ModelNode* m_turretNode = nullptr;
  ModelNode* m_gunNode = nullptr;
  ModelNode* m_tankRootNode = nullptr;
  ArticulatedPart m_parts[2];
  uint32_t m_stateFlags = 0;
  // The turret-follow steering flag that IssueCommand kind 5 toggles.
  int32_t m_turretFollow = 0;
  GameObject* m_target = nullptr;
  int32_t m_targetGUID = 0;

  WeaponSystem** m_weapons = nullptr;
  int32_t m_numWeapons = 0;
  int32_t* m_gunportParts = nullptr;
  int32_t m_numGunportParts = 0;
  WeaponSystem* m_slotWeapons[kNumCycleSlots] = {};
  int32_t m_fireRequests[kNumCycleSlots] = {};
  int32_t m_currentFlareSlot = -1;
  int32_t m_minFlareSlot = 0;
  int32_t m_maxFlareSlot = 0;
  // Body placement of the hull (the body pitch takes the recoil).
  int16_t m_bodyPitch = 0;
  int16_t m_bodyRoll = 0;
};

// The turret-follow setting the player's next tank starts with.
extern int32_t gTurretFollowSetting;
