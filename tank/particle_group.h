#pragma once
// Particle groups (object type 13 PARTICLE_GROUP): a spray of up to 100 light points that fly
// out from a common centre inside the unit sphere of the group, while the whole group moves
// ballistically, fades its shade and ends after a fixed life. Splashes and teleporters make
// them from spray descriptions; the group's particles live in its own frame, scaled by its
// size, and are drawn as light points through the frame's unsorted polygon list.

#include <cstdint>

#include "render/render_poly.h"
#include "render/visual.h"
#include "world/effect_entity.h"

// Motion bits of a spray.
constexpr int32_t kSprayGravity = 1;
constexpr int32_t kSprayDrag = 2;

// How a spray looks: a static record that the makers of sprays hand over.
struct ParticleSpray {
  int32_t motionBits = 0;
  float speedLow = 0.0f;  // group units per tick
  float speedHigh = 0.0f;
  float startLow = 0.0f;  // distance from the centre
  float startHigh = 0.0f;
  float yawLow = 0.0f;  // degrees
  float yawHigh = 0.0f;
  float pitchLow = 0.0f;
  float pitchHigh = 0.0f;
  int32_t count = 0;
  int16_t life = 0;  // ticks
  uint8_t startShade = 0;
  uint8_t endShade = 0;
  int16_t shadeTicks = 0;
};

// The splash sprays: A on water (0x10), B on swell over lava, C on any other swell; and the
// teleporters' spray, whose yaw limits the teleporter sets before each spawn.
ParticleSpray& SplashSprayA();
ParticleSpray& SplashSprayB();
ParticleSpray& SplashSprayC();
ParticleSpray& TeleporterSpray();

constexpr int32_t kParticleCapacity = 100;
constexpr float kParticleGravity = 0.7f;
constexpr float kParticleDrag = 0.99f;
// The visual's own cursor into the random table starts again at 0 once it passes this, so
// that the four values a particle reads stay inside the table.
constexpr int32_t kParticleTableWrap = 1020;

class ParticleGroupObject;

class ParticleGroupVisual : public Visual {
 public:
  ParticleGroupVisual();
  // The capacity of this one; no particles.
  ParticleGroupVisual* Clone() const override;
  // Every live particle into view space; the points go onto the frame's unsorted list.
  void Draw() override;

  // Shades and particles from the spray; the group's own random cursor is used.
  void Init(const ParticleSpray& spray);
  // n ticks of the particles and the shade fade.
  void Advance(int32_t n, bool drag);
  // The palette index the points are drawn in.
  int ShadeIndex() const { return m_shade >> 16; }
  int LiveCount() const;

  int32_t m_capacity = kParticleCapacity;
  float m_positions[kParticleCapacity][3] = {};
  float m_velocities[kParticleCapacity][3] = {};
  float m_viewPoints[kParticleCapacity][3] = {};
  uint8_t m_alive[kParticleCapacity] = {};
  int32_t m_inUse = 0;
  int32_t m_shade = 0;  // 16.16
  int32_t m_endShade = 0;
  int32_t m_shadeStep = 0;
  int32_t m_shadeTicksLeft = 0;
  int32_t m_tableIndex = 0;
  ParticleGroupObject* m_owner = nullptr;
  RenderPoly m_points;
};

class ParticleGroupObject : public EffectEntity {
 public:
  // The prototype, with its visual of capacity 100.
  ParticleGroupObject();
  ParticleGroupObject(const ParticleGroupObject& prototype);
  ~ParticleGroupObject() override;

  void SetTransform(bool resetRotation) override;
  void Step() override;
  // Moves the group and its particles by the elapsed ticks; always true.
  bool Update(int32_t lastTick, int32_t elapsed) override;

  ParticleGroupVisual* Points() const { return static_cast<ParticleGroupVisual*>(m_visual); }
  // n ticks of motion; false when the group left the world.
  bool Advance(int32_t n);

  Vector3 m_velocity;
  int32_t m_startTick = 0;
  int32_t m_life = 0;
  int32_t m_motionBits = 0;
  int16_t m_yaw = 0;
  int16_t m_roll = 0;
  int16_t m_pitch = 0;
  float m_size = 1.0f;
};

// A group at the position (refused, false, far from the camera, with particle effects off, or
// nearer than its size to an edge of the world).
bool SpawnParticleGroup(const Vector3& position, const Vector3& velocity, float size, const ParticleSpray& spray,
                        int16_t yaw, int16_t pitch, int16_t roll);
