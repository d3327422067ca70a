#pragma once
// Effect instances: the running part of flashes and moving effects. An EffectInstance is an
// effect entity with a brightness envelope counted in game ticks (delay, attack, sustain,
// decay) and the sizes, pulses and drift of its FLASH definition. FlashEffect (object type
// 25 FLASH) borrows a flash visual from a fixed pool for its lifetime; the moving effect
// (object type 26) builds on FlashEffect.

#include <cstdint>

#include "app/core/orientation.h"
#include "world/effect_entity.h"

class FlashDef;
class FlashVisual;
class GameObject;

// Envelope states.
constexpr int32_t kEnvelopeEnded = 0;
constexpr int32_t kEnvelopeDelay = 1;
constexpr int32_t kEnvelopeAttack = 2;
constexpr int32_t kEnvelopeSustain = 3;
constexpr int32_t kEnvelopeDecay = 4;

class EffectInstance : public EffectEntity {
 public:
  EffectInstance();
  // Entity copy plus the instance fields and the heading.
  EffectInstance(const EffectInstance& prototype);
  ~EffectInstance() override;

  // The envelope step; true, so the entity list runs no catch-up steps.
  bool Update(int32_t lastTick, int32_t elapsed) override;

  // Starts the instance at the position after delay ticks with the definition of a row.
  // True when it started; false when it cannot (then it is back in its recycle list and the
  // caller must not use it any more).
  virtual bool Start(const Vector3& position, int delay, int row);

  // Follow operations of the moving effect (object type 26), which overrides them; an
  // instance that follows nothing ignores them.
  virtual void AttachTo(GameObject* followed);
  virtual void SetOffset(const Vector3& offset);
  virtual void SetAliveFlag(int32_t* aliveFlag);

  // Delay, attack, sustain (held while hold is set), decay, then removal; the visual's alpha
  // follows the value. The rate of the state reached applies to the whole elapsed time.
  void StepEnvelope(int32_t elapsed);
  // Height, width and both rates times the factor.
  void ScaleSizes(float factor);
  // Clears hold: the sustain may end.
  void Release() { m_hold = 0; }

  // The flash visual of the instance, or null.
  FlashVisual* Flash() const;
  // The delay state with the countdown, hold, rate and value 0; into the world at the
  // position and into the active effect list.
  void BeginEnvelope(const Vector3& position, int delay);

  int32_t m_state = kEnvelopeEnded;
  int32_t m_countdown = 0;
  int32_t m_hold = 0;
  float m_rate = 0.0f;
  float m_value = 0.0f;
  float m_heightRate = 0.0f;
  float m_height = 0.0f;
  float m_widthRate = 0.0f;
  float m_width = 0.0f;
  int32_t m_sizePulsePhase = 0;
  int32_t m_alphaPulsePhase = 0;
  Vector3 m_velocity;
  int32_t m_heading = 0;
  FlashDef* m_def = nullptr;
};

class FlashEffect : public EffectInstance {
 public:
  // The FLASH prototype: bare entity, no visual, definition row 0.
  FlashEffect();
  FlashEffect(const FlashEffect& prototype);
  // The visual goes back to its pool.
  ~FlashEffect() override;

  void RemoveFromWorld() override;
  bool Update(int32_t lastTick, int32_t elapsed) override;
  // Unless waiting out its delay: the visual projected at the position and drawn.
  void Draw() override;
  // Takes a visual of the definition's kind, sets the sizes and the envelope, enters the
  // world and runs the start modifiers. False (entity back in its recycle list) when the
  // row is outside the definitions or the visual pool of its kind is empty.
  bool Start(const Vector3& position, int delay, int row) override;
  // Definition = row; rates from its deltas; state 1 with everything else 0.
  int Reset(int row);

  // The modifiers.
  void Rotate(int32_t elapsed);
  void PulseSize(int32_t elapsed);
  void PulseAlpha(int32_t elapsed);
  void MoveStep(int32_t elapsed);
  void RandomHeading(int32_t elapsed);
  void RandomizeSize(int32_t elapsed);
  void RandomizeMove(int32_t elapsed);
  void OffsetPosition(int32_t elapsed);
  void AlignToGround(int32_t elapsed);
  void SpinStart(int32_t elapsed);

 private:
  void ReturnVisual();
  // Leaves the world grid cell, writes the position into the visual and registers again.
  void Reregister();
};

// The world's x and z lie strictly inside 0 .. 131072; moving effects are kept within.
constexpr float kEffectWorldMin = 1.0f;
constexpr float kEffectWorldMax = 131071.0f;

// The object bank's makers of the FLASH and SMOKE types.
void RegisterEffectMakers();
