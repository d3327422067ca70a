#pragma once
// What the sound manager needs of the game above it: the view it hears from (the current
// camera's position, heading and kind), whether the front end is on the screen, where a
// sounding object stands, and the sound screen's sliders that show the environment chosen.
// The game installs its implementation with SetSoundServices at start-up; until it does, a
// neutral one answers: no camera (the listener at the origin facing yaw 0), no front end,
// sources that give no placement, and no sliders.

#include "app/core/orientation.h"

class GameObject;

// The kinds of view the reverb environment follows.
enum ListenerViewKind : int {
  kListenerNoCamera = 0,
  kListenerCockpit,
  kListenerChase,
  kListenerCinematic,
  kListenerUnitView,
  kListenerOtherCamera,
};

class SoundServices {
 public:
  virtual ~SoundServices() = default;
  // The current camera's position and yaw; false (the origin, yaw 0) without one.
  virtual bool ListenerView(Vector3* position, int* yaw);
  // The kind of the current camera.
  virtual ListenerViewKind ListenerKind();
  // The front end's screens are up.
  virtual bool FrontEndShown();
  // The placement of an object that makes a sound (null: none).
  virtual const Placement* SourcePlacement(const GameObject* source);
  // The sound screen's environment sliders show these values.
  virtual void ShowEnvironment(float volume, float decayTime, float damping);
};

// Installs the sound manager's services (null restores the neutral ones).
void SetSoundServices(SoundServices* services);
SoundServices& SoundView();
