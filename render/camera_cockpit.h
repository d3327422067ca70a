#pragma once
// The cockpit camera: the eye sits on the tank's gun and looks along it.

#include "render/camera.h"

class CockpitCamera : public Camera {
 public:
  explicit CockpitCamera(HumanTankObject* tank) : Camera(kCameraCockpit), m_tank(tank) {}
  void Update() override;

  HumanTankObject* m_tank;
  Vector3 m_eyeOffset{0.0f, -170.0f, 470.0f};  // in the gun's frame
};
