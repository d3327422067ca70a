#pragma once
// HumanTankObject: the player's tank, one per human player in play. The local player's tank
// moves by its own physics (an engine torque table, gears, slope, friction and a brake), fits
// its hull to the terrain, sways its hull body on the chassis, traverses its turret with the
// mouse and aims its two guns at whatever lies under the sight. The copies of the other
// players' tanks in a network game follow the commands and state snapshots their machines
// send. It takes its commands through its timed command queue (its second base) and carries
// every weapon entry of its unit as a weapon system, three of them offered in cycle slots.

#include <cstdint>

#include "app/core/orientation.h"
#include "tank/command_queue.h"
#include "units/ai_object.h"
#include "world/collision_tests.h"

class ModelNode;
class WeaponAttrib;
class WeaponSystem;

// Control actions of IssueCommand, with the cycle slot (0, 1 or 2) of the weapon they act on.
constexpr int kTankFire = 0;
constexpr int kTankStopFire = 1;
constexpr int kTankNextWeapon = 2;
constexpr int kTankPreviousWeapon = 3;
constexpr int kTankSelectWeapon = 4;   // two ints: cycle slot, weapon index
constexpr int kTankToggleControl = 5;  // no slot
// The cycle slots: the primary weapon, the main weapons and the flares.
constexpr int32_t kPrimaryCycleSlot = 0;
constexpr int32_t kMainWeaponCycleSlot = 1;
constexpr int32_t kFlareCycleSlot = 2;
constexpr int kNumCycleSlots = 3;

// Projectile types of a weapon (the OBJECT_TYPE of its projectile unit) that decide the slots.
constexpr int kProjectileLaser = 0;
constexpr int kProjectileFlare = 1;

// Gun pitch limits (negative raises the barrel) and the gun yaw limit.
constexpr int kGunPitchMin = -400;
constexpr int kGunPitchMax = 60;
constexpr int kGunYawLimit = 30;

// The control flags word (m_stateFlags).
constexpr uint32_t kTankControlsHeld = 0x1;  // the control step does nothing, teleporters ignored
constexpr uint32_t kTankSendReset = 0x2;     // the next snapshot goes out as a reset
constexpr uint32_t kTankTurretFollow = 0x4;  // the hull steers toward the turret

// Drive directions.
constexpr int kDriveReverse = 1;
constexpr int kDriveForward = 2;

constexpr int kHullSamplePoints = 13;
constexpr int kHullCornerPoints = 4;
constexpr int kTreadListSize = 128;
// The most contacts one control step counts.
constexpr int kMaxTankContacts = 1023;

// Indices of a gun part's angle words.
constexpr int kGunPitch = 0;
constexpr int kGunNextPitch = 1;
constexpr int kGunPitchRate = 2;
constexpr int kGunYaw = 3;
constexpr int kGunNextYaw = 4;
constexpr int kGunYawRate = 5;

// One gun part: its node, its local matrix in the turret frame, its pivot and hinge offset,
// its pitch and yaw (current, next, rate) and the remote copy's pitch accumulator and rate.
struct ArticulatedPart {
  ModelNode* node = nullptr;
  Matrix34 matrix;
  Vector3 pivot;
  Vector3 hinge;
  int16_t angles[6] = {};
  float pitchAccumulator = 0.0f;
  float pitchRate = 0.0f;
};

// The engine torque at an rpm (0 to 10000) and a throttle (0 to 1).
float LookupEngineTorque(float rpm, float throttle);
// The drive factor of a slope (positive uphill).
float SlopeFactor(float slope);
// The first engine sound's volume factor (before the distance): 0.7 at rest to 1.0 at the top
// speed.
float EngineVolume(float forwardVelocity, float topSpeed);
// The warning sound of a hit that takes the hit points from old to new (full: the attribute
// hit points): 55 at 5 %, 56 at 50 %, 57 at 75 %; -1 for none.
int TankWarningSound(int oldHp, int newHp, int full);
// Fills the engine torque table (the first construction of a tank does it).
void FillEngineTorqueTable();

class HumanTankObject : public AIObject, public CommandQueue {
 public:
  HumanTankObject();
  HumanTankObject(const HumanTankObject& prototype);
  ~HumanTankObject() override;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void OnModelAttached() override;
  void RemoveFromWorld() override;
  void Update() override;
  float GetRadius() override;
  void SetRadius(const float& radius) override;
  void OnHit(Contact* contact) override;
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
  void CacheAIAttributes() override;
  uint32_t TankStateFlags() const override { return m_stateFlags; }

  // CommandQueue.
  void IssueCommand(int kind, int32_t* argument) override;
  void ControlStep(int32_t tick) override;
  void SendSnapshot(int32_t tick) override;
  void ExecuteCommand(TimedCommand* command) override;
  int32_t OwnerId() override { return m_GUID; }

  // The speed along the hull's heading (negative when reversing).
  float GetDriveSpeed() const { return m_hull.ForwardSpeed(); }
  virtual void StartEngineSounds();
  virtual void StopEngineSounds();
  virtual void UpdateEngineSounds();
  // The tank's own target (what a heat-seeking missile it fires goes for).
  GameObject* CurrentTarget();
  // The model node of gun part index (the node muzzle flashes ride on).
  ModelNode* GunPartNode(int index) const;
  bool IsLocal() const { return m_isLocal != 0; }

