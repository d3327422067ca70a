// The sound manager on the null device: the device levels, groups, play, stop and loop,
// distance and pan, and the environment chosen by the view.

#include <gtest/gtest.h>

#include <string>

#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "app/sound/sound_stream.h"
#include "net/session.h"
#include "platform/os/debug.h"
#include "shell/screen_manager.h"
#include "world/unit_attrib.h"
#include "sound_fixture.h"

namespace {

using SoundMan2D = SoundFixture;

// Samples exist only while their group is loaded. The click sample is null before
// LoadSoundGroup(0), and unloading group 2 takes the engine sample away while the click of group 0
// stays.
TEST_F(SoundMan2D, GroupsMakeAndDeleteTheirSamples) {
  CreateSoundManager();
  ASSERT_NE(gSoundMan, nullptr);
  ASSERT_TRUE(gSoundMan->m_soundReady);
  const int click = SoundId("MENU_CLICK");
  const int engine = SoundId("TANK_ENGINE");
  const int message = SoundId("MSG_BRIEFING");
  ASSERT_GE(click, 0);
  ASSERT_GE(engine, 0);
  ASSERT_GE(message, 0);
  EXPECT_EQ(GetSoundSample(click), nullptr);
  LoadSoundGroup(0);
  LoadSoundGroup(2);
  LoadSoundGroup(3);
  EXPECT_TRUE(gSoundMan->IsGroupLoaded(0));
  ASSERT_NE(GetSoundSample(click), nullptr);
  EXPECT_EQ(GetSoundSample(click)->VoiceCount(), gSoundTable[click].voices);
  // Without a 3D listener every 3D row is a plain sample.
  ASSERT_NE(GetSoundSample(engine), nullptr);
  EXPECT_FALSE(GetSoundSample(engine)->Is3D());
  EXPECT_NE(dynamic_cast<StreamedSample*>(GetSoundSample(message)), nullptr);
  EXPECT_GT(gSoundMan->SoundLength(click), 0.0f);
  UnloadSoundGroup(2);
  EXPECT_EQ(GetSoundSample(engine), nullptr);
  EXPECT_NE(GetSoundSample(click), nullptr);
  // A sound of an unloaded group does nothing.
  PlaySoundAt(engine, Vector3{}, 1.0f, 0, 0, nullptr);
  EXPECT_EQ(GetLastSoundVoice(), -1);
}

// The attribute files name their sounds; the names resolve through the table only while a
// manager holds it.
TEST_F(SoundMan2D, AttributeSoundNamesResolveThroughTheTableWhileTheManagerExists) {
  EXPECT_EQ(SoundNameToIndex("MENU_CLICK"), -1);
  CreateSoundManager();
  EXPECT_EQ(SoundNameToIndex("MENU_CLICK"), SoundId("MENU_CLICK"));
  // The lookup ignores case, whereas the fixture's SoundId compares exactly. SILENCE answers -1
  // just like a name that is not in the table.
  EXPECT_EQ(SoundNameToIndex("menu_click"), SoundId("MENU_CLICK"));
  EXPECT_EQ(SoundNameToIndex("NO_SUCH_SOUND"), -1);
  EXPECT_EQ(SoundNameToIndex("SILENCE"), -1);
  DestroySoundManager();
  EXPECT_EQ(SoundNameToIndex("MENU_CLICK"), -1);
}

TEST_F(SoundMan2D, PlayStopAndLoop) {
  CreateSoundManager();
  LoadSoundGroup(0);
  const int beep = SoundId("HUD_BEEP");  // two voices, a quarter second
  SoundSample* s = GetSoundSample(beep);
  ASSERT_NE(s, nullptr);
  PlaySoundAt(beep, Vector3{}, 1.0f, 0, 0, nullptr);
  EXPECT_EQ(GetLastSoundVoice(), 0);
  PlaySoundAt(beep, Vector3{}, 1.0f, kSoundLoop, 0, nullptr);
  EXPECT_EQ(GetLastSoundVoice(), 1);
  PlaySoundAt(beep, Vector3{}, 1.0f, 0, 0, nullptr);
  EXPECT_EQ(GetLastSoundVoice(), -1);  // no free voice
  // The refused third request is counted as well, so playCount is about requests and not about
  // voices started.
  EXPECT_EQ(gSoundTable[beep].playCount, 3);
  // The virtual clock has not moved since the first play, so nearly the whole quarter second is
  // left; the 400 ms step then passes its end.
  EXPECT_GT(gSoundMan->PlayingTimeLeft(beep, 0), 0.2f);
  os::AdvanceVirtualClock(400);
  EXPECT_FALSE(gSoundMan->IsSoundStillPlaying(beep, 0));  // played to its end
  EXPECT_TRUE(gSoundMan->IsSoundStillPlaying(beep, 1));   // loops
  StopSoundVoice(beep, 1);
  EXPECT_FALSE(gSoundMan->IsSoundStillPlaying(beep, 1));
  std::string log;
  // The capture points at the local string, so it is taken off again before the test returns. With
  // two voices the valid numbers are 0 and 1; 2 and -1 each produce a debug line.
  os::SetDebugCapture(&log);
  StopSoundVoice(beep, 2);
  gSoundMan->IsSoundStillPlaying(beep, -1);
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("SoundMan::StopSound() " + std::to_string(beep) + ", 2"), std::string::npos);
  EXPECT_NE(log.find("SoundMan::IsSoundStillPlaying() " + std::to_string(beep) + ",-1"), std::string::npos);
}

