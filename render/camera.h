#pragma once
// The cameras of a level. Until the camera modes are built this holds what other subsystems
// read of the current camera: its mode, view angles, eye point and listener velocity.

#include <cstdint>

#include "app/orientation.h"

// Camera modes.
constexpr int16_t kCameraCockpit = 0;
constexpr int16_t kCameraChase = 1;
constexpr int16_t kCameraFixed = 2;
constexpr int16_t kCameraOrbit = 3;
constexpr int16_t kCameraCinematic = 4;
constexpr int16_t kCameraUnitView = 5;
constexpr int16_t kCameraFlyby = 6;

class Camera {
 public:
  int16_t m_mode = kCameraChase;
  int16_t m_yaw = 0;  // 2048 steps per turn
  int16_t m_pitch = 0;
  int16_t m_roll = 0;
  Vector3 m_position;
  Vector3 m_listenerVelocity;
};

// Null until a level selects its first camera.
extern Camera* gCurrentCamera;