  // Driving and terrain following.
  float FitToTerrain(float x, float* y, float z, int yaw, int16_t* pitch, int16_t* roll);
  int ClampToWorldBounds();
  void DriveStep();
  void FindObjectContacts(const Placement& predicted);
  void FindGroundContacts(const Placement& predicted);
  void ResolveContacts();
  void BodySwayRates();
  void MoveStep();
  void BodySwayStep();
  void CommitPlacement();
  void SetWorldBounds();

  // Turret, guns and aiming.
  void TurretYawRate();
  void AimGuns();
  void TurretStep();
  void GunStep();
  bool SolveGunAngles(int part, const Vector3& point, GameObject* object, const Vector3& hinge,
                      const Matrix34& hullAndTurret, int16_t* yaw, int16_t* pitch);
  bool CastAimRay(Ray* ray, GameObject** object, float* distance, Vector3* point);
  void BuildAimRay(Ray* ray);
  // The predicted hull × body × turret matrix and gun part's hinge in the world.
  Matrix34 PredictedTurretMatrix() const;

  // Damage, death, respawn and power-ups.
  int TakeDamage(int amount, GameObject* attacker);
  void Kill();
  void BeginDeathView();
  void RespawnAt(const Vector3& point, int16_t yaw);
  void CheckWater();
  void StartKillerView();
  void PickUpPowerup(GameObject* powerup);
  void TouchTeleporter(GameObject* teleporter);
  void CollisionDamage(GameObject* other);

  // Replication.
  void ReceiveSnapshot(TimedCommand* command, bool reset);
  void DeadReckon();
  void AcceptRemotePlacement();
  void ResetPrediction();
  void PlaceAt(const Vector3& point);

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
  // The matrix the gun of a gun part fires along: model × body × turret × gun.
  Matrix34 GunMatrix(int part) const;

  uint32_t m_stateFlags = kTankTurretFollow;
  WeaponSystem* m_slotWeapons[kNumCycleSlots] = {};
  WeaponSystem** m_weapons = nullptr;
  int32_t m_numWeapons = 0;
  int32_t m_currentFlareSlot = -1;
  int32_t m_minFlareSlot = 0;
  int32_t m_maxFlareSlot = 0;
  Vector3 m_lastLandPosition;
  int32_t m_engineSounds[2] = {-1, -1};
  int32_t m_engineVoices[2] = {-1, -1};
  int32_t m_deathTick = -1;
  float** m_treadLists[2] = {};
  Vector3 m_hullPoints[kHullSamplePoints];
  Vector3 m_hullCorners[kHullCornerPoints];
  int16_t m_rpm = 0;
  int32_t m_driveDirection = kDriveForward;
  float m_torqueDivisor = 20.0f;
  float m_forceDivisor = 1000.0f;
  int32_t m_directionChangeCounter = 0;
  Placement m_previous;
  Placement m_savedNext;
  Placement m_hull;  // the next placement: the prediction (local) or the committed one (remote)

  // Replication state.
  int32_t m_snapshotInterval = 25;
  int32_t m_ticksSinceSnapshot = 0;
  float m_yawAccumulator = 0.0f;
  float m_yawRate = 0.0f;
  Vector3 m_lastSentPosition;
  int16_t m_lastSentYaw = 0;
  int16_t m_lastSentTurretYaw = 0;
  int16_t m_lastSentGunPitch = 0;

  float m_effectiveRadius = 0.0f;
  ModelNode* m_turretNode = nullptr;  // the turret (its matrix carries the turret yaw)
  ModelNode* m_bodyNode = nullptr;    // the swaying hull body the turret rides on
  ModelNode* m_gunNode = nullptr;     // gun part 1's node
  ModelNode* m_tankRootNode = nullptr;
  Placement m_body;
  Placement m_nextBody;
  Vector3 m_turretPivot;
  Vector3 m_turretOffset;
  Matrix34 m_bodyMatrix;
  Matrix34 m_turretMatrix;
  int16_t m_turretYaw = 0;  // relative to the hull heading
  int16_t m_nextTurretYaw = 0;
  int16_t m_turretYawRate = 0;
  float m_turretAccumulator = 0.0f;
  float m_turretRate = 0.0f;
  ArticulatedPart m_parts[2];
  int32_t* m_gunportParts = nullptr;
  int32_t m_numGunportParts = 0;
  int32_t m_fireRequests[kNumCycleSlots] = {};
  int16_t m_gunPitchLimits[2] = {kGunPitchMax, kGunPitchMax};
  int32_t m_airbornePitchDrift = 0;
  int32_t m_lastSnapshotTick = -1;
  int32_t m_killerId = 0;
  GameObject* m_killer = nullptr;
  int32_t m_NumDrawCollisions = 0;
  Ray m_aimRay;
  int32_t m_isLocal = 1;
  Vector3 m_impulse;
  int32_t m_onGround = 0;
  float m_bounds[4] = {};  // maximum x, maximum z, minimum x, minimum z
  float m_forwardSpeed = 0.0f;
  float m_brakeForce = 0.0f;

 private:
  // Ground contacts of the control step (at most the four hull corners).
  struct GroundContact {
    Vector3 point;
    Vector3 normal;
  };
  GroundContact m_groundContacts[kHullCornerPoints];
  int32_t m_groundContactCount = 0;
  Contact* m_objectContacts = nullptr;
  void SetHullPoints();
  // Hands the placement's matrix to every collision shape.
  void MoveShapesTo(const Placement& placement);
  void RestoreModelTree();
  void CollectTreads();
  void FreeTreads();
};

// The turret-follow setting the player's next tank starts with (set at first).
extern int32_t gTurretFollowSetting;
