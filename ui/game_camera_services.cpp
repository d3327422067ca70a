/*
 * Answers the cameras' questions by reading the tanks, units, HUD and sight directly, so that the
 * camera code needs none of their class definitions. Most methods are plain reads or forwards. The
 * unit view is the exception: UnitViewMode classifies a unit first, and the placement, matrix and
 * speed methods then cast the unit by that mode without checking its class again.
 * InstallGameCameraServices has to run before the cameras can use these answers.
 */
#include "ui/game_camera_services.h"

#include <cmath>

#include "app/core/transform.h"
#include "render/camera_tank.h"
#include "render/camera_unit_view.h"
#include "render/model_node.h"
#include "render/visual.h"
#include "tank/hmntank.h"
#include "ui/headsup.h"
#include "units/ai_tank.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "app/core/object_types.h"
#include "world/sight.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

// Speed from the unit's attributes, without its sign; a unit with no attributes or no speed entry
// counts as standing still.
float AttribSpeed(const GameObject& unit) {
  if (!unit.m_attrib) return 0.0f;
  const float* speed = unit.m_attrib->FloatAttrib(kUASpeed);
  return speed ? std::fabs(*speed) : 0.0f;
}

}  // namespace

GameObject* GameCameraServices::TankObject(HumanTankObject* tank) { return tank; }
const Placement& GameCameraServices::TankHull(const HumanTankObject* tank) { return tank->m_hull; }
int16_t GameCameraServices::TankTurretYaw(const HumanTankObject* tank) { return tank->m_turretYaw; }
int16_t GameCameraServices::TankGunPitch(const HumanTankObject* tank) { return tank->m_parts[1].angles[1]; }
float GameCameraServices::TankDriveSpeed(const HumanTankObject* tank) { return tank->GetDriveSpeed(); }
const Matrix34& GameCameraServices::TankBodyMatrix(const HumanTankObject* tank) { return tank->m_matrix; }
const ModelNode* GameCameraServices::TankTurretNode(const HumanTankObject* tank) { return tank->m_turretNode; }
const ModelNode* GameCameraServices::TankGunNode(const HumanTankObject* tank) { return tank->m_gunNode; }
// The choice is posted to the tank as a command byte instead of being applied to a camera here.
void GameCameraServices::PostCameraChoice(HumanTankObject* tank, int mode) {
  tank->PostByte(kCommandSelectCamera, mode);
}

const Placement& GameCameraServices::ObjectPlacement(const GameObject* object) { return object->m_placement; }
int32_t GameCameraServices::ObjectHitPoints(const GameObject* object) { return object->m_hitPoints; }
int32_t GameCameraServices::ObjectGUID(const GameObject* object) { return object->m_GUID; }
uint32_t GameCameraServices::ObjectFlags(const GameObject* object) { return object->m_flags; }
// Compares the exact type code, unlike the IsKindOf tests below, which ask about the class.
bool GameCameraServices::IsHumanTankType(const GameObject* object) { return object->m_type == kTypeHumanTank; }
int16_t GameCameraServices::ObjectTurretYaw(const GameObject* object) {
  if (object->IsKindOf(kClassHumanTank)) return static_cast<const HumanTankObject*>(object)->m_turretYaw;
  if (object->IsKindOf(kClassAITank)) return static_cast<const AITankObject*>(object)->m_turretYaw;
  return 0;
}

// The first match wins, so the order matters. A computer tank without a turret part fails the
// third test and goes on to the general AI test, which keeps kTurretTank a promise that
// m_turretPart is not null.
int32_t GameCameraServices::UnitViewMode(GameObject* unit) {
  if (unit->IsKindOf(kClassHumanTank)) return UnitViewCamera::kPlayerTank;
  if (unit->IsKindOf(kClassAAV)) return UnitViewCamera::kAAV;
  if (unit->IsKindOf(kClassAITank) && static_cast<AITankObject*>(unit)->m_turretPart) return UnitViewCamera::kTurretTank;
  if (unit->IsKindOf(kClassAIObject)) return UnitViewCamera::kAIUnit;
  return UnitViewCamera::kOther;
}

// The mode must come from UnitViewMode for this same unit, because kPlayerTank alone decides the
// cast.
const Placement& GameCameraServices::UnitViewPlacement(GameObject* unit, int32_t mode) {
  if (mode == UnitViewCamera::kPlayerTank) return static_cast<HumanTankObject*>(unit)->m_hull;
  return unit->m_placement;
}

Matrix34 GameCameraServices::UnitViewMatrix(GameObject* unit, int32_t mode) {
  if (mode == UnitViewCamera::kPlayerTank) return TankTurretMatrix(*static_cast<HumanTankObject*>(unit));
  Matrix34 m;
  // A unit without a matrix of its own gets one built from its placement.
  if (const Matrix34* body = unit->ObjectMatrix()) {
    m = *body;
  } else {
    unit->m_placement.ToMatrix(&m);
  }
  // Turret tanks return here, before the root node is looked at, so their view turns with the
  // turret. For the other units the root node's matrix replaces the one built above, which remains
  // only as the fallback.
  if (mode == UnitViewCamera::kTurretTank) {
    MultiplyTransforms(&m, m, static_cast<AITankObject*>(unit)->m_turretPart->m_matrix);
    return m;
  }
  if (unit->m_rootNode) return unit->m_rootNode->m_matrix;
  return m;
}

// AAVs and turret tanks have no case of their own and take the attribute speed. Each path drops
// the sign, so reversing counts as movement too.
float GameCameraServices::UnitViewSpeed(GameObject* unit, int32_t mode) {
  switch (mode) {
    case UnitViewCamera::kPlayerTank:
      return std::fabs(static_cast<HumanTankObject*>(unit)->GetDriveSpeed());
    case UnitViewCamera::kAIUnit:
      return std::fabs(static_cast<AIObject*>(unit)->m_baseSpeed);
    default:
      return AttribSpeed(*unit);
  }
}

void GameCameraServices::BuildVisibleCells(float x, float z, int yaw) { WorldGrid::BuildVisibleCells(x, z, yaw); }

int GameCameraServices::HudCameraMode() { return GetHudCameraMode(); }
// The leading :: selects the global function; without it the method would call itself without end.
void GameCameraServices::SetHudCameraMode(int mode) { ::SetHudCameraMode(mode); }
void GameCameraServices::RestoreFullViewport() { ::RestoreFullViewport(); }
// Returns false and leaves the outputs untouched when there is no sight. The left and right bounds
// are fetched only because GetAimBounds delivers all four.
bool GameCameraServices::SightAim(int* aimY, int* top, int* bottom) {
  const Sight* sight = GetSight();
  if (!sight) return false;
  int left, right;
  sight->GetAimBounds(&left, top, &right, bottom);
  *aimY = sight->GetAimY();
  return true;
}

void InstallGameCameraServices() {
  // Static, so the installed pointer stays valid after this function returns; further calls
  // install the same object.
  static GameCameraServices services;
  SetCameraServices(&services);
}
