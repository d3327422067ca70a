// The looping sounds of projectiles and of the player's tank on the demo data's sound manager
// (the null device): a flight loop follows its projectile's distance from the listener, and
// neither loop is touched while the sound is off.

#include <gtest/gtest.h>

#include "app/sound/sound_sample.h"
#include "render/camera.h"
#include "tests/app/sound/level_sound_manager.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

constexpr float kCameraX = 20000.0f, kCameraZ = 20000.0f;

class WeaponsLoopSound : public WeaponsTest {
 protected:
  void SetUp() override {
    if (!sounds_.Start()) GTEST_SKIP() << "no sound manager of the game folder " << SARNHOLD_GAME_DIR;
    made_ = true;
    WeaponsTest::SetUp();
    camera_.m_position = render.camera = Vector3{kCameraX, 0.0f, kCameraZ};
    gCurrentCamera = &camera_;
    // A sound of range 30000 (a plain static one on a device without 3-D buffers).
    sound_ = SoundIdOfName("ROCKET_HIT");
    ASSERT_GE(sound_, 0);
    ASSERT_NE(GetSoundSample(sound_), nullptr);
    gGameTick = 1000;  // a tick of the loops' update (every fourth)
  }
  void TearDown() override {
    if (!made_) return;
    WeaponsTest::TearDown();
    gCurrentCamera = nullptr;
    sounds_.Stop();
  }
  // The attenuation (hundredths of dB) the voice of the sound plays at.
  int32_t Attenuation(int voice) const {
    auto* sample = static_cast<StaticSample*>(GetSoundSample(sound_));
    int32_t volume = 1;
    if (snd::Buffer* b = sample->VoiceBuffer(voice)) b->GetVolume(&volume);
    return volume;
  }
  // What the sound manager sets for the sound at the distance from the listener.
  int32_t AttenuationAt(float distance) const {
    return VolumeToAttenuation(gSoundMan->DistanceFactor(sound_, distance * distance) * gSoundMan->m_masterVolume);
  }

  LevelSoundManager sounds_;
  Camera camera_;
  bool made_ = false;
  int sound_ = -1;
};

// A bolt 12000 from the listener starts its loop; flown out to 20000 its loop is turned down to
// the distance factor there on the next fourth tick, and not between.
TEST_F(WeaponsLoopSound, AFlightLoopTakesTheDistanceFactorOfWhereTheProjectileIs) {
  WeaponAttrib* w = Weapon("LASER_GUN");
  auto* p = static_cast<ProjectileObject*>(ObBank::CreateObject(kTypeLaser));
  Placement at;
  at.position = Vector3{kCameraX + 12000.0f, 0.0f, kCameraZ};
  p->Spawn(Players().AllocLocalGUID(8), at, w, nullptr);
  Players().AddObject(8, p);
  p->m_flightSound = int16_t(sound_);
  p->m_flightVoice = -1;
  p->StartFlightSound();
  const int voice = p->m_flightVoice;
  ASSERT_GE(voice, 0);
  ASSERT_TRUE(gSoundMan->IsSoundStillPlaying(sound_, voice));
  const int32_t start = Attenuation(voice);
  p->m_placement.position.x = kCameraX + 20000.0f;
  ASSERT_NE(AttenuationAt(20000.0f), start);
  gGameTick = 1001;
  p->UpdateFlightSound();
  EXPECT_EQ(Attenuation(voice), start);
  gGameTick = 1004;
  p->UpdateFlightSound();
  EXPECT_EQ(Attenuation(voice), AttenuationAt(20000.0f));
  // With the sound off nothing changes.
  p->m_placement.position.x = kCameraX + 5000.0f;
  gSoundMan->m_soundReady = 0;
  gGameTick = 1008;
  p->UpdateFlightSound();
  gSoundMan->m_soundReady = 1;
  EXPECT_EQ(Attenuation(voice), AttenuationAt(20000.0f));
  p->StopFlightSound();
}

// The tank's engine loop keeps its voice while the sound is off and plays on with it when the
// sound is back, without a second voice.
TEST_F(WeaponsLoopSound, TheEngineLoopIsLeftAloneWhileTheSoundIsOff) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"}, kCameraX, kCameraZ + 3000.0f);
  tank->m_engineSounds[0] = sound_;
  tank->m_engineSounds[1] = -1;
  tank->StartEngineSounds();
  const int32_t voice = tank->m_engineVoices[0];
  ASSERT_GE(voice, 0);
  gSoundMan->m_soundReady = 0;
  tank->UpdateEngineSounds();
  gSoundMan->m_soundReady = 1;
  EXPECT_EQ(tank->m_engineVoices[0], voice);
  gGameTick = 1004;
  tank->UpdateEngineSounds();
  EXPECT_EQ(tank->m_engineVoices[0], voice);
  int playing = 0;
  for (int v = 0; v < GetSoundSample(sound_)->VoiceCount(); ++v) playing += gSoundMan->IsSoundStillPlaying(sound_, v);
  EXPECT_EQ(playing, 1);
  tank->StopEngineSounds();
}

}  // namespace
}  // namespace weapons_test
