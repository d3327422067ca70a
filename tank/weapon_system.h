#pragma once
// The run-time weapon of a unit or a tank: one per weapon entry of its attributes. It keeps the
// rounds and the burst and pulse timers, decides on each fire request whether a projectile may
// go out, launches one projectile per gunport (or plants the weapon's object at a target), and
// shows a muzzle flash on the unit's gun. The unit that builds a weapon system deletes it.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;
class ModelNode;
class SaveStream;
class WeaponAttrib;

// What Fire, Aim and PlantAtTarget answer.
constexpr int kFireNoAmmo = 0;
constexpr int kFireNotReady = 1;
constexpr int kFireFired = 3;

// MUZZLE_FLASH_TYPE values.
constexpr int kMuzzleFlashNone = 0;
constexpr int kMuzzleFlashRandom = 1;
constexpr int kMuzzleFlashSpin = 2;

// The sound of the "empty" cue, and how many ticks at least lie between two cues.
constexpr int kSoundAmmoOut = 54;
constexpr uint32_t kEmptyCueTicks = 125;

// A gunport offset with a component beyond this is taken as (0, 0, 1).
constexpr float kMaxGunportOffset = 100000.0f;

class WeaponSystem {
 public:
  WeaponSystem(GameObject* owner, WeaponAttrib* attrib);
  WeaponSystem(const WeaponSystem&) = delete;
  WeaponSystem& operator=(const WeaponSystem&) = delete;
  virtual ~WeaponSystem();

  virtual int Aim(const Matrix34& aim);
  virtual int Fire(int16_t yaw, int16_t pitch, int16_t roll, const Matrix34& aim);
  virtual void Launch(const Vector3& offset, const Matrix34& aim, int16_t yaw, int16_t pitch, int16_t roll);
  virtual void CeaseFire();
  // The EFFECT_FIRE multi-effect at the point (bound to the owner when it has a mover).
  virtual void FireEffect(const Vector3& point);
  virtual float FlightDistance();
  virtual float Speed();
  // Rounds, then the last burst tick.
  virtual void Save(SaveStream& file);
  virtual bool Load(SaveStream& file);
  virtual void StartMuzzleFlash(const Vector3& point);
  virtual void UpdateMuzzleFlash();
  virtual void StopMuzzleFlash();

  GameObject* Owner() const { return m_owner; }
  WeaponAttrib* Attrib() const { return m_attrib; }
  int IntAttrib(int key) const;

  GameObject* m_owner;
  WeaponAttrib* m_attrib;
  bool m_fireEffectFollows = false;
  int32_t m_ammo = 0;
  int32_t m_lastBurstTick = 0;
  ModelNode* m_muzzleFlash = nullptr;
  int32_t m_muzzleFlashEndTick = 0;
  bool m_muzzleFlashAttached = false;
  int16_t m_muzzleFlashRoll = 0;
  float m_muzzleFlashDistance = 0.0f;
};

class ProjectileWeaponSystem : public WeaponSystem {
 public:
  ProjectileWeaponSystem(GameObject* owner, WeaponAttrib* attrib);
  ~ProjectileWeaponSystem() override;

  int Aim(const Matrix34& aim) override;
  int Fire(int16_t yaw, int16_t pitch, int16_t roll, const Matrix34& aim) override;
  void Launch(const Vector3& offset, const Matrix34& aim, int16_t yaw, int16_t pitch, int16_t roll) override;
  void StartMuzzleFlash(const Vector3& point) override;
  void UpdateMuzzleFlash() override;
  void StopMuzzleFlash() override;

  // Places the weapon's object at the target in place of firing (the soldier's and the
  // gunship's attacks); hit is the caller's accuracy roll. Answers as Fire.
  int PlantAtTarget(GameObject* target, bool hit);

  int32_t m_gunportCursor = 0;
  bool m_burstsOn = false;
  bool m_pulseSpacingOn = false;
  int32_t m_cycleLength = 0;
  int32_t m_pulsesLeft = 0;
  int32_t m_lastFireTick = 0;
  GameObject* m_lastLaunched = nullptr;

 private:
  // Steps 6 and 7 of a firing: pulses, burst tick, fire tick, fire sound.
  int FinishFiring();
  // The object of the projectile's type, spawned at the placement; null when the bank makes
  // none.
  GameObject* SpawnProjectile(const Placement& placement);
};

// The rate-limited "empty" cue of the local player's tank (one stamp for every weapon).
void GiveEmptyCue(GameObject* owner);
// The tick of the last cue (tests).
uint32_t LastEmptyCueTick();
void SetLastEmptyCueTick(uint32_t tick);

// The owner's model node that carries a gunport (where the muzzle flash hangs): the tank
// answers the node of the gun part of that index; any other object its model's root part when
// that is a model node.
ModelNode* GunportNodeOf(GameObject* owner, int gunportIndex);
