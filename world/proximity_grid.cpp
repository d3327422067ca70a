/*
 * Marks, in one byte per world cell, which human players have a tank nearby, so that a nearness
 * query costs a single array read. UpdatePlayerProximityGrid rebuilds the whole grid from the tank
 * positions, and the player queries see only what the last rebuild left. The camera test does not
 * use the grid and measures the distance directly.
 */
#include "world/proximity_grid.h"

#include <cmath>

#include "world/game_object.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/world_grid.h"

uint8_t gPlayerProximityGrid[32 * 32] = {};

namespace {

// round(v) >> 12, kept to the grid: a point at 131071.5 or more rounds into cell 32.
int RoundedCell(float v) {
  if (!(v >= 0.0f)) return 0;  // also NaN
  // Catches infinity and other huge values before lround, whose result is unspecified when it does
  // not fit a long.
  if (v >= kWorldSize) return kGridCellsPerSide - 1;
  // Rounding comes before the shift, so 4095.5 becomes 4096 and falls in cell 1, not cell 0.
  const long c = std::lround(v) >> kGridCellShift;
  return c >= kGridCellsPerSide ? kGridCellsPerSide - 1 : int(c);
}

int ClampCell(int c) { return c < 0 ? 0 : (c >= kGridCellsPerSide ? kGridCellsPerSide - 1 : c); }

constexpr float kNearCameraSquared = 603979776.0f;  // 24576 units

}  // namespace

void UpdatePlayerProximityGrid() {
  for (uint8_t& b : gPlayerProximityGrid) b = 0;
  for (int p = 0; p < kNumHumanSlots; ++p) {
    Vector3 tank;
    if (!Players().TankPosition(p, &tank)) continue;
    const int rx = RoundedCell(tank.x);
    const int rz = RoundedCell(tank.z);
    // A tank at x 50000 is in cell 12 and marks columns 8 to 16; one in cell 2 marks only 0 to 6,
    // since the square is cut at the edge.
    const int x0 = ClampCell(rx - 4), x1 = ClampCell(rx + 4);
    const int z0 = ClampCell(rz - 4), z1 = ClampCell(rz + 4);
    for (int z = z0; z <= z1; ++z) {
      // Each player owns one bit of a uint8_t, so kNumHumanSlots must not go above eight.
      for (int x = x0; x <= x1; ++x) gPlayerProximityGrid[z * kGridCellsPerSide + x] |= uint8_t(1u << p);
    }
  }
}

uint8_t PlayersNearPoint(const Vector3& point) {
  return gPlayerProximityGrid[RoundedCell(point.z) * kGridCellsPerSide + RoundedCell(point.x)];
}

int PlayersNearObject(const GameObject* object, const GameObject* second) {
  const uint8_t near = PlayersNearPoint(object->m_placement.position);
  if (!second) return near;
  return (near || PlayersNearPoint(second->m_placement.position)) ? 1 : 0;
}

int IsPointNearCamera(const Vector3& point) {
  const Vector3 camera = Render().CameraPosition();
  const float dx = point.x - camera.x;
  const float dz = point.z - camera.z;
  return dx * dx + dz * dz < kNearCameraSquared ? 1 : 0;
}

int IsObjectNearCamera(const GameObject* object) { return IsPointNearCamera(object->m_placement.position); }
