/*
 * Follows a chosen unit from behind. SetUnit stores the subject and its sub-mode, Prepare uses
 * both to set the starting view, and Update then follows the unit each frame. Only AAVs and turret
 * tanks refresh their yaw in Update; the other sub-modes keep the yaw Prepare gave them.
 */
#include "render/camera_unit_view.h"

#include <cmath>

#include "app/core/transform.h"
#include "platform/os/crand.h"
#include "render/camera_services.h"

UnitViewCamera::UnitViewCamera(HumanTankObject* tank)
    : CinematicCamera(kCameraUnitView), m_tank(tank), m_viewMatrix(IdentityMatrix34()) {
  m_pitch = 65;
}

void UnitViewCamera::SetUnit(GameObject* unit) {
  SetSubject(unit);
  m_subMode = unit ? Cameras().UnitViewMode(unit) : kOther;
}

Matrix34 UnitViewCamera::UnitMatrix() const { return Cameras().UnitViewMatrix(m_subject, m_subMode); }

void UnitViewCamera::Prepare() {
  if (!m_subject) return;
  if (m_subMode == kAAV) {
    // A local choice of view: the runtime generator, never the shared random table.
    m_offset.x = (os::Rand() * 2) / (os::kRandMax + 1) == 0 ? 100.0f : -100.0f;
  }
  m_yaw = YawOf(UnitMatrix());
  m_pitch = 0;
  m_roll = 0;
  const Placement& p = Cameras().ObjectPlacement(m_subject);
  m_listenerVelocity = p.velocity;
  const Matrix34 w = ViewMatrix(m_yaw, 0, 0, p.position);
  TransformPoint(&m_position, w, m_offset);
  KeepAboveGround(&m_position, 25.0f, false);
  ApplyView();
}

float UnitViewCamera::UnitSpeed() const { return Cameras().UnitViewSpeed(m_subject, m_subMode); }

void UnitViewCamera::UpdateAAV() {
  const Placement& p = Cameras().ObjectPlacement(m_subject);
  m_yaw = static_cast<int16_t>(p.yaw & 2047);
  m_pitch = p.pitch;
  m_roll = p.roll;
  const float speed = UnitSpeed();
  const Matrix34 w = ViewMatrix(m_yaw, m_pitch, m_roll, p.position);
  // Takes the side from m_offset but pulls back with speed: at 100, z is -1710.
  const Vector3 back{m_offset.x, 250.0f, -1430.0f - 2.8f * speed};
  TransformPoint(&m_position, w, back);
  KeepAboveGround(&m_position, 100.0f, false);
  ApplyView();
}

void UnitViewCamera::Update() {
  // The GUID saved by SetSubject must still match, or the pointer no longer stands for the unit
  // that was picked.
  if (!m_subject || Cameras().ObjectGUID(m_subject) != m_subjectGUID) {
    SelectChaseCamera();
    Cameras().RestoreFullViewport();
    return;
  }
  if (m_subMode == kAAV) {
    UpdateAAV();
    return;
  }
  if (m_subMode == kTurretTank) {
    m_yaw = static_cast<int16_t>((Cameras().ObjectTurretYaw(m_subject) + Cameras().ObjectPlacement(m_subject).yaw) & 2047);
  }
  const float speed = UnitSpeed();
  const Vector3 base = Cameras().UnitViewPlacement(m_subject, m_subMode).position;
  m_viewMatrix = ViewMatrix(m_yaw, m_pitch, 0, base);
  TransformPoint(&m_position, m_viewMatrix, Vector3{0.0f, 250.0f, -1430.0f - 2.8f * speed});
  // Replaces the matrix's translation with the camera's position, taken before the ground
  // adjustment below.
  m_viewMatrix.m[0][3] = m_position.x;
  m_viewMatrix.m[1][3] = m_position.y;
  m_viewMatrix.m[2][3] = m_position.z;
  KeepAboveGround(&m_position, 100.0f, false);
  ApplyView();
}
