#include "render/camera_tank.h"

#include "app/core/transform.h"
#include "render/model_node.h"
#include "tank/hmntank.h"

Matrix34 TankTurretMatrix(const HumanTankObject& tank) {
  Matrix34 m = tank.m_matrix;
  if (tank.m_turretNode) MultiplyTransforms(&m, m, tank.m_turretNode->m_matrix);
  return m;
}

Matrix34 TankGunMatrix(const HumanTankObject& tank) {
  Matrix34 m = TankTurretMatrix(tank);
  if (tank.m_gunNode) MultiplyTransforms(&m, m, tank.m_gunNode->m_matrix);
  return m;
}
