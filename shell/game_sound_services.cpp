/*
 * Answers the sound code's questions about the game by reading the current camera, the screen
 * manager or the source object afresh on each call, keeping no state of its own.
 * InstallGameSoundServices has to run before these answers are used.
 */
#include "shell/game_sound_services.h"

#include "render/camera.h"
#include "shell/screen_manager.h"
#include "world/game_object.h"

bool GameSoundServices::ListenerView(Vector3* position, int* yaw) {
  if (!gCurrentCamera) return SoundServices::ListenerView(position, yaw);
  *position = gCurrentCamera->m_position;
  *yaw = gCurrentCamera->m_yaw;
  return true;
}

ListenerViewKind GameSoundServices::ListenerKind() {
  if (!gCurrentCamera) return kListenerNoCamera;
  switch (gCurrentCamera->m_mode) {
    case kCameraCockpit:
      return kListenerCockpit;
    case kCameraChase:
      return kListenerChase;
    case kCameraCinematic:
      return kListenerCinematic;
    case kCameraUnitView:
      return kListenerUnitView;
    default:
      return kListenerOtherCamera;
  }
}

bool GameSoundServices::FrontEndShown() { return gShellScreenManager != nullptr; }

// Hands out the address of the object's own placement, not a copy, so source must be non-null and
// outlive the pointer.
const Placement* GameSoundServices::SourcePlacement(const GameObject* source) { return &source->m_placement; }

void GameSoundServices::ShowEnvironment(float volume, float decayTime, float damping) {
  UpdateSoundSliders(volume, decayTime, damping);
}

void InstallGameSoundServices() {
  // Built on the first call and kept until exit, so the registered pointer stays valid; a later
  // call registers the same object.
  static GameSoundServices services;
  SetSoundServices(&services);
}
