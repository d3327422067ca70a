#pragma once
// DEBRIS (object type 21): a sprite piece thrown in a ballistic arc that bounces a few times,
// may lie still for a while after its last bounce, and vanishes; on a splash surface it
// splashes or simply sinks. Its random choices come from the runtime generator, so pieces
// differ between machines and are never part of the simulation.

#include <cstdint>

#include "tank/sprite_effect.h"

class Sequence;

// Mode bits of a launch.
constexpr uint8_t kDebrisRestAfterLast = 0x1;
constexpr uint8_t kDebrisResting = 0x2;
constexpr uint8_t kDebrisSplashes = 0x4;
constexpr uint8_t kDebrisTurnsByYaw = 0x8;

// Ticks a piece lies still after its last bounce.
constexpr int32_t kDebrisRestTicks = 90;
constexpr float kDebrisGravity = 3.0f;
constexpr float kDebrisGroundLift = 30.0f;
constexpr float kDebrisWorldMin = 20.0f;
constexpr float kDebrisWorldMax = 131052.0f;

class DebrisObject : public SpriteEffect {
 public:
  // The prototype, with its sprite visual (owned; its owner becomes the piece).
  DebrisObject();
  DebrisObject(const DebrisObject& prototype);

  void RemoveFromWorld() override;
  void SetTransform(bool resetRotation) override;
  void Step() override;

  // A piece its creator took from the bank, put into the world; the creator links it into the
  // active effect list. A scale of 0 keeps the sequence's own size. A position outside the
  // world is refused: false, and the piece is back in the bank (the creator must not link it).
  bool Launch(const Vector3& position, int16_t yaw, Sequence* sequence, float scale, float vx, float vy, float vz,
              int32_t bounces, int32_t sourceGUID, uint8_t modeBits);
  bool LaunchNoYaw(const Vector3& position, Sequence* sequence, float scale, float vx, float vy, float vz,
                   int32_t bounces, int32_t sourceGUID, uint8_t modeBits);
  virtual void Bounce(float ground);
  virtual void Move();

  int32_t m_bounces = 0;
  int16_t m_bounceSound = -1;
  int32_t m_sourceGUID = 0;
  uint8_t m_modeBits = 0;
  int32_t m_restStart = 0;
  int16_t m_yaw = 0;
  Vector3 m_velocity;
};

// A piece from the bank launched and linked into the active effect list; null when the bank
// has none, debris is off, or the point lies outside the world.
DebrisObject* ThrowDebris(const Vector3& position, int16_t yaw, Sequence* sequence, float scale, const Vector3& velocity,
                          int32_t bounces, int32_t sourceGUID, uint8_t modeBits);
