#pragma once
// The game's side of the sound manager's services: the current camera as the listener, the
// front end's screen manager and its sound screen's sliders, and the world's objects as the
// sources of sounds.

#include "app/sound/sound_services.h"

class GameSoundServices : public SoundServices {
 public:
  bool ListenerView(Vector3* position, int* yaw) override;
  ListenerViewKind ListenerKind() override;
  bool FrontEndShown() override;
  const Placement* SourcePlacement(const GameObject* source) override;
  void ShowEnvironment(float volume, float decayTime, float damping) override;
};

// Installs the game's sound services (SetSoundServices).
void InstallGameSoundServices();
