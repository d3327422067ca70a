#pragma once
// LATENT_FIRE (object type 15): a fire sprite that grows from its base over 21 ticks, burns
// for its burn ticks (or until put out) and shrinks away again. Whoever makes one takes it from
// the bank, sets its size, base height and burn ticks with Ignite, and links it into the active
// effect list.

#include <cstdint>

#include "tank/sprite_effect.h"

enum LatentFireState : int32_t {
  kFireGrowing = 0,
  kFireBurning = 1,
  kFireShrinking = 2,
  kFireEnding = 3,
};

constexpr int32_t kFireSteps = 20;
// Burn ticks of a fire that burns until it is put out.
constexpr int32_t kFireBurnsOn = -1;

class LatentFireObject : public SpriteEffect {
 public:
  // The prototype, with its sprite visual (unlit; owned, its owner the fire).
  LatentFireObject();
  LatentFireObject(const LatentFireObject& prototype);

  void Step() override;

  // Starts growing at the position (the base of the fire at baseHeight); false (back in the
  // bank) for a position outside the world.
  bool Ignite(const Vector3& position, float fullWidth, float fullHeight, float baseHeight, int32_t burnTicks);
  // Puts the fire out: ending, and out of the world at once.
  void Extinguish();

  // The visual at the fraction (step + 1) / 21 of the full size, its centre lifted with it.
  void SizeByStep();

  int32_t m_state = kFireGrowing;
  int32_t m_step = 0;
  float m_fullWidth = 0.0f;
  float m_fullHeight = 0.0f;
  float m_baseHeight = 0.0f;
  int32_t m_burnTicks = kFireBurnsOn;
};
