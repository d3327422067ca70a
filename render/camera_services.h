#pragma once
// What the cameras need of the game above the renderer: the local tank they follow (its hull,
// turret, gun and command queue), the placement and identity of any object they watch, how
// the unit view follows a unit, the world grid's visible cells, the HUD's camera mode and
// the sight's aim. The game installs its implementation with SetCameraServices at start-up;
// until it does (and in tests that install none), a neutral one answers: every object at
// rest at the origin without hit points or a turret, no visible cells, HUD mode 0 and no
// sight.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;
class HumanTankObject;
class ModelNode;

class CameraServices {
 public:
  virtual ~CameraServices() = default;

  // The local tank: the world object it is, its hull's placement, its turret's yaw relative to
  // the hull and the pitch of its gun part, its speed along its heading, its body matrix and
  // the nodes of its turret and gun (null when it has none).
  virtual GameObject* TankObject(HumanTankObject* tank);
  virtual const Placement& TankHull(const HumanTankObject* tank);
  virtual int16_t TankTurretYaw(const HumanTankObject* tank);
  virtual int16_t TankGunPitch(const HumanTankObject* tank);
  virtual float TankDriveSpeed(const HumanTankObject* tank);
  virtual const Matrix34& TankBodyMatrix(const HumanTankObject* tank);
  virtual const ModelNode* TankTurretNode(const HumanTankObject* tank);
  virtual const ModelNode* TankGunNode(const HumanTankObject* tank);
  // Posts the camera mode chosen on the tank's command queue.
  virtual void PostCameraChoice(HumanTankObject* tank, int mode);

  // Any object.
  virtual const Placement& ObjectPlacement(const GameObject* object);
  virtual int32_t ObjectHitPoints(const GameObject* object);
  virtual int32_t ObjectGUID(const GameObject* object);
  virtual uint32_t ObjectFlags(const GameObject* object);
  // The object's type byte is the human tank's.
  virtual bool IsHumanTankType(const GameObject* object);
  // The turret yaw relative to the body: a tank's (player or computer), else 0.
  virtual int16_t ObjectTurretYaw(const GameObject* object);

  // The unit view: the sub-mode a unit is followed in (UnitViewCamera::SubMode), the matrix it
  // looks along in that sub-mode, the placement the camera stands behind (a player's tank's
  // hull) and the speed that pulls the camera back.
  virtual int32_t UnitViewMode(GameObject* unit);
  virtual const Placement& UnitViewPlacement(GameObject* unit, int32_t mode);
  virtual Matrix34 UnitViewMatrix(GameObject* unit, int32_t mode);
  virtual float UnitViewSpeed(GameObject* unit, int32_t mode);

  // The world grid's cells seen from an eye point with that yaw.
  virtual void BuildVisibleCells(float x, float z, int yaw);

  // The HUD's display mode of the camera (0 normal, 2 no HUD and no status line), and the
  // full viewport back.
  virtual int HudCameraMode();
  virtual void SetHudCameraMode(int mode);
  virtual void RestoreFullViewport();
  // The sight's aim point height and its aim bounds' top and bottom; false without a sight.
  virtual bool SightAim(int* aimY, int* top, int* bottom);
};

// Installs the camera services (null restores the neutral ones).
void SetCameraServices(CameraServices* services);
CameraServices& Cameras();
