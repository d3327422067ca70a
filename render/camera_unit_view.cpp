#include "render/camera_unit_view.h"

#include <cmath>

#include "app/core/transform.h"
#include "platform/os/crand.h"
#include "render/camera_tank.h"
#include "render/model_node.h"
#include "tank/hmntank.h"
#include "ui/headsup.h"
#include "units/ai_tank.h"
#include "world/class_ids.h"
#include "world/game_object.h"
#include "world/unit_attrib.h"

namespace {

float AttribSpeed(const GameObject& unit) {
  if (!unit.m_attrib) return 0.0f;
  const float* speed = unit.m_attrib->FloatAttrib(kUASpeed);
  return speed ? std::fabs(*speed) : 0.0f;
}

}  // namespace

UnitViewCamera::UnitViewCamera(HumanTankObject* tank)
    : CinematicCamera(kCameraUnitView), m_tank(tank), m_viewMatrix(IdentityMatrix34()) {
  m_pitch = 65;
}

void UnitViewCamera::SetUnit(GameObject* unit) {
  SetSubject(unit);
  if (!unit) {
    m_subMode = kOther;
  } else if (unit->IsKindOf(kClassHumanTank)) {
    m_subMode = kPlayerTank;
  } else if (unit->IsKindOf(kClassAAV)) {
    m_subMode = kAAV;
  } else if (unit->IsKindOf(kClassAITank) && static_cast<AITankObject*>(unit)->m_turretPart) {
    m_subMode = kTurretTank;
  } else if (unit->IsKindOf(kClassAIObject)) {
    m_subMode = kAIUnit;
  } else {
    m_subMode = kOther;
  }
}

Matrix34 UnitViewCamera::UnitMatrix() const {
  GameObject* unit = m_subject;
  if (m_subMode == kPlayerTank) return TankTurretMatrix(*static_cast<HumanTankObject*>(unit));
  Matrix34 m;
  if (const Matrix34* body = unit->ObjectMatrix()) {
    m = *body;
  } else {
    unit->m_placement.ToMatrix(&m);
  }
  if (m_subMode == kTurretTank) {
    MultiplyTransforms(&m, m, static_cast<AITankObject*>(unit)->m_turretPart->m_matrix);
    return m;
  }
  if (unit->m_rootNode) return unit->m_rootNode->m_matrix;
  return m;
}

void UnitViewCamera::Prepare() {
  if (!m_subject) return;
  if (m_subMode == kAAV) {
    // A local choice of view: the runtime generator, never the shared random table.
    m_offset.x = (os::Rand() * 2) / (os::kRandMax + 1) == 0 ? 100.0f : -100.0f;
  }
  m_yaw = YawOf(UnitMatrix());
  m_pitch = 0;
  m_roll = 0;
  m_listenerVelocity = m_subject->m_placement.velocity;
  const Matrix34 w = ViewMatrix(m_yaw, 0, 0, m_subject->m_placement.position);
  TransformPoint(&m_position, w, m_offset);
  KeepAboveGround(&m_position, 25.0f, false);
  ApplyView();
}

float UnitViewCamera::UnitSpeed() const {
  switch (m_subMode) {
    case kPlayerTank:
      return std::fabs(static_cast<HumanTankObject*>(m_subject)->GetDriveSpeed());
    case kAIUnit:
      return std::fabs(static_cast<AIObject*>(m_subject)->m_baseSpeed);
    default:
      return AttribSpeed(*m_subject);
  }
}

void UnitViewCamera::UpdateAAV() {
  const Placement& p = m_subject->m_placement;
  m_yaw = static_cast<int16_t>(p.yaw & 2047);
  m_pitch = p.pitch;
  m_roll = p.roll;
  const float speed = AttribSpeed(*m_subject);
  const Matrix34 w = ViewMatrix(m_yaw, m_pitch, m_roll, p.position);
  const Vector3 back{m_offset.x, 250.0f, -1430.0f - 2.8f * speed};
  TransformPoint(&m_position, w, back);
  KeepAboveGround(&m_position, 100.0f, false);
  ApplyView();
}

void UnitViewCamera::Update() {
  if (!m_subject || m_subject->m_GUID != m_subjectGUID) {
    SelectChaseCamera();
    RestoreFullViewport();
    return;
  }
  if (m_subMode == kAAV) {
    UpdateAAV();
    return;
  }
  if (m_subMode == kTurretTank) {
    m_yaw = static_cast<int16_t>((static_cast<AITankObject*>(m_subject)->m_turretYaw + m_subject->m_placement.yaw) & 2047);
  }
  const float speed = UnitSpeed();
  const Vector3 base = (m_subMode == kPlayerTank) ? static_cast<HumanTankObject*>(m_subject)->m_hull.position
                                                  : m_subject->m_placement.position;
  m_viewMatrix = ViewMatrix(m_yaw, m_pitch, 0, base);
  TransformPoint(&m_position, m_viewMatrix, Vector3{0.0f, 250.0f, -1430.0f - 2.8f * speed});
  m_viewMatrix.m[0][3] = m_position.x;
  m_viewMatrix.m[1][3] = m_position.y;
  m_viewMatrix.m[2][3] = m_position.z;
  KeepAboveGround(&m_position, 100.0f, false);
  ApplyView();
}
