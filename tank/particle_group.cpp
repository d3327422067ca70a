/*
 * Spawns and moves sprays of light points. SpawnParticleGroup takes a group from the bank, fills
 * in its motion and lets the visual's Init scatter the particles. Step or Update then moves the
 * group through the world, while the visual moves the particles in the group's own frame, where
 * the sphere has radius 1. SetTransform joins the two frames with a matrix scaled by the group's
 * size, and Draw uses that matrix to hand view-space points to the renderer.
 */
#include "tank/particle_group.h"

#include <algorithm>
#include <new>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "render/backend.h"
#include "render/view_matrices.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

namespace {

constexpr float kWorldSize = 131072.0f;
// A full turn is 2048 angle units, and 2048 / 360 gives this factor.
constexpr float kDegreesToAngle = 5.688889f;
constexpr int kParticleDetailOption = 13;

ParticleSpray MakeSplashSpray(uint8_t startShade, uint8_t endShade, int16_t shadeTicks) {
  ParticleSpray s;
  s.motionBits = kSprayGravity;
  s.speedLow = 0.03f;
  s.speedHigh = 0.08f;
  s.startLow = 0.0f;
  s.startHigh = 0.1f;
  s.yawLow = 0.0f;
  s.yawHigh = 360.0f;
  s.pitchLow = -90.0f;
  s.pitchHigh = 0.0f;
  s.count = 71;
  s.life = 180;
  s.startShade = startShade;
  s.endShade = endShade;
  s.shadeTicks = shadeTicks;
  return s;
}

// An angle of the range from a random value, kept to 11 bits.
int RangeAngle(float low, float high, float r) { return int((low + (high - low) * r) * kDegreesToAngle) & 2047; }

}  // namespace

// Built on the first call and then shared by reference, so a field changed by one caller shows in
// later sprays from this record.
ParticleSpray& SplashSprayA() {
  static ParticleSpray spray = MakeSplashSpray(224, 231, 30);
  return spray;
}
ParticleSpray& SplashSprayB() {
  static ParticleSpray spray = MakeSplashSpray(241, 245, 12);
  return spray;
}
ParticleSpray& SplashSprayC() {
  static ParticleSpray spray = MakeSplashSpray(241, 245, 18);
  return spray;
}
ParticleSpray& TeleporterSpray() {
  static ParticleSpray spray = [] {
    ParticleSpray s;
    s.motionBits = 0;
    s.speedLow = 0.01f;
    s.speedHigh = 0.02f;
    s.startLow = 0.75f;
    s.startHigh = 1.0f;
    s.pitchLow = 0.0f;
    s.pitchHigh = 360.0f;
    s.count = 15;
    s.life = 12;
    s.startShade = 16;
    s.endShade = 31;
    s.shadeTicks = 12;
    return s;
  }();
  return spray;
}

ParticleGroupVisual::ParticleGroupVisual() {
  m_points.flags = kPolyGlowSprites;
  // The polygon points straight into this object's own arrays: three floats per point, and one
  // alive byte per point as the vertex data.
  m_points.vertices = reinterpret_cast<RenderVertex**>(&m_viewPoints[0][0]);
  m_points.vertexData = reinterpret_cast<float*>(m_alive);
}

// Builds a fresh visual instead of copying members, because copied polygon pointers would still
// lead into the arrays of the source.
ParticleGroupVisual* ParticleGroupVisual::Clone() const {
  auto* copy = new ParticleGroupVisual;
  copy->m_capacity = m_capacity;
  copy->m_drawFlags = m_drawFlags;
  return copy;
}

