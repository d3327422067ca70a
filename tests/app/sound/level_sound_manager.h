#pragma once
// The demo data's sound manager on the null device for tests of the game's objects: into the
// game folder (the sound archive is there), the virtual clock, a player profile, the manager
// hearing from the current camera as the game installs it, and the sounds of every level
// (group 2); Stop undoes it all.

#include <unistd.h>

#include <fstream>

#include "app/files/cln_archive.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "platform/sound/dsound.h"
#include "shell/game_sound_services.h"
#include "shell/profile.h"

class LevelSoundManager {
 public:
  // False when there is no game folder with a sound archive or no manager could be made.
  bool Start() {
    if (chdir(SARNHOLD_GAME_DIR) != 0 || !std::ifstream("xsound.cln")) return false;
    OpenClnArchives();
    os::UseVirtualClock(true);
    snd::DeviceConfig c = snd::DefaultDeviceConfig();
    c.output = snd::OutputKind::kNull;
    snd::SetDeviceConfig(c);
    savedProfile_ = gPlayerProfile;
    gPlayerProfile = &profile_;
    InstallGameSoundServices();
    CreateSoundManager();
    started_ = true;
    if (!gSoundMan) {
      Stop();
      return false;
    }
    LoadSoundGroup(2);
    return true;
  }
  void Stop() {
    if (!started_) return;
    DestroySoundManager();
    SetSoundServices(nullptr);
    gPlayerProfile = savedProfile_;
    snd::SetDeviceConfig(snd::DefaultDeviceConfig());
    os::UseVirtualClock(false);
    FreeClnArchives();
    started_ = false;
  }

 private:
  PlayerProfile profile_;
  PlayerProfile* savedProfile_ = nullptr;
  bool started_ = false;
};
