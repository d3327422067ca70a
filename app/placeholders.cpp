// Stand-ins for the platform layer's input, key map, stick, sound and CD operations that
// start-up and shutdown call before the code that owns them exists. Each is replaced (and
// removed from here) when its own code is written.

#include "app/cd_player.h"
#include "app/iforce.h"
#include "app/input.h"
#include "app/keymap.h"
#include "app/sound_manager.h"

void SetInputMode(int) {}
int InitDirectInput(void*, void*) { return 1; }
void ShutdownDirectInput() {}
void AcquireInputDevice(int) {}
void UnacquireInputDevices() {}

int LoadKeyMap() { return 0; }
void SetDefaultKeyMap() {}
void BuildKeyReverseMap() {}

int LoadIForceDll() { return 0; }
void UnloadIForceDll() {}
int DetectIForceStick() { return 0; }
int IForceGetStickPosition(int32_t status[4]) {
  for (int i = 0; i < 4; ++i) status[i] = 0;
  return 0;
}
void IForceCloseStick() {}

void CreateSoundManager() {}
void DestroySoundManager() {}
void LoadSoundGroup(int) {}
void UnloadSoundGroup(int) {}

CDPlayer* gCDPlayer = nullptr;

namespace {
CDPlayer gThePlayer;
}  // namespace

int CDPlayer::OnNotify(uintptr_t, intptr_t) { return 0; }
// Without a CD device the player exists with no tracks, as when no disc is found.
int CreateCDPlayer() {
  gThePlayer = CDPlayer{};
  gCDPlayer = &gThePlayer;
  return 0;
}
void DestroyCDPlayer() { gCDPlayer = nullptr; }
int ListAudioDevices() { return 0; }
void SetCDVolume(float) {}
void SetWaveVolume(uint16_t) {}
