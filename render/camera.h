#pragma once
// The cameras of a level. The world is always seen through the current camera, one of seven
// modes made for the local player's tank at level start. Each frame the current camera's
// update computes its eye point and its yaw, pitch and roll (2048 steps per turn; positive
// pitch looks down) and from them sets up the frame's view: the view pyramid, the
// world-to-camera matrix, the visible world-grid cells and the sound listener.
//
// A camera's world matrix is Ry(yaw) x Rx(pitch) x Rz(roll) placed at its eye point.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class GameObject;
class HumanTankObject;

// Camera modes.
constexpr int16_t kCameraCockpit = 0;
constexpr int16_t kCameraChase = 1;
constexpr int16_t kCameraFixed = 2;
constexpr int16_t kCameraOrbit = 3;
constexpr int16_t kCameraCinematic = 4;
constexpr int16_t kCameraUnitView = 5;
constexpr int16_t kCameraFlyby = 6;
constexpr int kCameraModeCount = 7;

class Camera : public MemObject {
 public:
  explicit Camera(int16_t mode = kCameraChase) : m_mode(mode) {}
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;
  virtual ~Camera() = default;

  // Sets the frame's view; the base only hands the sound listener its position, velocity and
  // yaw.
  virtual void Update();
  // 1 for every mode but the fly-by, which answers 1 once its flight is over.
  virtual int IsFinished();

  // The offset of a running shake (zero without one); 0 when no shake runs (a shake that has
  // run its 16 ticks ends here).
  int ShakeOffset(Vector3* out);
  // Starts a shake of that amplitude at the current tick.
  void StartShake(const Vector3& amplitude);

  int16_t m_mode;
  int16_t m_yaw = 0;
  int16_t m_pitch = 0;
  int16_t m_roll = 0;
  Vector3 m_position;
  Vector3 m_listenerVelocity;
  Vector3 m_shake;
  int32_t m_shakeStart = -1;  // simulation tick of the shake start, -1 for none

 protected:
  // The view of the frame from an eye point and the camera's angles; the sprite billboards
  // turn by billboardAngle.
  void ApplyView(const Vector3& eye, int billboardAngle = 0);
  void ApplyView() { ApplyView(m_position, 0); }
  void UpdateListener();

  // The camera matrix of the angles placed at a point.
  static Matrix34 ViewMatrix(int yaw, int pitch, int roll, const Vector3& at);
  // y = max(y, ground + clearance); with insideOnly only while 0 < x, z < 131072.
  static void KeepAboveGround(Vector3* p, float clearance, bool insideOnly);
  // The yaw (& 2047) of a rotation.
  static int16_t YawOf(const Matrix34& m);
};

// The current camera; null until a level selects its first camera.
extern Camera* gCurrentCamera;

// Level start: the seven modes for the local player's tank (none: the cameras that follow it
// hold still), no current camera, then the chase camera selected.
void CreateCameras(HumanTankObject* localTank = nullptr);
// Level end: deletes the seven cameras and clears the globals.
void DestroyCameras();
// The camera of a mode (null outside a level or for another number).
Camera* GetCamera(int mode);
// The tank the cameras follow.
HumanTankObject* CameraTank();

// Makes the camera current: weather reset, the HUD mode of the view, the choice posted on the
// local tank's command queue when it changes (command 25) and the sound environment.
void SelectCamera(Camera* camera);
void SelectCamera(int mode);
void SelectChaseCamera();
// The current camera's update (each frame's world render).
void UpdateCurrentCamera();
bool IsCockpitCameraCurrent();
// The cinematic camera (mode 4, not the unit view) is current.
bool IsCinematicCameraCurrent();
// The object the cinematic camera watches (left out of the world render), or null.
GameObject* CinematicCameraSubject();
// The local player won: the fly-by starts from the current view.
void StartFlybyCamera();
// Once per frame; draws the pending caption (nothing in the game sets one).
void DrawCameraCaption();
