#pragma once
// The chase camera: behind and above the tank, looking along its turret, pulled back by the
// tank's speed and tilted by where the player aims on the screen. The default view.

#include "render/camera.h"

class ChaseCamera : public Camera {
 public:
  explicit ChaseCamera(HumanTankObject* tank, int16_t mode = kCameraChase);
  void Update() override;

  // On selection: the angles back to the turret's direction, level.
  void Reset();
  // The frame's position and angles, and the view.
  void Follow();

  HumanTankObject* m_tank;
  Vector3 m_offset{0.0f, 250.0f, -1256.0f};
  Matrix34 m_chaseMatrix;
};

// The pitch step the sight's aim point asks of the chase camera at this speed and pitch.
int ChasePitchStep(int aimY, int top, int bottom, float speed, int pitch);
