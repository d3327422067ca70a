/*
 * Throws up a particle spray where something meets a splash surface. The caller's terrain flags
 * choose the spray and its speed, and the object version passes its position and doubled radius to
 * the point version.
 */
#include "tank/splash.h"

#include "app/core/detail_settings.h"
#include "platform/os/crand.h"
#include "render/terrain_grid.h"
#include "tank/particle_group.h"
#include "world/game_object.h"
#include "world/level_file.h"
#include "world/proximity_grid.h"

namespace {

constexpr int kSplashDetailOption = 12;
constexpr float kWaterSpraySpeed = 8.0f;
constexpr float kSwellSpraySpeed = 11.0f;

}  // namespace

void SplashAtPoint(uint8_t terrainFlags, const Vector3& point, float size) {
  if (GetDetailOption(kSplashDetailOption) == 0 || !IsPointNearCamera(point)) return;
  const ParticleSpray* spray = nullptr;
  float speed = kSwellSpraySpeed;
  if (terrainFlags & 0x10) {
    spray = &SplashSprayA();
    speed = kWaterSpraySpeed;
  } else {
    spray = gLevelVars.environment == kLavaEnvironment ? &SplashSprayB() : &SplashSprayC();
  }
  // The spray starts at the terrain's height, whatever the height of the given point.
  const Vector3 at{point.x, CellHeight(point.x, point.z), point.z};
  // Scales the random number to a yaw: 16384 gives 1024.
  const int16_t yaw = int16_t(os::Rand() * 2048 / 32768);
  SpawnParticleGroup(at, Vector3{0.0f, speed, 0.0f}, size, *spray, yaw, 0, 0);
}

void SplashAt(uint8_t terrainFlags, GameObject* object) {
  if (!object) return;
  SplashAtPoint(terrainFlags, object->m_placement.position, 2.0f * object->m_radius);
}
