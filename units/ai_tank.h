#pragma once
// AITankObject: the computer's tracked tank. It drives over the height field with a speed and
// turn model of its own, tilts its hull to the ground under five probe points while a player
// is near, scrolls its treads with its speed, turns a turret on the hull and pitches a barrel
// about the model's "Hinge", keeps an engine loop while the camera is near, gets itself out of
// blocked cells (UNSTICK), patrols around a guard centre, rises out of the ground after a
// RABBLE_ADD, and throws its turret and barrel as wreckage when it dies. Its combat half (the
// weapons, the aim with its lead and errors, the line of fire and the attack orders) is in
// ai_tank_combat.cpp.

#include <cstdint>

#include "units/ai_object.h"

class ModelNode;
class WeaponSystem;

// The hull probes under which the ground normal is sampled.
constexpr int kTankProbes = 5;
// The most tread coordinates a side scrolls (the list ends with a null).
constexpr int kTankTreadList = 64;
// The weapon slots of a computer tank.
constexpr int kTankWeaponSlots = 2;

// m_aiFlags bit 2: the last reverse was blocked near its way out, so the next drive decision
// is flipped.
constexpr uint8_t kAIFlipDrive = 0x4;

// Drive modes.
constexpr int kDriveDeciding = 0;
constexpr int kDriveAhead = 1;
constexpr int kDriveBack = 2;

// Turret yaw arc modes.
constexpr int kYawArcFree = 0;
constexpr int kYawArcPlain = 1;   // from m_yawArcA up to m_yawArcB
constexpr int kYawArcAcross = 2;  // from m_yawArcB through 0 to m_yawArcA

class AITankObject : public AIObject {
 public:
  AITankObject();
  AITankObject(const AITankObject& prototype);
  ~AITankObject() override;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void OnModelAttached() override;
  void RemoveFromWorld() override;
  void Update() override;
  void UpdateCollisionShapes() override;
  void Die(GameObject* attacker) override;
  int UpdateVisual() override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  void Move() override;
  void CopyMatrixToModel() override;

  void DispatchOrder() override;
  void DoAttack() override;
  void DoAttackRange() override;
  void DoHide() override;
  void DoRabbleAdd() override;
  void DoUnstick() override;
  void StepMoveToPoint() override;
  void StepIdle() override;
  void StepMoveState7() override;
  void SetGoalFromOrder() override;
  void OnGoalReached() override;
  void AttackGUID(int priority, int32_t guid) override;
  void AttackObject(int priority, GameObject* object) override;
  void GuardGUID(int priority, int32_t guid) override;
  void GuardPosition(int priority, const Vector3& point) override;
  void GuardObject(int priority, GameObject* object) override;
  void BeginOrder() override;
  void SetMoveTarget(float x, float z) override;
  bool FindFlankPoint() override;
  bool IsAtPoint(float x, float z) override;
  float TravelDistance(int ticks) override;
  float AimPivotHeight() override;

  // The combat half.
  virtual void AimAndFire();
  virtual void StepTurret();
  // True when terrain within the range or an allied object of some IMPORTANCE lies on the
  // ray; the most important such object in *blocker (null for terrain alone).
  virtual bool CheckLineOfFire(const Vector3& origin, const Vector3& direction, float range, GameObject** blocker);
  virtual void ResetMotion();
  virtual void BuildWeapons();
  virtual void StartMotionSound();
  virtual void StopMotionSound();
  virtual void UpdateMotionSound();
  virtual bool IsWeaponReady(int index, int32_t tick);

  // Fires the weapons whose request is set along the barrel.
  void FireWeapons();
  // The signed turn from b to a under the yaw arc mode.
  int16_t TurretYawDelta(int16_t a, int16_t b) const;
  // The ATTACK approach to a target out of sight.
  void ApproachTarget();
  // A path planned from the target to the tank, laid down as MOVE_TO steps; without one the
  // order ends.
  void FollowPathFrom(const GameObject* target);
  // The hull attitude at a place: height, pitch and roll.
  void FitToGround(float x, float z, int yaw, float* height, int16_t* pitch, int16_t* roll);
  // The largest hull turn per tick at a speed (never negative).
  int MaxTurnAtSpeed(float speed);
  // Aims and fires, turns the turret and fits the hull with its probes: a player is near or the
  // unit camera watches.
  bool IsDetailed();
  // The stopping distance at the current speed.
  float StoppingDistance() const;
  // Deletes both weapon systems and nulls their slots.
  void DeleteWeapons();
  bool HasTurret() const { return m_turretPart && m_barrelPart; }
  // The top speed (the unit's SPEED).
  float TopSpeed() const { return m_speed; }

