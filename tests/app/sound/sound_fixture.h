#pragma once
// The game folder of the demo data (its archives and sound table) on the null sound device
// and the virtual clock, with a player profile and a chase camera at the origin.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/core/lookup_tables.h"
#include "app/files/cln_archive.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "platform/sound/dsound.h"
#include "render/camera.h"
#include "shell/game_sound_services.h"
#include "shell/profile.h"

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir_ = cwd;
    ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
    OpenClnArchives();
    BuildTrigTables();
    os::UseVirtualClock(true);
    UseConfig(NullConfig());
    profile_ = PlayerProfile{};
    gPlayerProfile = &profile_;
    gCurrentCamera = &camera_;
    InstallGameSoundServices();
  }
  void TearDown() override {
    DestroySoundManager();
    SetSoundServices(nullptr);
    gCurrentCamera = nullptr;
    gPlayerProfile = nullptr;
    snd::SetDeviceConfig(snd::DefaultDeviceConfig());
    os::UseVirtualClock(false);
    FreeClnArchives();
    ASSERT_EQ(chdir(oldDir_.c_str()), 0);
  }
  static snd::DeviceConfig NullConfig() {
    snd::DeviceConfig c = snd::DefaultDeviceConfig();
    c.output = snd::OutputKind::kNull;
    return c;
  }
  // A device with hardware 3D buffers and every property set.
  static snd::DeviceConfig Full3DConfig() {
    snd::DeviceConfig c = NullConfig();
    c.caps.maxHwMixingStaticBuffers = c.caps.maxHw3DAllBuffers = 32;
    c.propertySets = true;
    c.eaxListenerSupport = c.eaxBufferSupport = c.voiceManagerSupport =
        snd::KSPROPERTY_SUPPORT_GET | snd::KSPROPERTY_SUPPORT_SET;
    return c;
  }
  static void UseConfig(const snd::DeviceConfig& c) { snd::SetDeviceConfig(c); }
  // The row of a sound name, or -1.
  static int SoundId(const char* name) {
    for (int i = 0; i < kNumSounds; ++i)
      if (gSoundTable && std::strcmp(gSoundTable[i].name, name) == 0) return i;
    return -1;
  }

  PlayerProfile profile_;
  Camera camera_;
  std::string oldDir_;
};
