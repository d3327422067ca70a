#pragma once
// The fly-by: when the local player wins, the camera flies away from the tank along a curve
// while it keeps looking at it, and finishes where the curve's first segment ends.

#include "render/camera.h"

// p(t) = ((a t + b) t + c) t + d.
struct CubicSegment {
  Vector3 a, b, c, d;
  Vector3 At(float t) const;
};

class FlybyCamera : public Camera {
 public:
  explicit FlybyCamera(HumanTankObject* tank) : Camera(kCameraFlyby), m_tank(tank) {}
  void Update() override;
  int IsFinished() override;

  // Starts a flight from a point, looking at another, in one of seven directions (a local
  // choice: the runtime generator, never the shared random table).
  void Start(const Vector3& start, int16_t heading, const Vector3& lookAt);
  // The control points along the direction and the path's segments, from the frame tick.
  void BuildPath(const Vector3& direction);

  HumanTankObject* m_tank;
  Vector3 m_start;
  int16_t m_heading = 0;
  Vector3 m_lookAt;
  Vector3 m_points[9];
  CubicSegment m_segments[3];
  CubicSegment m_leadIn;
  int32_t m_startTick = 0;
  int32_t m_leadInFlag = 0;
  int32_t m_started = 0;
  int32_t m_finished = 0;
};

// The seven directions a fly-by may leave in.
extern const Vector3 kFlybyDirections[7];
