/*
 * Runs a fire sprite through growing, burning and shrinking, driven by one Step call per tick.
 * Ignite must come first, since it resets the state, sizes and burn ticks that Step reads.
 * SizeByStep turns the step counter into a size and height for both growth and shrinkage, and the
 * fire leaves the world when shrinking ends or Extinguish is called.
 */
#include "tank/latent_fire.h"

#include "render/render_poly.h"
#include "render/visual_sprite.h"
#include "tank/effect_sprites.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

namespace {

float StepFraction(int32_t step) { return float(step + 1) / float(kFireSteps + 1); }

}  // namespace

LatentFireObject::LatentFireObject() : SpriteEffect(kPolyUnlit) { m_type = kTypeLatentFire; }

LatentFireObject::LatentFireObject(const LatentFireObject& prototype) : SpriteEffect(prototype) {
  m_type = kTypeLatentFire;
}

bool LatentFireObject::Ignite(const Vector3& position, float fullWidth, float fullHeight, float baseHeight,
                              int32_t burnTicks) {
  // The negated range test refuses NaN coordinates too. After false the bank has the fire back, so
  // the caller must drop its pointer.
  if (!(position.x > 0.0f && position.x < 131072.0f && position.z > 0.0f && position.z < 131072.0f)) {
    ObBank::Recycle(this);
    return false;
  }
  m_state = kFireGrowing;
  m_step = 0;
  m_fullWidth = fullWidth;
  m_fullHeight = fullHeight;
  m_baseHeight = baseHeight;
  m_burnTicks = burnTicks;
  if (SpriteVisual* v = Sprite()) {
    v->SetSequence(FireSprite());
    v->Restart();
  }
  AddToWorld(Vector3{position.x, baseHeight, position.z});
  return true;
}

void LatentFireObject::SizeByStep() {
  const float f = StepFraction(m_step);
  if (SpriteVisual* v = Sprite()) {
    v->m_sprite.scale = f * m_fullWidth;
    v->m_sprite.ratio = f * m_fullHeight;
  }
  // Lowers the centre by half the missing height, which keeps the bottom edge still: with a full
  // height of 21, step 0 puts the centre 10 below m_baseHeight.
  m_position.y = m_baseHeight - (m_fullHeight - f * m_fullHeight) / 2.0f;
  SetTransform(false);
}

void LatentFireObject::Step() {
  switch (m_state) {
    case kFireGrowing:
      if (m_step == kFireSteps) {
        m_state = kFireBurning;
        if (SpriteVisual* v = Sprite()) {
          v->m_sprite.scale = m_fullWidth;
          v->m_sprite.ratio = m_fullHeight;
        }
        m_position.y = m_baseHeight;
        SetTransform(false);
        // Growth counts toward the burn time: 100 burn ticks leave 80 here, and the 60th burning
        // step finds 21 and starts the shrinking.
        if (m_burnTicks != kFireBurnsOn) m_burnTicks -= kFireSteps;
        return;
      }
      SizeByStep();
      ++m_step;
      return;
    case kFireBurning:
      if (m_burnTicks == kFireBurnsOn) return;
      if (m_burnTicks-- == 21) {
        m_state = kFireShrinking;
        m_step = kFireSteps;
      }
      return;
    case kFireShrinking:
      if (m_step != 0) {
        SizeByStep();
        --m_step;
        return;
      }
      RemoveFromWorld();
      return;
    default:
      RemoveFromWorld();
      return;
  }
}

void LatentFireObject::Extinguish() {
  m_state = kFireEnding;
  if (m_active) RemoveFromWorld();
}
