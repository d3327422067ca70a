#pragma once
// The unarmed convoy truck that mission scripts drive along routes. It walks the base
// straight-line step, turns its body toward the heading goal at a fixed rate, follows the
// ground under four wheel probes, stops to wait whenever anything touches it, drops any
// attack order at once and ignores guard and attack requests.

#include <cstdint>

#include "units/ai_object.h"

// Ticks a touch makes the truck wait.
constexpr int kTruckTouchWait = 96;
// Yaw units the truck turns per tick, and the distance within which it snaps to its goal.
constexpr int kTruckTurnRate = 5;
constexpr int kTruckTurnSnap = 6;

class ConvoyTruckObject : public AIObject {
 public:
  ConvoyTruckObject();
  ConvoyTruckObject(const ConvoyTruckObject& prototype);

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void OnHit(Contact* contact) override;
  void Die(GameObject* attacker) override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  void DoGuardActive() override {}
  void DoAttack() override;
  void StepMoveToPoint() override;
  void OnAttacked(GameObject* attacker, int damage) override;
  void AttackGUID(int, int32_t) override {}
  void AttackObject(int, GameObject*) override {}
  void SetMoveTarget3(float x, float y, float z) override;
  void SetMoveTarget(float x, float z) override;
  int PlayDeathSound(int) override { return 0; }

  int16_t m_headingGoal = 0;
  Vector3 m_wheelProbes[4];
};

// The yaw after one tick of turning from `yaw` toward `goal`: the goal itself when it lies
// within the snap distance the short way round, else the turn rate along the shorter way.
// The 16-bit value is not reduced modulo a full turn; every table read masks it.
int16_t TurnTowardHeading(int16_t yaw, int16_t goal);