TEST_F(SoundMan2D, VolumeFollowsTheDistanceFactorUnlessForced) {
  CreateSoundManager();
  LoadSoundGroup(2);
  const int hit = SoundId("CANNON_HIT");  // range 30000, four voices
  SoundSample* s = GetSoundSample(hit);
  ASSERT_NE(s, nullptr);
  const float range = gSoundTable[hit].range;
  struct Case {
    float distance;
    uint32_t flags;
    int force;
    bool plays;
    int32_t volume;
  } cases[] = {
      {0.5f, kSoundAttenuate, 0, true, VolumeToAttenuation(0.75f)},
      {0.8f, kSoundAttenuate, 0, false, 0},      // 0.36 is below one half: silent
      {0.8f, kSoundAttenuate, 1, true, -10000},  // forced at silence
      {0.8f, 0, 0, true, 0},                     // no attenuation asked for
  };
  // The factor is 1 - (distance / range)^2: half the range gives 1 - 0.25 = 0.75, which plays, and
  // 0.8 of it gives 1 - 0.64 = 0.36, which needs force to get a voice.
  for (const Case& c : cases) {
    // Frees the voices of the case before, so a refusal comes from the distance and not from a
    // lack of voices.
    s->StopAll();
    PlaySoundAt(hit, Vector3{c.distance * range, 0.0f, 0.0f}, 1.0f, c.flags, c.force, nullptr);
    const int voice = GetLastSoundVoice();
    EXPECT_EQ(voice >= 0, c.plays) << c.distance << " " << c.force;
    if (voice < 0) continue;
    // Starts at 1, which no case expects, so a GetVolume that writes nothing cannot pass as full
    // volume.
    int32_t volume = 1;
    static_cast<StaticSample*>(s)->VoiceBuffer(voice)->GetVolume(&volume);
    EXPECT_EQ(volume, c.volume) << c.distance << " " << c.force;
  }
  // The second argument is a squared distance: 0.25 * range^2 stands for half the range.
  EXPECT_FLOAT_EQ(gSoundMan->DistanceFactor(hit, 0.25f * range * range), 0.75f);
}

