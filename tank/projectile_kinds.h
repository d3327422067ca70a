#pragma once
// The three projectile kinds: the LASER bolt, which flies straight with a spinning model; the
// STICKY_PROJECTILE, a marker round that leaves a marker on what it hits and calls its
// player's support strikes onto it; and the HEAT_SEEKING_MISSILE, which picks a target and
// steers towards it.

#include <cstdint>

#include "tank/projectile.h"

class LaserObject : public ProjectileObject {
 public:
  LaserObject() = default;
  LaserObject(const LaserObject& prototype) : ProjectileObject(prototype) {}

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  void CopyMatrixToModel() override;
  void Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher) override;

  bool m_matrixBuilt = false;
};

class StickyProjectileObject : public ProjectileObject {
 public:
  StickyProjectileObject() = default;
  StickyProjectileObject(const StickyProjectileObject& prototype) : ProjectileObject(prototype) {}

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void OnHit(Contact* contact) override;
};

// A launcher's object types whose missiles keep the target they were given.
constexpr int kMissileNeverSearches = 0x0FFFFFFF;
// A missile searches every this many ticks while it has no target.
constexpr int kMissileSearchTicks = 8;
// Steering ticks of a missile launched without a target.
constexpr int kMissileHomingUntargeted = 150;
// Within this distance (squared) a missile turns at twice its power.
constexpr float kMissileCloseDistanceSq = 9000000.0f;
// The candidate flags of a missile's search.
constexpr uint32_t kMissileCandidateFlags = 0x40 | 0x8000 | 0x10000;

class HeatSeekingMissileObject : public ProjectileObject {
 public:
  HeatSeekingMissileObject() = default;
  HeatSeekingMissileObject(const HeatSeekingMissileObject& prototype) : ProjectileObject(prototype) {}

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void Integrate() override;
  void Steer() override;
  void Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher) override;
  bool LifeOver() override;

  // Four rounds of cells ahead along the heading; the nearest candidate in sight, or null.
  GameObject* Search();
  // The best candidate of one cell so far (best distance squared carried along).
  void FindMissileTarget(int cellX, int cellZ, GameObject** best, float* bestDistance);
  bool Suits(const GameObject* target) const;

  int32_t m_searchCellX = -1;
  int32_t m_searchCellZ = -1;
  GameObject* m_target = nullptr;
  int32_t m_targetGUID = 0;
  Vector3 m_targetPosition;
  int32_t m_nextSearchTick = 0;
  int32_t m_homingTicks = 0;
  float m_seekingPower = 0.0f;
};

// The current target of a missile's launcher (the tank's own; a unit's through the query its
// classes install), with its identity; null (and 0) without a launcher or target.
GameObject* LauncherTarget(GameObject* launcher, int32_t* guid);
using LauncherTargetQuery = GameObject* (*)(GameObject* launcher, int32_t* guid);
void SetLauncherTargetQuery(LauncherTargetQuery query);
