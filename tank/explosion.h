#pragma once
// ExplosionObject: the EXPLOSION (object type 12) that deals all area damage. Made where a
// projectile, bomb, carrier or prop that names a UNIT_FOR_EXPLOSION meets something, it plays
// its effect, flash light and sound and grows its blast sphere in three steps over its 32
// ticks, each step hitting every object it overlaps. It may follow the object it hit.

#include <cstdint>

#include "world/mobile_object.h"

constexpr int kExplosionDuration = 32;

class ExplosionObject : public MobileObject {
 public:
  ExplosionObject();
  ExplosionObject(const ExplosionObject& prototype);
  ~ExplosionObject() override = default;

  void RemoveFromWorld() override;
  void Update() override;
  void OnHit(Contact* contact) override;
  int UpdateVisual() override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  void ResolveGUIDs() override;
  bool FindContacts(Contact** chain) override;
  void Move() override;
  uint32_t ExplosionFlags() const override;

  // Starts the explosion (the caller adds it to the owning player's objects).
  void Explode(int32_t guid, const Vector3& point, UnitAttrib* explosion, int effectKind, GameObject* attached,
               int mode);

  int32_t m_startTick = 0;
  int32_t m_duration = kExplosionDuration;
  uint8_t m_mode = 0;
  GameObject* m_attached = nullptr;
  int32_t m_attachedGUID = 0;
  Vector3 m_attachedOffset;

 private:
  void BlastStep(float fraction);
};

// The blast fractions of the full radius and the ticks after the start they come at.
constexpr float kBlastFractions[3] = {0.2f, 0.5f, 1.0f};
