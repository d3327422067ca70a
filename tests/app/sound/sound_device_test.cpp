// The levels of sound the device start offers, the listener and the environment by view.

#include <gtest/gtest.h>

#include <cstring>

#include "app/sound/sound_device.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "shell/screen_manager.h"
#include "sound_fixture.h"

namespace {

using SoundDevice = SoundFixture;

TEST_F(SoundDevice, EveryBranchOfTheDeviceStart) {
  struct Case {
    const char* what;
    snd::DeviceConfig config;
    // With notProbed at 1 the start writes what it finds on the device into the profile; at 0 it
    // keeps the two stored choices and obeys them.
    int sound3D, environment, notProbed;  // the profile
    int ready, listener, on3D, usable, envOn, envActive;
    int profile3D, profileEnv;
  };
  snd::DeviceConfig noDriver = NullConfig();
  noDriver.failCreate = true;
  snd::DeviceConfig refused = NullConfig();
  refused.refuseCooperativeLevel = true;
  snd::DeviceConfig hw3d = Full3DConfig();
  hw3d.propertySets = false;
  snd::DeviceConfig emulated = Full3DConfig();
  emulated.caps.flags |= snd::DSCAPS_EMULDRIVER;
  snd::DeviceConfig bigCard = Full3DConfig();
  bigCard.caps.totalHwMemBytes = 4u << 20;
  snd::DeviceConfig noVoiceManager = Full3DConfig();
  noVoiceManager.voiceManagerSupport = snd::KSPROPERTY_SUPPORT_GET;  // queried, cannot be set
  // The rows follow the field order of Case. The environment comes on only where 3D sound is on,
  // the property set is usable and the profile wants it. The manager and the profile may differ:
  // on the big card 3D stays off for this run while the profile still records 1.
  const Case cases[] = {
      {"no driver", noDriver, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"cooperative level refused", refused, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"plain device", NullConfig(), 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
      {"3D and environment on a fresh profile", Full3DConfig(), 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {"hardware 3D without property sets", hw3d, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0},
      {"an emulated driver has no listener", emulated, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0},
      {"a big card drops 3D on a fresh profile", bigCard, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1},
      {"a read profile with 3D off", Full3DConfig(), 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1},
      {"a read profile with the environment off", Full3DConfig(), 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0},
      {"a voice manager that cannot be set", noVoiceManager, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    UseConfig(c.config);
    // The start writes to the profile, so each case needs a new one; otherwise the results of the
    // row before would count as stored choices.
    profile_ = PlayerProfile{};
    profile_.sound3D = c.sound3D;
    profile_.environmentEffect = c.environment;
    profile_.soundNotProbed = c.notProbed;
    CreateSoundManager();
    EXPECT_EQ(gSoundMan->m_soundReady, c.ready) << c.what;
    EXPECT_EQ(gSoundMan->m_has3DListener, c.listener) << c.what;
    EXPECT_EQ(gSoundMan->m_3DSoundOn, c.on3D) << c.what;
    EXPECT_EQ(gSoundMan->m_propertySetUsable, c.usable) << c.what;
    EXPECT_EQ(gSoundMan->m_environmentOn, c.envOn) << c.what;
    EXPECT_EQ(gSoundMan->m_environmentActive, c.envActive) << c.what;
    // The profile is compared only when the device came up; the two failing rows say nothing about
    // what is left in it.
    if (c.ready) {
      EXPECT_EQ(profile_.sound3D, c.profile3D) << c.what;
      EXPECT_EQ(profile_.environmentEffect, c.profileEnv) << c.what;
      EXPECT_EQ(profile_.soundNotProbed, 0) << c.what;
    }
    // Without sound every call is silent.
    LoadSoundGroup(0);
    PlaySoundAt(0, Vector3{}, 1.0f, 0, 0, nullptr);
    if (!c.ready) {
      EXPECT_EQ(GetSoundSample(0), nullptr) << c.what;
    }
    DestroySoundManager();
  }
}

// A positive result means the provider supplied the device: 1 for version 12, 2 for version 11. If
// its initialisation fails, an ordinary device is returned with DS_OK, so the caller gets a device
// in all three cases.
TEST_F(SoundDevice, TheThreeDProviderIsTriedFirst) {
  struct Case {
    uint32_t version;
    bool initFails;
    snd::Result want;
  } cases[] = {{12, false, 1}, {11, false, 2}, {12, true, snd::DS_OK}};
  for (const Case& c : cases) {
    snd::DeviceConfig config = NullConfig();
    config.provider = true;
    config.providerVersion = c.version;
    config.providerInitFails = c.initFails;
    UseConfig(config);
    snd::Device* d = nullptr;
    EXPECT_EQ(CreateDirectSound(nullptr, &d, nullptr), c.want) << c.version;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IsProvider(), c.want > 0);
    d->Release();
  }
  snd::DeviceConfig config = NullConfig();
  config.provider = true;
  config.providerVersion = 12;
  UseConfig(config);
  CreateSoundManager();
  ASSERT_NE(gSoundMan->m_provider, nullptr);
  EXPECT_EQ(gSoundMan->m_provider->ResourceManagerMode(), 2u);
  // Without a place to put the device the call is refused, even though a provider is available.
  EXPECT_EQ(CreateDirectSound(nullptr, nullptr, nullptr), snd::DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, ThreeDSamplesAndTheListener) {
  UseConfig(Full3DConfig());
  profile_.sound3D = 1;
  profile_.environmentEffect = 1;
  profile_.soundNotProbed = 0;
  CreateSoundManager();
  // No 3D sample yet: the listener is left alone.
  gSoundMan->SetListener({5, 6, 7}, {1, 2, 3}, 512);
  // SetListener was given x = 5, but the stored position still reads 0 because no 3D sample is
  // loaded.
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.position.x, 0.0f);
  LoadSoundGroup(1);
  LoadSoundGroup(2);
  const int engine = SoundId("TANK_ENGINE");
  // The cast gives null for a sample that is not 3D, so the check below also proves that the
  // engine sound was loaded as a 3D one.
  auto* s = dynamic_cast<Sample3D*>(GetSoundSample(engine));
  ASSERT_NE(s, nullptr);
  EXPECT_GT(gSoundMan->m_num3DSamples, 0);
  EXPECT_FLOAT_EQ(s->VoiceParams(0)->maxDistance, gSoundTable[engine].range);
  // Group 1's 3D voices rest at the origin facing +x.
  auto* front = dynamic_cast<Sample3D*>(GetSoundSample(SoundId("SHELL_TANK_ENGINE")));
  ASSERT_NE(front, nullptr);
  EXPECT_FLOAT_EQ(front->VoiceParams(0)->coneOrientation.x, 1.0f);
  // The same call now takes effect, as the groups have brought in 3D samples. The 512 turns the
  // front to +x, and the second vector is not passed on: its y of 2 leaves the velocity at 0.
  gSoundMan->SetListener({5, 6, 7}, {1, 2, 3}, 512);
  snd::ListenerParams applied;
  gSoundMan->m_listener->GetAllParameters(&applied);
  EXPECT_FLOAT_EQ(applied.position.z, 7.0f);
  EXPECT_NEAR(applied.front.x, 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(applied.top.y, -1.0f);
  EXPECT_FLOAT_EQ(applied.rolloffFactor, 0.0f);
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.velocity.y, 0.0f);
  // A source object places the voice; the frequency factor is not used.
  PlaySoundAt(engine, Vector3{100, 0, 0}, 2.0f, kSoundLoop, 0, nullptr);
  // The voice number indexes the sample's voices and buffers below, so a negative one has to end
  // the test here.
  const int voice = GetLastSoundVoice();
  ASSERT_GE(voice, 0);
  EXPECT_FLOAT_EQ(s->VoiceParams(voice)->position.x, 100.0f);
  uint32_t frequency = 0;
  s->VoiceBuffer(voice)->GetFrequency(&frequency);
  // A factor of 2 would have doubled the rate; the buffer still plays at the recorded one.
  EXPECT_EQ(frequency, s->m_recordedRate);
  s->SetVoicePosition(voice, 9, 9, 9);
  snd::Buffer3DParams live;
  s->m_buffers3d[voice]->GetAllParameters(&live);
  EXPECT_FLOAT_EQ(live.position.x, 100.0f);  // stored only
  // Moving a voice takes two calls: SetVoicePosition changes the stored values, and this one sends
  // them to the live buffer, whose x goes from 100 to 9.
  s->CommitVoicePosition(voice);
  s->m_buffers3d[voice]->GetAllParameters(&live);
  EXPECT_FLOAT_EQ(live.position.x, 9.0f);
  UnloadSoundGroup(2);
  UnloadSoundGroup(1);
  EXPECT_EQ(gSoundMan->m_num3DSamples, 0);
}

TEST_F(SoundDevice, TheEnvironmentFollowsTheView) {
  UseConfig(Full3DConfig());
  profile_.sound3D = 1;
  profile_.environmentEffect = 1;
  profile_.soundNotProbed = 0;
  // Orbit view selects no preset, so the property set starts from 0 and the first step below
  // begins from a known state.
  camera_.m_mode = kCameraOrbit;  // the start chooses nothing
  CreateSoundManager();
  SoundPropertySet* set = gSoundMan->m_propertySet;
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->m_preset, 0u);
  // The order matters, since each step starts from what the one before left. The first chase step
  // outside the front end sets preset 15 and fills the profile's chase values. After the cinematic
  // view those values are applied directly, so the volume returns to 0.25 while m_preset stays at
  // 24.
  struct Step {
    const char* what;
    int16_t mode;
    bool frontEnd;
    uint32_t preset;
    float volume;
  } steps[] = {
      {"front end", kCameraChase, true, 7, 0.403f},
      {"chase view preset", kCameraChase, false, 15, 0.25f},
      {"cinematic", kCameraCinematic, false, 24, 0.875f},
      {"chase again: its stored triple", kCameraChase, false, 24, 0.25f},
      {"unit view", kCameraUnitView, false, 15, 0.25f},
      {"cockpit preset", kCameraCockpit, false, 21, 0.208f},
      {"orbit changes nothing", kCameraOrbit, false, 21, 0.208f},
  };
  // Its address only makes the screen manager pointer non-null; code reached from BeginLevel may
  // compare that pointer with null but must not read through it.
  int marker = 0;
  for (const Step& s : steps) {
    camera_.m_mode = s.mode;
    gShellScreenManager = s.frontEnd ? reinterpret_cast<ShellScreenManager*>(&marker) : nullptr;
    gSoundMan->BeginLevel();
    EXPECT_EQ(set->m_preset, s.preset) << s.what;
    EXPECT_FLOAT_EQ(set->m_current.volume, s.volume) << s.what;
  }
  // The global must not keep the address of a local variable once this test returns.
  gShellScreenManager = nullptr;
  EXPECT_FLOAT_EQ(profile_.chaseEnvironment[1], 1.752f);
  EXPECT_FLOAT_EQ(profile_.cockpitEnvironment[2], 1.5f);
  // The stored value reached the property set.
  float values[4] = {};
  uint32_t got = 0;
  ASSERT_EQ(set->m_propertySet->Get(snd::kEaxListenerProperties, 0, nullptr, 0, values, sizeof values, &got), snd::DS_OK);
  // The volume is the second value of the block. It is still the cockpit's 0.208 because the orbit
  // step after it changed nothing.
  EXPECT_FLOAT_EQ(values[1], 0.208f);
  // Preset 27 counts as a success but ends as preset 0, unlike a refusal by the device, which
  // returns 0 and leaves the preset alone.
  EXPECT_EQ(set->SetPreset(27), 1);
  EXPECT_EQ(set->m_preset, 0u);
  EXPECT_EQ(set->m_voiceManagerMode, 1u);
  EXPECT_EQ(set->m_support, kPropertyListener | kPropertyBuffer | kPropertyVoiceManager);
}

TEST_F(SoundDevice, ARefusedPresetKeepsTheCurrentOne) {
  UseConfig(Full3DConfig());
  profile_.sound3D = 1;
  profile_.environmentEffect = 1;
  profile_.soundNotProbed = 0;
  // The cinematic view makes the start choose preset 24, a value other than 0, so a reset to 0
  // could not pass for a preset that was kept.
  camera_.m_mode = kCameraCinematic;
  CreateSoundManager();
  SoundPropertySet* set = gSoundMan->m_propertySet;
  ASSERT_EQ(set->m_preset, 24u);
  snd::DeviceConfig refusing = Full3DConfig();
  refusing.failPropertySet = true;
  // The new configuration is installed while the manager is alive, so the start succeeds and only
  // the later property writes are refused.
  UseConfig(refusing);
  EXPECT_EQ(set->SetPreset(3), 0);
  EXPECT_EQ(set->m_preset, 24u);
}

}  // namespace
