#pragma once
// The cinematic camera: rides on an object (its subject) and looks where it looks. While it is
// current the world render leaves the subject out and the screen is letterboxed.

#include "render/camera.h"

class CinematicCamera : public Camera {
 public:
  explicit CinematicCamera(int16_t mode = kCameraCinematic) : Camera(mode) {}
  void Update() override;

  void SetSubject(GameObject* object);
  GameObject* GetSubject() const { return m_subject; }

  GameObject* m_subject = nullptr;
  int32_t m_subjectGUID = 0;
  int32_t m_savedHudMode = 0;  // the HUD display mode when the camera was selected
  Vector3 m_subjectStart;      // the subject's position when it was set
};

// An object's turret yaw relative to its body: a tank's (player or computer), else 0.
int16_t SubjectTurretYaw(const GameObject& object);
