#pragma once
// BomberObject: the computer's bomber. It enters at a point at a stacked cruise altitude, flies
// straight legs with banked turns while it follows the terrain from well above it, drops a
// stick of bombs timed to its arrival over the target, flies on and climbs away out of sight.
// Air strikes and the mission script make bombers.

#include <cstdint>

#include "units/ai_object.h"

class MovementPath;

// Level start: the bombers' altitude stack back to 4500.
void ResetBomberGlobals();
// The height above the ground that the next bomber to enter takes.
float BomberAltitude();

// No bomb due.
constexpr int32_t kNoDropTick = 0x0FFFFFFF;

class BomberObject : public AIObject {
 public:
  BomberObject();
  BomberObject(const BomberObject& prototype);
  ~BomberObject() override = default;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void Die(GameObject* attacker) override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  void DoMoveTo() override;
  void DoFlee() override;
  void DoGuardActive() override;
  void DoAttack() override;
  void DoAttackRockHop() override;
  void StepMoveToPoint() override;
  void AttackGUID(int priority, int32_t guid) override;
  void AttackObject(int priority, GameObject* object) override;
  void BeginOrder() override;
  void SetMoveTarget3(float x, float y, float z) override;
  void SetMoveTarget(float x, float z) override;
  int DamageAgainst(GameObject* target) override;

  // Enters the world at the placement for a bombing run on the target, or on the point (x, z)
  // when there is none (no run when x or z is negative).
  virtual void EnterForBombingRun(int32_t guid, UnitAttrib* attrib, const Placement& placement, float x, float z,
                                  GameObject* target);
  // The orders: MOVE_TO each route point but the last, the run on the order object at the last
  // point, then away.
  virtual void SetBombingRoute(MovementPath* route);
  // The orders: the run on the order object at the point, then away.
  virtual void AttackPointThenFlee(int priority, const Vector3& point);
  virtual void DropBomb();
  virtual void StartEngineSound();
  virtual void StopEngineSound();
  virtual void UpdateEngineSound();

  GameObject* m_bombTarget = nullptr;
  int16_t m_desiredYaw = 0;
  int16_t m_bank = 0;
  int16_t m_turnLeft = 0;
  Vector3 m_attackPoint;
  int32_t m_attackPointOnly = 0;
  int32_t m_nextDropTick = kNoDropTick;
  int32_t m_bombsThisRun = 0;
  float m_stepY = 0.0f;
  int32_t m_bombs = 0;
  int32_t m_arrivalTick = 0;
  int32_t m_reserved = 0;
  float m_altitudeOffset = 0.0f;
  float m_cruiseAltitude = 0.0f;
  float m_targetAltitude = 0.0f;
  int32_t m_lastLowerTick = 0;
  int32_t m_nextLookAheadTick = 0;
  int16_t m_circleEndYaw = 0;
  int16_t m_circleStep = 18;
  float m_exitDistance = 7500.0f;
  int32_t m_engineVoice = -1;
  int32_t m_engineSound = -1;

 private:
  // What entering the world by either way shares (the placement's height is set here).
  void Enter(int32_t guid, UnitAttrib* attrib, Placement placement);
  // The first weapon's projectile unit (null without one).
  UnitAttrib* Projectile() const;
  int FirstWeaponInt(int key) const;
};