void ParticleGroupVisual::Init(const ParticleSpray& spray) {
  m_shade = int32_t(spray.startShade) << 16;
  m_endShade = int32_t(spray.endShade) << 16;
  // The step from the byte values: the shades shifted twice would overflow.
  m_shadeStep = spray.shadeTicks > 0 ? ((int32_t(spray.endShade) - int32_t(spray.startShade)) << 16) / spray.shadeTicks : 0;
  // For the teleporter spray, shades 16 to 31 over 12 ticks give a step of 81920, or 1.25 shades a
  // tick in 16.16. With zero shade ticks the step is 0 and the start shade stays.
  m_shadeTicksLeft = std::max<int32_t>(spray.shadeTicks, 0);
  m_inUse = std::clamp(spray.count, 0, m_capacity);
  // Clears the whole capacity, not just the slots in use, so nothing is left alive from an
  // earlier, larger spray.
  for (int i = 0; i < m_capacity; ++i) m_alive[i] = 0;
  for (int i = 0; i < m_inUse; ++i) {
    if (m_tableIndex > kParticleTableWrap || m_tableIndex < 0) m_tableIndex = 0;
    // The cursor moves by one although four values are read, so neighbouring particles share three
    // of them: one reads entries 5 to 8, the next 6 to 9. It is not reset by Init, so successive
    // sprays from one visual differ.
    const float* r = &RandomTable[m_tableIndex++];
    m_alive[i] = 255;
    // RangeAngle masks the result to wrap negative angles: -90 degrees becomes -512 and is kept as
    // 1536.
    const int yaw = RangeAngle(spray.yawLow, spray.yawHigh, r[0]);
    const int pitch = RangeAngle(spray.pitchLow, spray.pitchHigh, r[1]);
    Matrix34 rot;
    RotationFromAngles(yaw, pitch, 0, &rot);
    const float start = spray.startLow + (spray.startHigh - spray.startLow) * r[2];
    const float speed = spray.speedLow + (spray.speedHigh - spray.speedLow) * r[3];
    // (0, 0, d) rotated: the forward column times d.
    for (int a = 0; a < 3; ++a) {
      // Start offset and velocity use the same direction, so each particle flies straight away
      // from the centre.
      m_positions[i][a] = rot.m[a][2] * start;
      m_velocities[i][a] = rot.m[a][2] * speed;
    }
  }
  m_points.vertexCount = m_inUse;
}

void ParticleGroupVisual::Advance(int32_t n, bool drag) {
  for (int i = 0; i < m_inUse; ++i) {
    if (!m_alive[i]) continue;
    float* p = m_positions[i];
    float* v = m_velocities[i];
    for (int a = 0; a < 3; ++a) p[a] += float(n) * v[a];
    // A particle dies on reaching the unit sphere and is not revived before the next Init. Without
    // drag, one starting at 0.1 with speed 0.08 is at 0.98 after 11 ticks and dies on the 12th.
    if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] >= 1.0f) m_alive[i] = 0;
    if (drag)
      for (int t = 0; t < n; ++t)
        for (int a = 0; a < 3; ++a) v[a] *= kParticleDrag;
  }
  if (m_shadeTicksLeft > 0) {
    // Taking the smaller count stops the fade from overshooting when several ticks pass at once:
    // with n = 5 and 2 ticks left, two steps are added. The counter may then go negative, which
    // the test above treats as finished.
    m_shade += std::min(n, m_shadeTicksLeft) * m_shadeStep;
    m_shadeTicksLeft -= n;
  }
}

int ParticleGroupVisual::LiveCount() const {
  int n = 0;
  for (int i = 0; i < m_inUse; ++i) n += m_alive[i] ? 1 : 0;
  return n;
}

void ParticleGroupVisual::Draw() {
  Matrix34 toView;
  MultiplyTransforms(&toView, gWorldToCamera, m_matrix);
  for (int i = 0; i < m_inUse; ++i) {
    if (!m_alive[i]) continue;
    Vector3 out;
    TransformPoint(&out, toView, Vector3{m_positions[i][0], m_positions[i][1], m_positions[i][2]});
    // Points keep their slot index, so they stay in line with the alive bytes. Dead slots hold old
    // coordinates but are still within vertexCount.
    m_viewPoints[i][0] = out.x;
    m_viewPoints[i][1] = out.y;
    m_viewPoints[i][2] = out.z;
  }
  m_points.vertexCount = m_inUse;
  // The palette index of the points rides in the texture field.
  m_points.texture = reinterpret_cast<TextureHandle*>(uintptr_t(ShadeIndex() & 255));
  // The list links the member polygon itself, so this visual must outlive the list's use. Drawing
  // it twice in a row into one list would link the polygon to itself.
  m_points.next = gUnsortedPolyList;
  gUnsortedPolyList = &m_points;
}

ParticleGroupObject::ParticleGroupObject() : EffectEntity(new ParticleGroupVisual) {
  m_type = kTypeParticleGroup;
  Points()->m_owner = this;
}

