/*
 * Places the camera behind the tank's turret direction and tilts it in steps. Follow rebuilds yaw
 * and position each frame from hull and turret, while pitch carries over in m_pitch because
 * ChasePitchStep returns a change, not an angle. Update then hands the hull's velocity to the
 * listener.
 */
#include "render/camera_chase.h"

#include <cmath>

#include "app/core/transform.h"
#include "render/camera_services.h"
#include "render/camera_tank.h"

ChaseCamera::ChaseCamera(HumanTankObject* tank, int16_t mode)
    : Camera(mode), m_tank(tank), m_chaseMatrix(IdentityMatrix34()) {
  m_pitch = 65;
}

int ChasePitchStep(int aimY, int top, int bottom, float speed, int pitch) {
  constexpr float kInverse720 = 0.0013888889f;
  // Within 120 of either bound the step grows with the square of the depth: aimY at top + 30 gives
  // d = -90 and a step of -11.
  if (aimY <= top + 120) {
    const float d = static_cast<float>(aimY - top - 120);
    return static_cast<int>(-(d * d) * kInverse720);
  }
  if (aimY >= bottom - 120) {
    const float d = static_cast<float>(aimY - bottom + 120);
    return static_cast<int>(d * d * kInverse720);
  }
  if (speed <= 40.0f) return 0;
  const int span = bottom - top - 240;
  if (span <= 0) return 0;
  const float d = static_cast<float>(span);
  const int b = aimY - static_cast<int>(d * 0.5f + static_cast<float>(top + 120));
  const float bf = static_cast<float>(b);
  // Between the bands a moving tank's pitch eases toward 10, fastest at mid-screen: pitch -20
  // steps by 6 there and by 4 at the band edges.
  int dp = static_cast<int>((0.2f - 0.2f * bf * bf / (d * d)) * static_cast<float>(10 - pitch));
  return dp < -8 ? -8 : (dp > 8 ? 8 : dp);
}

void ChaseCamera::Reset() {
  m_roll = 0;
  m_pitch = 0;
  if (!m_tank) return;
  m_yaw = YawOf(TankTurretMatrix(*m_tank));
  const Matrix34 w = ViewMatrix(m_yaw, 0, 0, Cameras().TankHull(m_tank).position);
  TransformPoint(&m_position, w, m_offset);
  ApplyView();
}

void ChaseCamera::Follow() {
  if (!m_tank) return;
  m_roll = 0;
  const Placement& hull = Cameras().TankHull(m_tank);
  m_yaw = static_cast<int16_t>((Cameras().TankTurretYaw(m_tank) + hull.yaw) & 2047);
  const float speed = std::fabs(Cameras().TankDriveSpeed(m_tank));
  int dp = 0;
  int aimY, top, bottom;
  // Without a sight the three outputs are not read and the pitch holds.
  if (Cameras().SightAim(&aimY, &top, &bottom)) dp = ChasePitchStep(aimY, top, bottom, speed, m_pitch);
  int pitch = m_pitch + dp;
  m_pitch = static_cast<int16_t>(pitch < -170 ? -170 : (pitch > 100 ? 100 : pitch));
  const Matrix34 w = ViewMatrix(m_yaw, m_pitch, 0, hull.position);
  // At speed 100 the camera sits at z -1536 instead of -1256.
  const Vector3 back{m_offset.x, m_offset.y, m_offset.z - 2.8f * speed};
  TransformPoint(&m_position, w, back);
  m_chaseMatrix = w;
  KeepAboveGround(&m_position, 100.0f, false);
  ApplyView();
}

void ChaseCamera::Update() {
  Follow();
  if (!m_tank) return;
  m_listenerVelocity = Cameras().TankHull(m_tank).velocity;
  UpdateListener();
}
