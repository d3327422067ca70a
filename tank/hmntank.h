#pragma once
// HumanTankObject: the player's tank. It moves its hull (a placement of its own besides the
// object's), turns its turret and gun (model nodes whose local matrices are their rotations
// relative to their parents) and takes its commands through its timed command queue.

#include <cstdint>

#include "app/orientation.h"
#include "tank/command_queue.h"
#include "world/mobile_object.h"
#include "world/object_ref.h"

class ModelNode;

// Control actions of IssueCommand, with the cycle slot (0, 1 or 2) of the weapon they act on.
constexpr int kTankFire = 0;
constexpr int kTankStopFire = 1;
constexpr int kTankNextWeapon = 2;
constexpr int kTankPreviousWeapon = 3;
constexpr int kTankToggleControl = 5;  // no slot
// The cycle slots of the main weapons and of the flares.
constexpr int32_t kMainWeaponCycleSlot = 1;
constexpr int32_t kFlareCycleSlot = 2;

// One articulated part of the tank (a turret-mounted weapon or the like).
struct ArticulatedPart {
  ObjectRef ref;
  Matrix34 matrix;
  Vector3 vectors[2];
  int16_t angles[6] = {};
  int32_t words[2] = {};
};

class HumanTankObject : public MobileObject {
 public:
  HumanTankObject() = default;
  HumanTankObject(const HumanTankObject& prototype);

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  uint32_t TankStateFlags() const override { return m_stateFlags; }

  // The speed along the hull's heading (negative when reversing).
  float GetDriveSpeed() const;
  // A control action of the local player's tank, applied at once; nothing while the tank has
  // no hit points.
  virtual void IssueCommand(int kind, int32_t* cycleSlot);
  // Stops the two looping engine sound voices.
  virtual void StopEngineSounds();

  Placement m_hull;
  int16_t m_turretYaw = 0;  // relative to the hull heading
  ModelNode* m_turretNode = nullptr;
  ModelNode* m_gunNode = nullptr;
  ModelNode* m_tankRootNode = nullptr;
  ArticulatedPart m_parts[2];
  uint32_t m_stateFlags = 0;
  CommandQueue m_commands;
};
