#pragma once
// The game's side of the cameras' services: the human and computer tanks, the other units and
// the world grid they follow and look into, the HUD's camera mode and the sight.

#include "render/camera_services.h"

class GameCameraServices : public CameraServices {
 public:
  GameObject* TankObject(HumanTankObject* tank) override;
  const Placement& TankHull(const HumanTankObject* tank) override;
  int16_t TankTurretYaw(const HumanTankObject* tank) override;
  int16_t TankGunPitch(const HumanTankObject* tank) override;
  float TankDriveSpeed(const HumanTankObject* tank) override;
  const Matrix34& TankBodyMatrix(const HumanTankObject* tank) override;
  const ModelNode* TankTurretNode(const HumanTankObject* tank) override;
  const ModelNode* TankGunNode(const HumanTankObject* tank) override;
  void PostCameraChoice(HumanTankObject* tank, int mode) override;

  const Placement& ObjectPlacement(const GameObject* object) override;
  int32_t ObjectHitPoints(const GameObject* object) override;
  int32_t ObjectGUID(const GameObject* object) override;
  uint32_t ObjectFlags(const GameObject* object) override;
  bool IsHumanTankType(const GameObject* object) override;
  int16_t ObjectTurretYaw(const GameObject* object) override;

  int32_t UnitViewMode(GameObject* unit) override;
  const Placement& UnitViewPlacement(GameObject* unit, int32_t mode) override;
  Matrix34 UnitViewMatrix(GameObject* unit, int32_t mode) override;
  float UnitViewSpeed(GameObject* unit, int32_t mode) override;

  void BuildVisibleCells(float x, float z, int yaw) override;

  int HudCameraMode() override;
  void SetHudCameraMode(int mode) override;
  void RestoreFullViewport() override;
  bool SightAim(int* aimY, int* top, int* bottom) override;
};

// Installs the game's camera services (SetCameraServices).
void InstallGameCameraServices();
