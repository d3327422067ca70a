/*
 * Flies the camera along cubic segments while turning it toward a fixed point. Start stores the
 * endpoints and picks a direction, BuildPath turns that into segments and resets the clock, and
 * Update places the camera by elapsed ticks until it sets m_finished.
 */
#include "render/camera_flyby.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "platform/os/crand.h"
#include "render/sim_ticks.h"

const Vector3 kFlybyDirections[7] = {
    {7500.0f, 10000.0f, 5000.0f},
    {-7500.0f, 10000.0f, -5000.0f},
    {5000.0f, 10000.0f, 7500.0f},
    {-5000.0f, 10000.0f, 7500.0f},
    {8500.0f, 10000.0f, 5000.0f},
    {7500.0f, 10000.0f, -5000.0f},
    {-5000.0f, 10000.0f, 7500.0f},
};

Vector3 CubicSegment::At(float t) const {
  return {((a.x * t + b.x) * t + c.x) * t + d.x, ((a.y * t + b.y) * t + c.y) * t + d.y,
          ((a.z * t + b.z) * t + c.z) * t + d.z};
}

void FlybyCamera::Start(const Vector3& start, int16_t heading, const Vector3& lookAt) {
  m_start = start;
  m_heading = heading;
  m_lookAt = lookAt;
  m_started = 1;
  // Scales the random range to 0 to 6; the + 1 keeps the top value from yielding 7.
  const int choice = (os::Rand() * 7) / (os::kRandMax + 1);
  BuildPath(kFlybyDirections[choice]);
}

void FlybyCamera::BuildPath(const Vector3& dir) {
  for (int i = 0; i < 9; ++i) {
    const float k = static_cast<float>(i) / 8.0f;
    m_points[i] = {m_start.x + dir.x * k, m_start.y + dir.y * k, m_start.z + dir.z * k};
  }
  for (int s = 0; s < 3; ++s) {
    const Vector3& p0 = m_points[3 * s];
    const Vector3& p1 = m_points[3 * s + 1];
    const Vector3& p2 = m_points[3 * s + 2];
    // Segments share end points. The last one would need point 9, so the modulo closes it on point
    // 0.
    const Vector3& p3 = m_points[(3 * s + 3) % 9];
    CubicSegment& g = m_segments[s];
    // Expands the four Bezier control points into polynomial coefficients, so At(0) is p0 and
    // At(1) is p3.
    g.a = {-p0.x + 3 * p1.x - 3 * p2.x + p3.x, -p0.y + 3 * p1.y - 3 * p2.y + p3.y, -p0.z + 3 * p1.z - 3 * p2.z + p3.z};
    g.b = {3 * p0.x - 6 * p1.x + 3 * p2.x, 3 * p0.y - 6 * p1.y + 3 * p2.y, 3 * p0.z - 6 * p1.z + 3 * p2.z};
    g.c = {3 * p1.x - 3 * p0.x, 3 * p1.y - 3 * p0.y, 3 * p1.z - 3 * p0.z};
    g.d = p0;
  }
  m_leadIn = m_segments[0];
  m_startTick = gFrameTick;
  m_leadInFlag = 1;
  m_finished = 0;
}

void FlybyCamera::Update() {
  if (m_finished || !m_started) return;
  int32_t e = gFrameTick - m_startTick;
  if (e < 0) e = 0;
  // Each segment lasts 90 ticks: tick 45 is segment 0 at t = 0.5.
  const int32_t k = e % 270;
  const int segment = k / 90;
  const float t = static_cast<float>(k % 90) * 0.011111111f;
  // The first update normally has t = 0 too, and the flag keeps it from ending the flight. A later
  // update at t = 0, as on tick 90, does.
  if (t == 0.0f && !m_leadInFlag) m_finished = 1;
  if (m_leadInFlag) {
    m_position = m_leadIn.At(t);
    m_leadInFlag = 0;
  } else {
    m_position = m_segments[segment].At(t);
  }
  KeepAboveGround(&m_position, 50.0f, true);
  const float dx = m_lookAt.x - m_position.x;
  const float dy = m_lookAt.y - m_position.y;
  const float dz = m_lookAt.z - m_position.z;
  m_yaw = TableAtan2(dx, dz);
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The guard avoids dividing by zero when the camera is at the look-at point.
  m_pitch = distance > 1e-6f ? static_cast<int16_t>(-TableAsin(dy / distance)) : 0;
  m_roll = 0;
  ApplyView();
}

int FlybyCamera::IsFinished() { return m_started && m_finished; }