  int32_t m_motionVoice = -1;
  int32_t m_motionSound = -1;
  Vector3 m_guardCentre;
  Vector3 m_patrolPoint;
  int32_t m_patrolSide = 0;
  int32_t m_nextPatrolTick = 0;
  int32_t m_goalReached = 0;
  int32_t m_strafeSide = 0;
  int16_t m_turretYaw = 0;  // relative to the hull
  int16_t m_turretYawRate = 0;
  int16_t m_turretYawGoal = 0;
  ModelNode* m_turretPart = nullptr;  // null when the tank has no turret
  Matrix34 m_turretMatrix;
  int16_t m_turretYawSpeed = 0;
  int16_t m_turretYawAccel = 1;
  int16_t m_yawArcA = 0, m_yawArcB = 0;
  int32_t m_yawArcMode = kYawArcFree;
  Vector3 m_turretPivot;
  int16_t m_barrelPitch = 0;  // positive points the barrel down
  int16_t m_barrelPitchGoal = 0;
  ModelNode* m_barrelPart = nullptr;
  Matrix34 m_barrelMatrix;
  int16_t m_pitchLimitLow = 0;   // the largest pitch allowed
  int16_t m_pitchLimitHigh = 0;  // the smallest pitch allowed
  int16_t m_pitchSpeed = 0;
  Vector3 m_barrelPivot;
  Vector3 m_hingeOffset;
  GameObject* m_aimTarget = nullptr;
  int32_t m_aimTargetGUID = 0;
  int32_t m_fireRequest[kTankWeaponSlots] = {};
  WeaponSystem* m_weapons[kTankWeaponSlots] = {};
  float** m_treadCoords[2] = {};
  Vector3 m_groundProbes[kTankProbes];
  int32_t m_driveMode = kDriveDeciding;
  float m_brakeStep = 1.2f;
  float m_accelStep = 0.8f;
  float m_fullTurnSpeed = 19.0f;
  int16_t m_turnLimit = 8;
  float m_reverseTurnSpeed = -13.0f;
  int16_t m_reverseTurnLimit = 8;
  int32_t m_playerNear = 0;
  int32_t m_lastGoodCellX = 0, m_lastGoodCellZ = 0;
  uint16_t m_lastGoodYaw = 0;

 protected:
  // The turret's turn and pitch speeds, yaw arc and pitch limits from the unit's attributes.
  void ReadTurretLimits(UnitAttrib* attrib);
  // A coordinate kept inside the world's margin (outside it the world grid ends the program).
  float InsideWorldMargin(float v);
  // What the tank takes from its model and record on entering the world, and again on a load
  // (the record does not carry it): the ground probes from the model's extents, the engine
  // sound and the treads.
  void SetUpFromModel();
  // The tread texture's coordinates of both sides (none without the texture).
  void SetUpTreads();
  void FreeTreads();
  // Builds the turret and barrel matrices from their angles.
  void BuildTurretMatrices();
  // Places the shapes: shape 0 (when placeHull) on the hull, 1 on the turret, 2 on the barrel.
  void PlaceTurretShapes(bool placeHull);
  // Queues UNSTICK toward the last good cell when it is valid and free; the point in *point.
  bool QueueUnstick(Vector3* point);
  // The way out of a blocked cell: the last good cell's corner at its height.
  Vector3 LastGoodPoint() const;
  // Throws the turret and the barrel as wreckage (when the model has no pieces of its own).
  // The turret piece takes the pitch and roll given; the barrel piece its matrix's angles, or
  // the turret's yaw and the barrel's pitch.
  void ThrowTurretWreckage(int16_t pitch, int16_t roll, bool barrelFromMatrix);
};
