/*
 * Derives eye and angles from the gun matrix each frame, with a fifth of the hull's roll.
 */
#include "render/camera_cockpit.h"

#include "app/core/transform.h"
#include "render/camera_services.h"
#include "render/camera_tank.h"

void CockpitCamera::Update() {
  if (!m_tank) return;
  const Matrix34 gun = TankGunMatrix(*m_tank);
  TransformPoint(&m_position, gun, m_eyeOffset);
  KeepAboveGround(&m_position, 50.0f, true);
  int16_t yaw, pitch;
  MatrixToYawPitch(gun, &yaw, &pitch);
  m_yaw = yaw;
  // Keeps the pitch just short of a quarter turn, 512 of 2048.
  m_pitch = pitch < -511 ? -511 : (pitch > 511 ? 511 : pitch);
  m_roll = static_cast<int16_t>(static_cast<float>(Cameras().TankHull(m_tank).roll) * 0.2f);
  Vector3 shake;
  Vector3 eye = m_position;
  // Shake moves only this copy, so m_position stays steady.
  if (ShakeOffset(&shake)) eye = {eye.x + shake.x, eye.y + shake.y, eye.z + shake.z};
  ApplyView(eye, -m_roll);
  m_listenerVelocity = Cameras().TankHull(m_tank).velocity;
  UpdateListener();
}
