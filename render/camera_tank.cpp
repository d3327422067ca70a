/*
 * Builds the turret and gun matrices by chaining node matrices onto the body's; a missing node
 * adds nothing.
 */
#include "render/camera_tank.h"

#include "app/core/transform.h"
#include "render/model_node.h"
#include "render/camera_services.h"

Matrix34 TankTurretMatrix(const HumanTankObject& tank) {
  // Works on a copy, leaving the service's matrix unchanged.
  Matrix34 m = Cameras().TankBodyMatrix(&tank);
  if (const ModelNode* turret = Cameras().TankTurretNode(&tank)) MultiplyTransforms(&m, m, turret->m_matrix);
  return m;
}

Matrix34 TankGunMatrix(const HumanTankObject& tank) {
  Matrix34 m = TankTurretMatrix(tank);
  if (const ModelNode* gun = Cameras().TankGunNode(&tank)) MultiplyTransforms(&m, m, gun->m_matrix);
  return m;
}
