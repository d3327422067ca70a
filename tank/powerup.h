#pragma once
// Power-ups: pick-ups that hover and bob above the ground, beep and glow every 32 ticks, may
// fall from the sky first, may expire, and are consumed when a player's tank touches it (the
// tank applies the kind). The kinds and the level's per-kind setting pairs are the world's
// (world/powerup_settings.h).

#include <cstdint>

#include "world/ballistic_object.h"
#include "world/powerup_settings.h"

// State bits.
constexpr uint8_t kPowerupFalling = 0x1;
constexpr uint8_t kPowerupExpires = 0x2;

// The height a falling power-up starts at, and how far above the ground it rests.
constexpr float kPowerupDropHeight = 7200.0f;
constexpr float kPowerupRestAbove = 200.0f;

class PowerupObject : public BallisticObject {
 public:
  // Draws the spin step, bob amplitude and bob speed from the shared random table.
  PowerupObject();
  PowerupObject(const PowerupObject& prototype);

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void Update() override;
  void OnHit(Contact* contact) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  bool FindGroundContact(Contact** chain) override;
  void HitGround(Contact* contact) override;
  void Steer() override;
  virtual void Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, int kind, int amount,
                     uint8_t stateBits);

  int32_t m_kind = 0;
  int32_t m_amount = 0;
  uint8_t m_stateBits = 0;
  int32_t m_startTick = 0;
  float m_restHeight = 0.0f;
  int16_t m_spinStep = 0;
  float m_bobAmplitude = 0.0f;
  int16_t m_bobSpeed = 0;

 private:
  void DrawMotion();
};

// An amount limited by kind: health to 1..100, lives, ammunition and strikes to at least 1.
int LimitPowerupAmount(int kind, int amount);

// The unit attributes named as the kind (null when none).
UnitAttrib* GetPowerupAttrib(int kind);
// The mission script's falling and fixed power-ups: a POWERUP of the world player at the point.
GameObject* CreatePowerup(UnitAttrib* attrib, bool falling, const Vector3& point, int amount);
