/*
 * Keeps one current service object that the cameras reach through Cameras(), and supplies the
 * neutral answers used until another is installed. The base methods double as defaults, so an
 * implementation that overrides only some of them inherits the rest.
 */
#include "render/camera_services.h"

#include "render/camera_unit_view.h"

namespace {

// The placement getters return references, so the neutral values need storage that outlives the
// call.
const Placement kAtRest{};
const Matrix34 kIdentity = IdentityMatrix34();

CameraServices gNeutralCameras;
CameraServices* gCameraServices = &gNeutralCameras;

}  // namespace

// Only the pointer is kept: the caller owns the services and must keep them alive while installed.
// Null falls back to the neutral object, so Cameras() has something to dereference.
void SetCameraServices(CameraServices* services) { gCameraServices = services ? services : &gNeutralCameras; }
CameraServices& Cameras() { return *gCameraServices; }

GameObject* CameraServices::TankObject(HumanTankObject*) { return nullptr; }
const Placement& CameraServices::TankHull(const HumanTankObject*) { return kAtRest; }
int16_t CameraServices::TankTurretYaw(const HumanTankObject*) { return 0; }
int16_t CameraServices::TankGunPitch(const HumanTankObject*) { return 0; }
float CameraServices::TankDriveSpeed(const HumanTankObject*) { return 0.0f; }
const Matrix34& CameraServices::TankBodyMatrix(const HumanTankObject*) { return kIdentity; }
const ModelNode* CameraServices::TankTurretNode(const HumanTankObject*) { return nullptr; }
const ModelNode* CameraServices::TankGunNode(const HumanTankObject*) { return nullptr; }
void CameraServices::PostCameraChoice(HumanTankObject*, int) {}

const Placement& CameraServices::ObjectPlacement(const GameObject*) { return kAtRest; }
// Zero hit points make CinematicCamera::Update ask for a view reset.
int32_t CameraServices::ObjectHitPoints(const GameObject*) { return 0; }
int32_t CameraServices::ObjectGUID(const GameObject*) { return 0; }
uint32_t CameraServices::ObjectFlags(const GameObject*) { return 0; }
bool CameraServices::IsHumanTankType(const GameObject*) { return false; }
int16_t CameraServices::ObjectTurretYaw(const GameObject*) { return 0; }

int32_t CameraServices::UnitViewMode(GameObject*) { return UnitViewCamera::kOther; }
const Placement& CameraServices::UnitViewPlacement(GameObject*, int32_t) { return kAtRest; }
Matrix34 CameraServices::UnitViewMatrix(GameObject*, int32_t) { return kIdentity; }
float CameraServices::UnitViewSpeed(GameObject*, int32_t) { return 0.0f; }

void CameraServices::BuildVisibleCells(float, float, int) {}

int CameraServices::HudCameraMode() { return 0; }
void CameraServices::SetHudCameraMode(int) {}
void CameraServices::RestoreFullViewport() {}
// Leaves the outputs unwritten, so callers must test the result before reading them.
bool CameraServices::SightAim(int*, int*, int*) { return false; }
