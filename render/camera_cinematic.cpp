#include "render/camera_cinematic.h"

#include "render/frame_counters.h"
#include "tank/hmntank.h"
#include "units/ai_tank.h"
#include "world/class_ids.h"
#include "world/game_object.h"

int16_t SubjectTurretYaw(const GameObject& object) {
  if (object.IsKindOf(kClassHumanTank)) return static_cast<const HumanTankObject&>(object).m_turretYaw;
  if (object.IsKindOf(kClassAITank)) return static_cast<const AITankObject&>(object).m_turretYaw;
  return 0;
}

void CinematicCamera::SetSubject(GameObject* object) {
  m_subject = object;
  m_subjectGUID = object ? object->m_GUID : 0;
  m_subjectStart = object ? object->m_placement.position : Vector3{};
}

void CinematicCamera::Update() {
  if (!m_subject || m_subject->m_hitPoints <= 0) {
    // The next frame returns to the chase camera and the full viewport.
    gViewResetRequested = 1;
    return;
  }
  const Placement& p = m_subject->m_placement;
  m_position = p.position;
  KeepAboveGround(&m_position, 50.0f, true);
  m_pitch = static_cast<int16_t>(p.pitch & 2047);
  m_roll = static_cast<int16_t>(p.roll & 2047);
  int yaw = p.yaw;
  if (m_subject->m_flags & 0x200) yaw += SubjectTurretYaw(*m_subject);
  m_yaw = static_cast<int16_t>(yaw & 2047);
  ApplyView(m_position, 0);
  m_listenerVelocity = {p.position.x - m_subjectStart.x, p.position.y - m_subjectStart.y,
                        p.position.z - m_subjectStart.z};
}
