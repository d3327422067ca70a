#pragma once
// Power-ups: pick-ups that hover and bob above the ground, beep and glow every 32 ticks, may
// fall from the sky first, may expire, and are consumed when a player's tank touches it (the
// tank applies the kind). Also the level file's per-kind setting pairs.

#include <cstdint>

#include "world/ballistic_object.h"

class SaveStream;

// The kinds, by index.
constexpr int kPowerupNone = 0;
constexpr int kPowerupLives = 1;
constexpr int kPowerupHealth = 2;
constexpr int kPowerupAmmo = 3;
constexpr int kPowerupStrike = 4;
constexpr int kNumPowerupKinds = 5;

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

// "PU_NONE" 0, "PU_LIVES" 1, "PU_HEALTH" 2, "PU_AMMO" 3, "PU_STRIKE" 4; an unknown name gives 0.
int GetPowerupIndex(const char* name);
// The unit attributes named as the kind (null when none).
UnitAttrib* GetPowerupAttrib(int kind);
// The mission script's falling and fixed power-ups: a POWERUP of the world player at the point.
GameObject* CreatePowerup(UnitAttrib* attrib, bool falling, const Vector3& point, int amount);

// Every kind's pair back to its defaults.
void ResetPowerupSettings();
// Stores value 0 or 1 of a kind's pair.
void SetPowerupSetting(int kind, int which, int value);
int GetPowerupSetting(int kind, int which);
void SavePowerupSettings(SaveStream& file);
// False (the table unchanged) when the record is damaged.
bool LoadPowerupSettings(SaveStream& file);