ParticleGroupObject::ParticleGroupObject(const ParticleGroupObject& prototype) : EffectEntity(prototype) {
  m_type = kTypeParticleGroup;
  // The world's render services may not clone visuals; the group clones its own.
  if (!m_visual && prototype.m_visual) m_visual = prototype.m_visual->Clone();
  if (ParticleGroupVisual* v = Points()) v->m_owner = this;
}

ParticleGroupObject::~ParticleGroupObject() {
  delete m_visual;
  m_visual = nullptr;
}

void ParticleGroupObject::SetTransform(bool) {
  ParticleGroupVisual* v = Points();
  if (!v) return;
  Matrix34 m;
  RotationFromAngles(m_yaw, m_pitch, m_roll, &m);
  // Scaling the rotation maps the unit sphere to a radius of m_size in the world: at size 50, a
  // particle at 0.5 lies 25 from the centre.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] *= m_size;
  m.m[0][3] = m_position.x;
  m.m[1][3] = m_position.y;
  m.m[2][3] = m_position.z;
  v->m_matrix = m;
}

bool ParticleGroupObject::Advance(int32_t n) {
  // Position uses the velocity from before drag and gravity, so one call with n = 2 differs from
  // two calls with 1: with gravity and no drag, an upward speed of 7 gives 14 against 7 + 6.3 =
  // 13.3.
  m_position.x += float(n) * m_velocity.x;
  m_position.y += float(n) * m_velocity.y;
  m_position.z += float(n) * m_velocity.z;
  const bool drag = (m_motionBits & kSprayDrag) != 0;
  if (drag)
    for (int t = 0; t < n; ++t) {
      m_velocity.x *= kParticleDrag;
      m_velocity.y *= kParticleDrag;
      m_velocity.z *= kParticleDrag;
    }
  if (m_motionBits & kSprayGravity) m_velocity.y -= kParticleGravity * float(n);
  // Tested before the grid is touched, so a group that has left the world is not registered again.
  if (!(m_position.x > 0.0f && m_position.x < kWorldSize && m_position.z > 0.0f && m_position.z < kWorldSize)) {
    RemoveFromWorld();
    return false;
  }
  if (ParticleGroupVisual* v = Points()) v->Advance(n, drag);
  WorldGrid::Unregister(this);
  WorldGrid::Register(this);
  SetTransform(false);
  return true;
}

void ParticleGroupObject::Step() {
  if (gEffectTick >= m_startTick + m_life) {
    RemoveFromWorld();
    return;
  }
  Advance(1);
}

bool ParticleGroupObject::Update(int32_t lastTick, int32_t elapsed) {
  // The end is tested before moving, so the last interval adds no motion. A group started at tick
  // 1000 with life 180 is removed once the time reaches 1180.
  if (lastTick + elapsed >= m_startTick + m_life) {
    RemoveFromWorld();
    return true;
  }
  Advance(elapsed);
  return true;
}

bool SpawnParticleGroup(const Vector3& position, const Vector3& velocity, float size, const ParticleSpray& spray,
                        int16_t yaw, int16_t pitch, int16_t roll) {
  if (!IsPointNearCamera(position) || GetDetailOption(kParticleDetailOption) == 0) return false;
  // Nearer than its size to an edge the group would reach outside the world grid.
  if (!(position.x >= size && position.x <= kWorldSize - size && position.z >= size && position.z <= kWorldSize - size))
    return false;
  // Still matters when size is 0: a position exactly on the edge passes the test above but is
  // refused here.
  if (!(position.x > 0.0f && position.x < kWorldSize && position.z > 0.0f && position.z < kWorldSize)) return false;
  EffectEntity* entity = ObBank::CreateEffect(kTypeParticleGroup);
  if (!entity) return false;
  auto* group = static_cast<ParticleGroupObject*>(entity);
  group->m_startTick = gEffectTick;
  group->m_velocity = velocity;
  group->m_size = size;
  group->m_motionBits = spray.motionBits;
  group->m_life = spray.life;
  group->m_yaw = yaw;
  group->m_pitch = pitch;
  group->m_roll = roll;
  if (ParticleGroupVisual* v = group->Points()) {
    v->m_owner = group;
    v->Init(spray);
  }
  group->AddToWorld(position);
  group->LinkTo(&gEffectEntities);
  return true;
}
