#pragma once
// The fixed camera: keeps its position and angles.

#include "render/camera.h"

class FixedCamera : public Camera {
 public:
  FixedCamera() : Camera(kCameraFixed) {}
  void Update() override;
};
