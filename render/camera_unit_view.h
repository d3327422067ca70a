#pragma once
// The unit view: follows a unit picked with the sight from behind, looking the way the unit
// (or its turret) looks. The player's tank, AAVs, AI tanks with a turret, other AI units and
// everything else each have their own sub-mode.

#include "render/camera_cinematic.h"

class UnitViewCamera : public CinematicCamera {
 public:
  explicit UnitViewCamera(HumanTankObject* tank);
  void Update() override;

  // As SetSubject, and picks the sub-mode.
  void SetUnit(GameObject* unit);
  // On selection: the start angles and position behind the unit.
  void Prepare();

  enum SubMode : int32_t { kPlayerTank = 0,
                           kTurretTank = 1,
                           kAAV = 2,
                           kAIUnit = 3,
                           kOther = 4 };

  HumanTankObject* m_tank;
  Vector3 m_offset{0.0f, 250.0f, -1430.0f};
  Matrix34 m_viewMatrix;
  int32_t m_subMode = kOther;

 private:
  void UpdateAAV();
  Matrix34 UnitMatrix() const;
  float UnitSpeed() const;
};
