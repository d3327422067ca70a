#pragma once
// The matrices of the player's tank that the cameras look along.

#include "app/core/orientation.h"

class HumanTankObject;

// The body matrix times the turret node's local matrix (the body alone without a turret).
Matrix34 TankTurretMatrix(const HumanTankObject& tank);
// TankTurretMatrix times the gun node's local matrix.
Matrix34 TankGunMatrix(const HumanTankObject& tank);
