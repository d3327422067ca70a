#pragma once
// The orbit camera: circles the tank (or another watched object) while it stands still and
// eases back behind it when it moves. Nothing in the game selects it.

#include "render/camera_chase.h"

class OrbitCamera : public ChaseCamera {
 public:
  explicit OrbitCamera(HumanTankObject* tank);
  void Update() override;

  // A different object restarts the orbit at angle 0, holding 16 frames for a player's tank.
  void SetTarget(GameObject* object);

  GameObject* m_target;
  int16_t m_orbitAngle = 0;
  int32_t m_holdCounter = 0;
  int32_t m_lastFrameTick = 0;

 private:
  void CircleTank();
  void CircleTarget();
  void EaseBack(int dt);
};
