/*
 * Throws small sprite pieces that fly, bounce and come to rest or vanish. ThrowDebris takes a
 * piece from the bank, launches it and links it into the list of effects; from then on Step moves
 * it or waits out its rest time. Move applies velocity and gravity and calls Bounce when the piece
 * sinks below the ground. The mode bits given at launch decide about splashing, resting and
 * turning, and Bounce itself sets the resting bit.
 */
#include "tank/debris.h"

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/sound/sound_manager.h"
#include "platform/os/crand.h"
#include "render/sprite_sequence.h"
#include "render/terrain_grid.h"
#include "render/visual_sprite.h"
#include "tank/splash.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

namespace {

constexpr float kBounceFactors[4] = {0.25f, 0.45f, 0.3f, 0.4f};
constexpr int kSplashDetailOption = 12;

bool InsideDebrisWorld(const Vector3& p) {
  // The limits themselves count as outside, on both horizontal axes; the height is not tested.
  return p.x > kDebrisWorldMin && p.x < kDebrisWorldMax && p.z > kDebrisWorldMin && p.z < kDebrisWorldMax;
}

}  // namespace

DebrisObject::DebrisObject() { m_type = kTypeDebris; }

DebrisObject::DebrisObject(const DebrisObject& prototype) : SpriteEffect(prototype) { m_type = kTypeDebris; }

bool DebrisObject::Launch(const Vector3& position, int16_t yaw, Sequence* sequence, float scale, float vx, float vy,
                          float vz, int32_t bounces, int32_t sourceGUID, uint8_t modeBits) {
  if (!InsideDebrisWorld(position)) {
    // A refused piece returns itself to the bank, so the caller must not use or recycle it after
    // false.
    ObBank::Recycle(this);
    return false;
  }
  if (SpriteVisual* v = Sprite()) {
    // A scale of 0 means the sequence's own size and not an invisible piece.
    if (scale != 0.0f) {
      v->SetSequenceScaled(sequence, scale, 0);
    } else {
      v->SetSequence(sequence);
    }
    // Half of the pieces are mirrored at random. The flag is also cleared explicitly, since a
    // reused sprite may still carry it.
    if (os::Rand() & 1) {
      v->m_sprite.poly.flags |= kPolyMirrored;
    } else {
      v->m_sprite.ClearFlags(kPolyMirrored);
    }
    v->Restart();
  }
  m_bounces = bounces;
  m_sourceGUID = sourceGUID;
  m_modeBits = modeBits;
  if (modeBits & kDebrisResting) m_restStart = gGameTick;
  m_yaw = yaw;
  AddToWorld(position);
  m_velocity = Vector3{vx, vy, vz};
  // Each launch starts silent; a bounce sound has to be set after it.
  m_bounceSound = -1;
  return true;
}

bool DebrisObject::LaunchNoYaw(const Vector3& position, Sequence* sequence, float scale, float vx, float vy, float vz,
                               int32_t bounces, int32_t sourceGUID, uint8_t modeBits) {
  return Launch(position, 0, sequence, scale, vx, vy, vz, bounces, sourceGUID, modeBits);
}

void DebrisObject::Step() {
  if (m_modeBits & kDebrisResting) {
    if (gFrameTick > m_restStart + kDebrisRestTicks) RemoveFromWorld();
    return;
  }
  Move();
}

void DebrisObject::Move() {
  m_position.x += m_velocity.x;
  m_position.y += m_velocity.y;
  m_position.z += m_velocity.z;
  // Gravity is taken off after the move, so it first shows in the next step: a piece launched at
  // rest keeps its height for one step.
  m_velocity.y -= kDebrisGravity;
  if (!InsideDebrisWorld(m_position)) {
    RemoveFromWorld();
    return;
  }
  WorldGrid::Unregister(this);
  const float ground = CellHeight(m_position.x, m_position.z) + kDebrisGroundLift;
  if (m_position.y < ground) {
    Bounce(ground);
    // Bounce may have removed the piece; going on would register it in the grid again.
    if (!m_active) return;
  }
  WorldGrid::Register(this);
  SetTransform(false);
}

void DebrisObject::Bounce(float ground) {
  const uint8_t surface = TerrainFlagsAt(m_position.x, m_position.z);
  // On these surfaces the piece is gone at the first touch, whatever bounces it has left, and the
  // splash is optional.
  if (surface & kSplashSurfaceFlags) {
    if (m_modeBits & kDebrisSplashes) {
      const Sequence* seq = Sprite() ? Sprite()->m_sequence : nullptr;
      SplashAtPoint(surface, m_position, 2.0f * (seq ? seq->m_size : 0.0f));
    }
    RemoveFromWorld();
    return;
  }
  if (m_bounceSound != -1) PlaySoundAt(m_bounceSound, m_position, 0.0f, 6, 0, nullptr);
  m_position.y = ground;
  // The count is tested before it is lowered, so a piece launched with 2 bounces twice and ends at
  // its third touch.
  if (m_bounces <= 0) {
    if (m_modeBits & kDebrisRestAfterLast) {
      m_modeBits |= kDebrisResting;
      m_restStart = gFrameTick;
    } else {
      RemoveFromWorld();
    }
    return;
  }
  --m_bounces;
  // The fall is turned upwards and weakened by a random factor: a fall of 20 with the factor 0.45
  // rises again at 9.
  m_velocity.y = std::fabs(m_velocity.y) * kBounceFactors[os::Rand() % 4];
  // The low two bits of the frame tick choose a diagonal push, so tick 6 gives case 2 and adds 2
  // to both x and z.
  switch (gFrameTick & 3) {
    case 0: m_velocity.x += 2.0f, m_velocity.z -= 2.0f; break;
    case 1: m_velocity.x -= 2.0f, m_velocity.z += 2.0f; break;
    case 2: m_velocity.x += 2.0f, m_velocity.z += 2.0f; break;
    default: m_velocity.x -= 2.0f, m_velocity.z -= 2.0f; break;
  }
}

void DebrisObject::SetTransform(bool resetRotation) {
  SpriteEffect::SetTransform(resetRotation);
  // Turned by its yaw about the vertical axis.
  if (m_visual && (m_modeBits & kDebrisTurnsByYaw)) {
    Matrix34 turn;
    RotationFromAngles(m_yaw, 0, 0, &turn);
    // Only the three rotation columns are replaced; the fourth keeps what the base class set just
    // before.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m_visual->m_matrix.m[r][c] = turn.m[r][c];
  }
}

void DebrisObject::RemoveFromWorld() {
  m_sourceGUID = 0;
  m_bounces = 0;
  EffectEntity::RemoveFromWorld();
}

DebrisObject* ThrowDebris(const Vector3& position, int16_t yaw, Sequence* sequence, float scale, const Vector3& velocity,
                          int32_t bounces, int32_t sourceGUID, uint8_t modeBits) {
  // Pieces are part of the splash effects' detail; one outside the world is never registered.
  if (GetDetailOption(kSplashDetailOption) == 0) return nullptr;
  EffectEntity* entity = ObBank::CreateEffect(kTypeDebris);
  if (!entity) return nullptr;
  auto* piece = static_cast<DebrisObject*>(entity);
  // No recycling is needed on failure, because Launch has already given the piece back.
  if (!piece->Launch(position, yaw, sequence, scale, velocity.x, velocity.y, velocity.z, bounces, sourceGUID, modeBits))
    return nullptr;
  // Linked only after a successful launch, so the list never receives a piece that went back to
  // the bank.
  piece->LinkTo(&gEffectEntities);
  return piece;
}
