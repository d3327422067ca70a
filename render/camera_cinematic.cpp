/*
 * Copies the subject's position and angles into the camera each frame. SetSubject must supply the
 * object first; a missing subject, or one without hit points, requests a view reset and leaves the
 * camera where it was.
 */
#include "render/camera_cinematic.h"

#include "render/camera_services.h"
#include "render/frame_counters.h"

int16_t SubjectTurretYaw(const GameObject& object) { return Cameras().ObjectTurretYaw(&object); }

void CinematicCamera::SetSubject(GameObject* object) {
  m_subject = object;
  m_subjectGUID = object ? Cameras().ObjectGUID(object) : 0;
  m_subjectStart = object ? Cameras().ObjectPlacement(object).position : Vector3{};
}

void CinematicCamera::Update() {
  if (!m_subject || Cameras().ObjectHitPoints(m_subject) <= 0) {
    // The next frame returns to the chase camera and the full viewport.
    gViewResetRequested = 1;
    return;
  }
  const Placement& p = Cameras().ObjectPlacement(m_subject);
  m_position = p.position;
  KeepAboveGround(&m_position, 50.0f, true);
  m_pitch = static_cast<int16_t>(p.pitch & 2047);
  m_roll = static_cast<int16_t>(p.roll & 2047);
  int yaw = p.yaw;
  // The turret yaw joins the sum before the mask, so 2000 + 100 wraps to 52.
  if (Cameras().ObjectFlags(m_subject) & 0x200) yaw += SubjectTurretYaw(*m_subject);
  m_yaw = static_cast<int16_t>(yaw & 2047);
  ApplyView(m_position, 0);
  m_listenerVelocity = {p.position.x - m_subjectStart.x, p.position.y - m_subjectStart.y,
                        p.position.z - m_subjectStart.z};
}
