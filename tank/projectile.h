#pragma once
// ProjectileObject: the common layer of what weapons launch (the LASER bolt, the
// STICKY_PROJECTILE marker round and the HEAT_SEEKING_MISSILE). It is set up from the weapon's
// and its own unit's attributes, flies with a swept test against the objects of the cells
// around it and the terrain, and on impact plays its effect and sound and makes an EXPLOSION
// when its unit names one. Projectiles live in the grid's second layer and never meet.

#include <cstdint>

#include "world/ballistic_object.h"

class WeaponAttrib;

// The smoke type of a trail that EXTRA_INFO "MAKE_SMOKE" asks for.
constexpr int kProjectileTrailSmoke = 6;
// The second-layer flag: the grid keeps the object apart from the ground layer's.
constexpr uint32_t kProjectileSecondLayer = 1u << 24;
// Sounds of a flight loop are heard within this horizontal distance of the camera.
constexpr float kFlightSoundRange = 24576.0f;

class ProjectileObject : public BallisticObject {
 public:
  ProjectileObject();
  ProjectileObject(const ProjectileObject& prototype);
  ~ProjectileObject() override = default;

  void RemoveFromWorld() override;
  void Update() override;
  void OnHit(Contact* contact) override;
  bool FindContacts(Contact** chain) override;
  void Move() override;
  void HitGround(Contact* contact) override;
  void Steer() override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  GameObject* Launcher() const override;
  int32_t LauncherGUID() const override { return m_launcherGUID; }
  int WeaponDamageType() const override;
  int WeaponDamage() const override;

  // The spawn operation of a weapon's launch.
  virtual void Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher);
  // Sets up the projectile and launches it along the placement's forward axis.
  void LaunchProjectile(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher);
  virtual void Impact(const Vector3& point, GameObject* hit);
  virtual bool LifeOver();
  virtual void HeadingFromVelocity();
  virtual int GetDamage() const;
  int GetDamageType() const;
  virtual void StartFlightSound();
  virtual void UpdateFlightSound();
  virtual void StopFlightSound();

  // The sweep of this tick: a ground or object contact prepended to the chain; true when one
  // was found.
  bool SweepProjectile(Contact** chain);
  // The launcher while it keeps the identity it had at launch.
  GameObject* LiveLauncher() const;
  int UnitInt(int key) const;
  float UnitFloat(int key) const;

  GameObject* m_launcher = nullptr;
  int32_t m_launcherGUID = 0;
  int32_t m_launchTick = 0;
  WeaponAttrib* m_weapon = nullptr;
  bool m_moveEffectFollows = false;
  bool m_glowEffectFollows = false;
  int32_t m_lifetime = 0;
  int32_t m_smokeType = -1;
  Vector3 m_previousPosition;
  Vector3 m_startPosition;
  float m_dropPerTick = 0.0f;
  int16_t m_flightVoice = -1;
  int16_t m_flightSound = -1;
};

// A contact from the contact pool at the front of the chain.
void PrependContact(Contact** chain, GameObject* other, const Vector3& point, const Vector3& normal);
// The lifetime in ticks of a flight of that distance at that speed (0 for a speed of 0).
int32_t ProjectileLifetime(float distance, float speed);
// The multi-effect kind has a mover entry at tech level 0.
bool EffectFollows(int kind);
