/*
 * Circles the tank or another target, with the angle kept in m_orbitAngle. Update first places the
 * view from the current angle, then advances that angle for the next frame. The tank's own motion
 * decides between easing back, holding and circling, even when another object is the target.
 */
#include "render/camera_orbit.h"

#include <cmath>

#include "app/core/transform.h"
#include "render/camera_services.h"
#include "app/core/game_clock.h"
#include "render/camera_tank.h"
#include "render/sim_ticks.h"

OrbitCamera::OrbitCamera(HumanTankObject* tank)
    : ChaseCamera(tank, kCameraOrbit), m_target(tank ? Cameras().TankObject(tank) : nullptr) {}

void OrbitCamera::SetTarget(GameObject* object) {
  if (object == m_target) return;
  m_target = object;
  m_orbitAngle = 0;
  m_holdCounter = (object && Cameras().IsHumanTankType(object)) ? 16 : 0;
}

void OrbitCamera::CircleTank() {
  m_roll = 0;
  m_yaw = static_cast<int16_t>((YawOf(TankTurretMatrix(*m_tank)) + m_orbitAngle) & 2047);
  const int q = 56 + Cameras().TankGunPitch(m_tank);
  // Upward and downward tilt scale differently: gun pitch 0 gives q = 56 and pitch 84, while -96
  // gives q = -40 and pitch -15.
  m_pitch = static_cast<int16_t>(q >= 0 ? (3 * q) >> 1 : (3 * q) >> 3);
  const Matrix34 w = ViewMatrix(m_yaw, m_pitch, 0, Cameras().TankHull(m_tank).position);
  const Vector3 out{2.0f * m_offset.x, 2.0f * m_offset.y, 2.0f * m_offset.z};
  TransformPoint(&m_position, w, out);
}

void OrbitCamera::CircleTarget() {
  m_roll = 0;
  m_pitch = 199;
  m_yaw = static_cast<int16_t>(m_orbitAngle & 2047);
  const Matrix34 w = ViewMatrix(m_yaw, m_pitch, 0, Cameras().ObjectPlacement(m_target).position);
  const Vector3 out{3.5f * m_offset.x, 3.5f * m_offset.y, 3.5f * m_offset.z};
  TransformPoint(&m_position, w, out);
}

void OrbitCamera::EaseBack(int dt) {
  int a = m_orbitAngle & 2047;
  // Makes the angle signed so it unwinds the shorter way: 1900 becomes -148, and one tick brings
  // it to -68, stored as 1980.
  if (a > 1024) a -= 2048;
  const int step = 80 * dt;
  a = a > 0 ? (a > step ? a - step : 0) : (-a > step ? a + step : 0);
  m_orbitAngle = static_cast<int16_t>(a & 2047);
}

void OrbitCamera::Update() {
  int dt = gFrameTick - m_lastFrameTick;
  // A long gap since the last update counts as one tick, so the angle does not jump.
  if (dt > 10) dt = 1;
  m_lastFrameTick = gFrameTick;
  GameObject* tank = m_tank ? Cameras().TankObject(m_tank) : nullptr;
  GameObject* target = m_target ? m_target : tank;
  if (!target) return;
  if (m_tank && target == tank) {
    CircleTank();
  } else {
    m_target = target;
    CircleTarget();
  }
  KeepAboveGround(&m_position, 25.0f, false);
  ApplyView();
  // A paused game still gets its view applied, but the angle and listener stay as they are.
  if (gGamePaused) return;
  if (m_tank) {
    const Placement& hull = Cameras().TankHull(m_tank);
    const bool moving = std::fabs(hull.velocity.x) > 1.0f || std::fabs(hull.velocity.z) > 1.0f || hull.yawRate != 0;
    if (moving) {
      m_holdCounter = 16;
      if (m_orbitAngle != 0) EaseBack(dt);
    } else if (m_holdCounter > 0) {
      // The hold counts down only once the angle is back at 0, one per update whatever dt is;
      // circling starts after it runs out.
      if (m_orbitAngle != 0) {
        EaseBack(dt);
      } else {
        --m_holdCounter;
      }
    } else {
      m_orbitAngle = static_cast<int16_t>((m_orbitAngle + 20 * dt) & 2047);
    }
  }
  m_listenerVelocity = Cameras().ObjectPlacement(target).velocity;
  UpdateListener();
}
