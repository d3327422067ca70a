#pragma once
// TurretObject: the fixed gun emplacement. A computer tank that never drives: its hull stands
// level on the lowest ground under its model and is placed once, it only turns its turret and
// pitches its barrel, aims and fires only while a player is near, takes no orders but the
// IN_ROUTE that sinks it into the ground, and turns on whoever attacks it.

#include "units/ai_tank.h"

class TurretObject : public AITankObject {
 public:
  TurretObject();
  TurretObject(const TurretObject& prototype);
  ~TurretObject() override = default;

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void UpdateCollisionShapes() override;
  void Die(GameObject* attacker) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  void Move() override;
  void CopyMatrixToModel() override;
  void DispatchOrder() override;
  void OnAttacked(GameObject* attacker, int damage) override;

  // Stands the hull level at the lowest ground under the hull mesh's vertices.
  virtual void SettleOnTerrain();
  // The emplacement's position, as GetPosition gives it.
  virtual void QueryPosition(Vector3* out) const;

  int32_t m_turretPlayerNear = 0;
};
