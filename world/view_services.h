#pragma once
// What the human players and their tanks need of the local player's view and controls: the
// object under the sight, the cameras, the head-up display's camera mode and flashes, the
// status line, the in-game menus, the input layer's tank controls and respawn request, and the
// sounds a player's actions make. The game installs the front end's (SetViewServices) at
// start-up; the neutral one reads the sight's target, sets the input mode, releases the tank
// controls, keeps the respawn request and plays centred sounds through their own operations,
// has a camera that is always ready, and does nothing else (no status line, HUD flash or
// in-game menu).

class GameObject;

class ViewServices {
 public:
  virtual ~ViewServices() = default;
  // The object under the sight while it still carries its identity and has hit points.
  virtual GameObject* SightTarget();
  // The camera of the end of a mission may let the player go.
  virtual bool CameraReady();
  virtual void SelectChaseCamera();
  virtual void SetOrbitTarget(GameObject* object);
  virtual void StartFlybyCamera();
  virtual void SetHudCameraMode(int mode);
  virtual void SetInputMode(int mode);
  virtual void ReleaseTankControls();
  // The input layer's respawn request state (2 while the player is asked to respawn).
  virtual int RespawnRequestState();
  virtual void SetRespawnRequestState(int state);
  // Shows a formatted line on the status line for that many seconds.
  virtual void ShowStatusMessage(int seconds, const char* text);
  virtual void PopInGameMenus();
  virtual void DisablePauseButtons();
  // Plays a sound at the centre of the stereo field.
  virtual void PlayCentredSound(int id);
  // The sound manager plays its queued message sounds.
  virtual void AdvanceMessageSounds();
  // The HUD flashes the icon of the power-up kind just collected, and shows the
  // mission-boundary picture for that many frames (the tank outside the mission area).
  virtual void FlashPowerUpIcon(int kind);
  virtual void FlashMissionBoundary(int frames);
};

// Installs the view services (null restores the neutral ones).
void SetViewServices(ViewServices* services);
ViewServices& View();
