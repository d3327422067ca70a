/*
 * Reapplies the stored view each frame, level and with a motionless listener.
 */
#include "render/camera_fixed.h"

void FixedCamera::Update() {
  m_roll = 0;
  ApplyView();
  m_listenerVelocity = Vector3{};
}
