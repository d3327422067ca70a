/*
 * Creates the level's seven cameras, tracks the current one, and supplies the shared steps that
 * turn an eye point and angles into the frame's view. gCameras owns the objects while
 * gCurrentCamera only points at one, so DestroyCameras clears both together. Selection goes
 * through SelectCamera, which prepares the mode and the HUD before replacing the pointer.
 * UpdateCurrentCamera then runs that mode's own Update.
 */
#include "render/camera.h"

#include <cmath>

#include "app/core/app_globals.h"
#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/input/iforce.h"
#include "app/sound/sound_man.h"
#include "render/billboard_heading.h"
#include "render/camera_chase.h"
#include "render/camera_cinematic.h"
#include "render/camera_cockpit.h"
#include "render/camera_fixed.h"
#include "render/camera_flyby.h"
#include "render/camera_orbit.h"
#include "render/camera_services.h"
#include "render/camera_unit_view.h"
#include "render/sim_ticks.h"
#include "render/terrain_grid.h"
#include "render/view_matrices.h"
#include "render/view_pyramid.h"
#include "render/weather.h"

Camera* gCurrentCamera = nullptr;

namespace {
Camera* gCameras[kCameraModeCount] = {};
HumanTankObject* gCameraTank = nullptr;
}  // namespace

// --- Camera ---------------------------------------------------------------------------------------

void Camera::Update() { UpdateListener(); }

int Camera::IsFinished() { return 1; }

void Camera::UpdateListener() {
  if (gSoundMan) gSoundMan->SetListener(m_position, m_listenerVelocity, m_yaw);
}

// The eye drives the pyramid, matrices and visible cells, but the listener is placed at
// m_position, so a different eye point does not move the sound.
void Camera::ApplyView(const Vector3& eye, int billboardAngle) {
  SetBillboardHeading(billboardAngle);
  BuildViewPyramid(&gViewPyramid, eye, m_roll, m_pitch, m_yaw, static_cast<float>(*GetViewDistance()));
  BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, eye, m_roll, m_pitch, m_yaw);
  SetViewAxisFlag(m_yaw);
  Cameras().BuildVisibleCells(eye.x, eye.z, m_yaw);
  UpdateListener();
}

Matrix34 Camera::ViewMatrix(int yaw, int pitch, int roll, const Vector3& at) {
  // CameraRotation takes roll, pitch, yaw, the reverse of this function's parameters; the eye
  // point then fills the fourth column.
  Matrix34 m;
  CameraRotation(static_cast<int16_t>(roll), static_cast<int16_t>(pitch), static_cast<int16_t>(yaw), &m);
  m.m[0][3] = at.x;
  m.m[1][3] = at.y;
  m.m[2][3] = at.z;
  return m;
}

void Camera::KeepAboveGround(Vector3* p, float clearance, bool insideOnly) {
  if (insideOnly && !(p->x > 0.0f && p->x < 131072.0f && p->z > 0.0f && p->z < 131072.0f)) return;
  const float floor = GroundHeight(p->x, p->z) + clearance;
  if (p->y < floor) p->y = floor;
}

int16_t Camera::YawOf(const Matrix34& m) {
  int16_t yaw, pitch;
  MatrixToYawPitch(m, &yaw, &pitch);
  // The mask brings a negative yaw into 0 to 2047: -512 becomes 1536.
  return static_cast<int16_t>(yaw & 2047);
}

void Camera::StartShake(const Vector3& amplitude) {
  m_shake = amplitude;
  m_shakeStart = gGameTick;
}

int Camera::ShakeOffset(Vector3* out) {
  *out = Vector3{};
  // An idle camera leaves here, so the buffeting force below is cleared once per shake, not on
  // every call.
  if (m_shakeStart < 0) return 0;
  const int32_t e = gGameTick - m_shakeStart;
  if (e >= 0 && e < 16) {
    // b climbs from 0 by eighths to 1 at tick 8, then falls to 0.125 at tick 15. It sets both the
    // strength and the sine phase: at tick 4, b is 0.5, the index 768 (135 degrees) and k about
    // 0.5; at tick 8 the index is 1536 and k about -1.
    const float b = e <= 7 ? static_cast<float>(e) * 0.125f : 1.0f - static_cast<float>(e - 8) * 0.125f;
    const float k = std::sqrt(b) * SinTable[static_cast<int>(b * 1536.0f) & 2047];
    *out = {k * m_shake.x, k * m_shake.y, k * m_shake.z};
    return 1;
  }
  // Also reached when the tick counter is behind the start, so a shake cannot outlast a counter
  // that went back.
  m_shakeStart = -1;
  if (gIForceLoaded) ClearBuffetingForce();
  return 0;
}