TEST_F(SoundMan2D, PansFromTheListenerAndFromAPanPosition) {
  struct Case {
    int16_t yaw;
    Vector3 at;
    int32_t pan;
  } cases[] = {
      {0, {1000, 0, 0}, -10000},  // yaw 0 looks along +z: +x is on the camera's left
      {0, {-1000, 0, 0}, 10000},
      {0, {0, 0, 1000}, 0},
      {512, {0, 0, 1000}, 10000},
      {0, {0, 0, 0}, 0},  // no direction at all
  };
  // No sound manager exists yet; the camera that the fixture installed is enough for these calls.
  // The fourth case shows that 512 is a quarter turn: +z, dead ahead at yaw 0, is then fully to
  // the right.
  for (const Case& c : cases) {
    camera_.m_yaw = c.yaw;
    EXPECT_EQ(PanFromListener(c.at), c.pan) << c.yaw << " " << c.at.x << " " << c.at.z;
  }
  camera_.m_position = {10, 500, 20};
  // 3 along x and 4 along z give 9 + 16 = 25, while the difference of 500 in y is left out.
  EXPECT_FLOAT_EQ(ListenerDistanceSq({13, 0, 24}), 25.0f);  // height does not count
  struct Volume {
    float v;
    int32_t att;
  } volumes[] = {{1.0f, 0}, {0.5f, -5000}, {0.0f, -10000}, {0.25f, -7500}};
  // The expected values lie on a straight line, (v - 1) * 10000, so 0.25 gives -7500.
  for (const Volume& v : volumes) EXPECT_EQ(VolumeToAttenuation(v.v), v.att);

  CreateSoundManager();
  LoadSoundGroup(0);
  const int beep = SoundId("HUD_BEEP");
  const float quarter = 0.25f;
  PlaySoundPanned(beep, &quarter, 0);
  const int voice = GetLastSoundVoice();
  ASSERT_GE(voice, 0);
  int32_t pan = 0;
  static_cast<StaticSample*>(GetSoundSample(beep))->VoiceBuffer(voice)->GetPan(&pan);
  // A pan position of 0.25 comes out halfway to full left on the same -10000 to 10000 scale that
  // PanFromListener uses.
  EXPECT_EQ(pan, -5000);
}

TEST_F(SoundMan2D, AStreamedMessageHoldsBackOneShotsButNotLoops) {
  CreateSoundManager();
  LoadSoundGroup(0);
  LoadSoundGroup(3);
  const int message = SoundId("MSG_BRIEFING");
  const int beep = SoundId("HUD_BEEP");
  PlaySoundAt(message, Vector3{}, 1.0f, 0, 0, nullptr);
  ASSERT_EQ(GetLastSoundVoice(), 0);
  EXPECT_TRUE(AnySoundStreamPlaying());
  PlaySoundAt(beep, Vector3{}, 1.0f, 0, 0, nullptr);
  EXPECT_EQ(GetLastSoundVoice(), -1);
  PlaySoundAt(beep, Vector3{}, 1.0f, kSoundLoop, 0, nullptr);
  // The refused one-shot used up no voice, so the loop gets voice 0.
  EXPECT_EQ(GetLastSoundVoice(), 0);
  gSoundMan->StopAll();
  EXPECT_FALSE(AnySoundStreamPlaying());
}

TEST_F(SoundMan2D, ReplayingTheLastMessage) {
  CreateSoundManager();
  LoadSoundGroup(0);
  const int beep = SoundId("HUD_BEEP");
  gSoundMan->ReplayLastMessage();
  EXPECT_EQ(gSoundMan->m_lastVoice, -1);
  gSoundMan->m_lastMessageSound = static_cast<int16_t>(beep);
  gSoundMan->ReplayLastMessage();
  EXPECT_EQ(gSoundMan->m_lastVoice, 0);
  // -1 serves as a marker here: had the replay started a voice, m_lastVoice would have changed.
  gSoundMan->m_lastVoice = -1;
  gSoundMan->ReplayLastMessage();  // voice 0 still plays
  EXPECT_EQ(gSoundMan->m_lastVoice, -1);
  // Outlasts the quarter-second beep, so a voice still playing is no longer a reason to refuse and
  // the network flag alone is tested.
  os::AdvanceVirtualClock(500);
  gNetworkGame = 1;  // never in a network game
  gSoundMan->ReplayLastMessage();
  gNetworkGame = 0;
  EXPECT_EQ(gSoundMan->m_lastVoice, -1);
  gSoundMan->ReplayLastMessage();
  EXPECT_EQ(gSoundMan->m_lastVoice, 0);
}

}  // namespace
