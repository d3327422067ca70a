#pragma once
// BOMB (object type 19): a falling object that detonates when it touches the ground or an
// object of a side it is not allied with; dropped by bombers and by the high-altitude strike.
// MLRS (object type 20): the carrier of the MLRS strike, which bursts 10000 units above the
// ground into two rings of missiles and one fired straight up, after detonating itself.

#include <cstdint>

#include "world/ballistic_object.h"

class WeaponAttrib;

// The carrier bursts below this height above its terrain cell.
constexpr float kMlrsBurstHeight = 10000.0f;
constexpr int kMlrsRingMissiles = 8;
constexpr const char* kMlrsOuterRingWeapon = "STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM";
constexpr const char* kMlrsInnerRingWeapon = "STRIKE_MLRS_INNER_RING_PROJL_SYSTEM";

class BombObject : public BallisticObject {
 public:
  BombObject();
  BombObject(const BombObject& prototype);

  void OnHit(Contact* contact) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void HitGround(Contact* contact) override;
  // Drag of 1 unit per tick on each horizontal component, gravity 1.
  void Steer() override;
  GameObject* Launcher() const override;
  int32_t LauncherGUID() const override { return m_launcherGUID; }

  // The spawn operation: launched along the placement's forward axis at the launcher's
  // forward speed (the third component of its velocity; the placement's own velocity without
  // a launcher or at speed 0).
  virtual void Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* launcher);
  // The detonation: an EXPLOSION of UNIT_FOR_EXPLOSION on the ground, or the EFFECT_DEATH
  // effect and its flash.
  void Detonate(const Vector3& point);

  GameObject* m_launcher = nullptr;
  int32_t m_launcherGUID = 0;
};

class MLRSObject : public BombObject {
 public:
  MLRSObject() = default;
  MLRSObject(const MLRSObject& prototype) : BombObject(prototype) {}

  // The move, then the burst below 10000 units above the ground.
  void Update() override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  // The bomb's spawn, announced to the peers.
  void Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* launcher) override;

  // The burst: 8 + 8 + 1 heat-seeking missiles from the carrier's position.
  void Burst();
};