// --- The cameras of a level -----------------------------------------------------------------------

void CreateCameras(HumanTankObject* localTank) {
  // Frees any earlier set first, so calling this twice does not leak cameras.
  DestroyCameras();
  gCameraTank = localTank;
  gCameras[kCameraCockpit] = new CockpitCamera(localTank);
  gCameras[kCameraChase] = new ChaseCamera(localTank);
  gCameras[kCameraFixed] = new FixedCamera;
  gCameras[kCameraOrbit] = new OrbitCamera(localTank);
  gCameras[kCameraCinematic] = new CinematicCamera;
  gCameras[kCameraUnitView] = new UnitViewCamera(localTank);
  gCameras[kCameraFlyby] = new FlybyCamera(localTank);
  gCurrentCamera = nullptr;
  SelectChaseCamera();
}

void DestroyCameras() {
  for (Camera*& c : gCameras) {
    delete c;
    c = nullptr;
  }
  gCurrentCamera = nullptr;
  gCameraTank = nullptr;
}

Camera* GetCamera(int mode) { return (mode >= 0 && mode < kCameraModeCount) ? gCameras[mode] : nullptr; }

HumanTankObject* CameraTank() { return gCameraTank; }

void SelectCamera(Camera* camera) {
  if (!camera) return;
  RequestWeatherReset();
  if (gIForceLoaded) ClearBuffetingForce();
  switch (camera->m_mode) {
    case kCameraCockpit:
      Cameras().SetHudCameraMode(0);
      break;
    case kCameraChase:
      static_cast<ChaseCamera*>(camera)->Reset();
      Cameras().SetHudCameraMode(0);
      break;
    case kCameraCinematic:
      // The HUD mode is saved before the next line overwrites it with 2.
      static_cast<CinematicCamera*>(camera)->m_savedHudMode = Cameras().HudCameraMode();
      Cameras().SetHudCameraMode(2);
      break;
    case kCameraUnitView: {
      auto* view = static_cast<UnitViewCamera*>(camera);
      view->m_savedHudMode = Cameras().HudCameraMode();
      view->Prepare();
      Cameras().SetHudCameraMode(2);
      break;
    }
    default:
      break;
  }
  // Compares with the outgoing camera, so this must precede the assignment below. The first
  // selection of a level has no outgoing camera and posts nothing, nor does a tank without hit
  // points.
  if (gCurrentCamera && camera != gCurrentCamera && gCameraTank &&
      Cameras().ObjectHitPoints(Cameras().TankObject(gCameraTank)) > 0) {
    Cameras().PostCameraChoice(gCameraTank, camera->m_mode);
  }
  gCurrentCamera = camera;
  if (gSoundMan) gSoundMan->SelectEnvironment();
}

void SelectCamera(int mode) { SelectCamera(GetCamera(mode)); }

void SelectChaseCamera() { SelectCamera(GetCamera(kCameraChase)); }

void UpdateCurrentCamera() {
  if (gCurrentCamera) gCurrentCamera->Update();
}

// The null test matters before a level starts, when the pointer and the slot are both null and
// would compare equal.
bool IsCockpitCameraCurrent() { return gCurrentCamera && gCurrentCamera == gCameras[kCameraCockpit]; }

bool IsCinematicCameraCurrent() { return gCurrentCamera && gCurrentCamera == gCameras[kCameraCinematic]; }

GameObject* CinematicCameraSubject() {
  auto* cinematic = static_cast<CinematicCamera*>(gCameras[kCameraCinematic]);
  return cinematic ? cinematic->GetSubject() : nullptr;
}

void StartFlybyCamera() {
  auto* flyby = static_cast<FlybyCamera*>(gCameras[kCameraFlyby]);
  if (!flyby || !gCameraTank) return;
  const Placement& hull = Cameras().TankHull(gCameraTank);
  Vector3 start = hull.position;
  int16_t heading = hull.yaw;
  // Only chase and cockpit views hand over their own position and yaw; from other modes the flight
  // starts at the hull. This is read before SelectCamera replaces the current camera.
  if (gCurrentCamera && (gCurrentCamera->m_mode == kCameraChase || gCurrentCamera->m_mode == kCameraCockpit)) {
    start = gCurrentCamera->m_position;
    heading = gCurrentCamera->m_yaw;
  }
  flyby->Start(start, heading, Cameras().ObjectPlacement(Cameras().TankObject(gCameraTank)).position);
  SelectCamera(flyby);
}

namespace {
// A caption waiting to be drawn; nothing in the game sets one.
const char* gPendingCaption = nullptr;
}  // namespace

void DrawCameraCaption() {
  if (!gPendingCaption) return;
  gPendingCaption = nullptr;
}
