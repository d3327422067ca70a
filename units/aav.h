#pragma once
// AAVObject: the computer's hovering gunship. It flies straight legs toward points at a fixed
// hover height above the ground, banks while it turns, climbs over terrain ahead and rises 700
// to get past obstacles, carries up to three weapon systems, hums with an engine loop near the
// camera and falls as a wreck when it dies. Its attack is a cycle of runs at flank points
// around the target, strafing and bobbing at close range (aav_orders.cpp).

#include <cstdint>

#include "units/ai_object.h"

class WeaponSystem;

// The weapon slots of a gunship.
constexpr int kAAVWeaponSlots = 3;
// The hover height above the ground.
constexpr float kAAVHoverHeight = 1500.0f;

class AAVObject : public AIObject {
 public:
  AAVObject();
  AAVObject(const AAVObject& prototype);
  ~AAVObject() override;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void OnHit(Contact* contact) override;
  void Die(GameObject* attacker) override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  void DispatchOrder() override;
  void DoMoveAt() override;
  void DoMoveTo() override;
  void DoGuardActive() override;
  void DoAttack() override;
  void DoReturnToBase() override;
  void DoAttackRockHop() override;
  void DoAvoid() override;
  void StepMoveToPoint() override;
  void StepStopped() override;
  void StepMoveState4() override;
  void OnAttacked(GameObject* attacker, int damage) override;
  void AttackGUID(int priority, int32_t guid) override;
  void AttackObject(int priority, GameObject* object) override;
  void BeginOrder() override;
  void SetMoveTarget3(float x, float y, float z) override;
  void SetMoveTarget(float x, float z) override;
  bool IsPathClear(float x, float z) override;
  bool IsAttacking() override;

  // Enters the world and, with a target, attacks it at once.
  virtual void AddToWorldAttacking(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* target);
  virtual void StartAttackRun();
  // A leg along the heading to the point (movement state 1).
  virtual void FlyStraightTo(float x, float y, float z);
  // One tick of heading, bank and pitch change.
  virtual void TurnStep();
  // A leg to the best flank point around the order object; false when none was found.
  virtual bool Reposition();
  virtual void StartMotionSound();
  virtual void StopMotionSound();
  virtual void UpdateMotionSound();

  // The weapon systems of the WEAPON_SYSTEM list (more than three are left out).
  void BuildWeapons();
  // Deletes every weapon system and nulls its slot.
  void DeleteWeapons();
  // The stand-off and orbit distances for the order object's kind.
  void ChooseStandOff();
  // A leg behind the AAV becomes an ATTACK_ROCK_HOP turn (true when one was queued).
  bool TurnAroundCheck();
  // The movement announcement to the peers in a network game.
  void AnnounceOrder();
  // The height toward the destination by |m_stepY| (shared by the flight steps).
  void VerticalStep();
  // The end of the flight steps of states 0 and 4: arrival within tol on all three axes, the
  // turn, the engine loop.
  void EndFlightStep(float tol);
  // Rises over the ground ahead (not during MOVE_TO).
  void ClimbOverTerrain();
  // A position outside the world goes back inside it (state 5): in a network game whenever it
  // leaves the world's margin (to the remembered position when one is given, else pulled inside
  // the margin), in single play when it would leave the world grid.
  void KeepInsideWorld(const Vector3* remembered);
  // The order object, when it is still the one ordered and alive.
  GameObject* ValidOrderObject();

  WeaponSystem* m_weapons[kAAVWeaponSlots] = {};
  int32_t m_lastSentState = kMoveIdle;
  float m_stepY = 0.0f;
  int16_t m_yawGoal = 0, m_pitchGoal = 0;
  float m_repositionHeight = 0.0f;
  Vector3 m_runTargetPos;
  int32_t m_hovering = 0;
  float m_climbOffset = 0.0f;
  int32_t m_climbing = 0;
  int32_t m_flankChoice = -1;
  float m_standOff = 3000.0f;
  float m_standOffFar = 4000.0f;
  float m_orbitRadius = 5000.0f;
  float m_hoverHeight = kAAVHoverHeight;
  Vector3 m_forward;
  int32_t m_lastOrderSyncTick = 0;
  int32_t m_nextRunTick = 0;
  int16_t m_hopStartYaw = 0;
  int16_t m_hopStep = 200;
  int32_t m_hopFlipped = 0;
  int16_t m_hopCountdown = 199;
  int32_t m_hopDirection = 1;
  int32_t m_strafing = 1;
  Vector3 m_drift;
  int32_t m_bobUp = 0;
  int32_t m_bobPeriod = 50;
  int32_t m_nextBobFlip = 0;
  float m_bobStep = 0.5f;
  float m_bobRate = 0.0f;
  int32_t m_motionVoice = -1;
  int32_t m_motionSound = -1;
};
