/*
 * Carries a flash effect along with a game object. Update first moves it through Follow, then
 * starts the fade if the creator has cleared its flag, and then lets FlashEffect advance the
 * envelope. Start clears the attachment, so AttachTo, SetOffset and SetAliveFlag must be called
 * after it.
 */
#include "tank/moving_fx.h"

#include "app/core/transform.h"
#include "render/flash_def.h"
#include "world/game_object.h"
#include "app/core/object_types.h"
#include "world/world_grid.h"

MovingFxObject::MovingFxObject() { m_type = kTypeMovingFx; }

MovingFxObject::MovingFxObject(const MovingFxObject& prototype) : FlashEffect(prototype) { m_type = kTypeMovingFx; }

void MovingFxObject::Step() {}

bool MovingFxObject::Start(const Vector3& position, int delay, int row) {
  m_followed = nullptr;
  m_followedGUID = 0;
  m_offset = Vector3{};
  m_aliveFlag = nullptr;
  return FlashEffect::Start(position, delay, row);
}

void MovingFxObject::AttachTo(GameObject* followed) {
  m_followed = followed;
  m_followedGUID = followed ? followed->m_GUID : 0;
}

void MovingFxObject::SetOffset(const Vector3& offset) { m_offset = offset; }

void MovingFxObject::SetAliveFlag(int32_t* aliveFlag) {
  m_aliveFlag = aliveFlag;
  if (aliveFlag) *aliveFlag = 1;
}

void MovingFxObject::Follow() {
  // Started without an object (a multi-effect spawned at a point), it stays where it began.
  if (!m_active || !m_followed) return;
  // The pointer alone cannot show that the object was recycled; comparing with the GUID saved by
  // AttachTo can.
  if (m_followed->m_GUID != m_followedGUID) {
    RemoveFromWorld();
    return;
  }
  const Matrix34* matrix = m_followed->ObjectMatrix();
  WorldGrid::Unregister(this);
  if (matrix) {
    Vector3 p;
    TransformPoint(&p, *matrix, m_offset);
    // Kept inside the world, where the grid can hold it.
    if (p.x < kEffectWorldMin) p.x = kEffectWorldMin;
    if (p.x > kEffectWorldMax) p.x = kEffectWorldMax;
    if (p.z < kEffectWorldMin) p.z = kEffectWorldMin;
    if (p.z > kEffectWorldMax) p.z = kEffectWorldMax;
    m_position = p;
  }
  SetTransform(false);
  WorldGrid::Register(this);
}

bool MovingFxObject::Update(int32_t lastTick, int32_t elapsed) {
  Follow();
  if (!m_active) return true;
  // Only a sustaining effect is switched to decay, so a flag cleared earlier takes effect once
  // sustain is reached. The creator's integer must stay valid while the effect holds its address.
  if (m_aliveFlag && *m_aliveFlag == 0 && m_state == kEnvelopeSustain && m_def) {
    m_state = kEnvelopeDecay;
    m_countdown = m_def->m_decay;
    m_rate = m_def->m_decayRate;
  }
  return FlashEffect::Update(lastTick, elapsed);
}
