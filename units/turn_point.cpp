/*
 * Hops a point along a bending path until it lies at least two radii inside the world's edges.
 * Each hop starts from the last point, not from the unit; after 2048 extra hops the point is
 * returned wherever it lies.
 */
#include "units/turn_point.h"

#include "app/core/lookup_tables.h"
#include "world/game_object.h"

int FindTurnPoint(GameObject* unit, int step, float distance, int sign, Vector3* point) {
  const float r2 = 2.0f * unit->GetRadius();
  int angle = (unit->m_placement.yaw + sign * step) & kAngleMask;
  Vector3 p = unit->m_placement.position;
  p.x += distance * TableSin(int16_t(angle));
  p.z += distance * TableCos(int16_t(angle));
  // Bounded: a full turn of steps points away from any edge.
  for (int i = 0; i < 2048 && (p.x < r2 || p.x > kWorldSize - r2 || p.z < r2 || p.z > kWorldSize - r2); ++i) {
    angle = (angle + sign * step) & kAngleMask;
    p.x += distance * TableSin(int16_t(angle));
    p.z += distance * TableCos(int16_t(angle));
  }
  *point = p;
  return angle;
}
