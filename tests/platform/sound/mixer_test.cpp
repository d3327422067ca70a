// The software mixer on the null device, driven by the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/os/clock.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"
#include "platform/sound/mixer_gain.h"

namespace {

using namespace snd;

// Fixture that runs the mixer without a sound card: the null output is chosen before the device is
// created, and time moves only when a test advances the virtual clock. A test makes buffers
// through MakeBuffer, then either advances the clock and reads cursors and status back, or pulls
// frames straight out with MixForTest. The clock, the device configuration and the output capture
// are shared by the whole process, so TearDown puts them back for the next test.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseVirtualClock(true);
    DeviceConfig config = DefaultDeviceConfig();
    config.output = OutputKind::kNull;
    SetDeviceConfig(config);
    ASSERT_EQ(DirectSoundCreate(nullptr, &device_, nullptr), DS_OK);
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
  }
  void TearDown() override {
    // The capture points at a vector local to a test body, so it is detached before the device is
    // released.
    SetOutputCapture(nullptr);
    // gtest runs TearDown even when an ASSERT in SetUp has failed, so device_ can still be null
    // here.
    if (device_) device_->Release();
    SetDeviceConfig(DefaultDeviceConfig());
    os::UseVirtualClock(false);
  }

  // A mono 16-bit buffer of `frames` frames at `rate`, filled with a constant.
  Buffer* MakeBuffer(uint32_t frames, uint32_t rate, int16_t value, uint32_t flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY) {
    // A mono 16-bit frame is 2 bytes, so the byte rate is twice the frame rate: 22050 Hz gives
    // 44100 bytes a second.
    format_ = WaveFormat{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    BufferDesc desc;
    desc.flags = flags;
    desc.bufferBytes = frames * 2;
    desc.format = &format_;
    Buffer* b = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    // ASSERT macros need a function returning void, so a failed creation is recorded by the EXPECT
    // above and passed on as null.
    if (!b) return nullptr;
    void* p1;
    void* p2;
    uint32_t n1, n2;
    EXPECT_EQ(b->Lock(0, frames * 2, &p1, &n1, &p2, &n2, 0), DS_OK);
    // Lock counts bytes, hence n1 / 2 samples. A lock of the whole buffer from offset 0 does not
    // wrap, so the first region alone is filled.
    for (uint32_t i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = value;
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }

  // The result is a byte offset into the buffer, not a frame index; callers multiply frames by 2
  // to compare with it.
  uint32_t PlayCursor(Buffer* b) {
    uint32_t play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }

  // The result of GetStatus is not checked; status starts at 0, so a call that leaves it untouched
  // reads as not playing.
  bool Playing(Buffer* b) {
    uint32_t status = 0;
    b->GetStatus(&status);
    return status & DSBSTATUS_PLAYING;
  }

  Device* device_ = nullptr;
  // Each MakeBuffer call overwrites this, and the description passed to CreateSoundBuffer points
  // at it.
  WaveFormat format_;
};

TEST_F(MixerTest, CursorsFollowTheClockAtTheBuffersRate) {
  struct Case {
    // bytes is the expected play cursor. At 44100 Hz, 100 ms is 4410 frames, or 8820 bytes,
    // whatever rate the format names.
    uint32_t rate, frequency, ms, bytes;
  } cases[] = {
      {22050, 0, 100, 2205 * 2},      // frequency 0 = the format's rate
      {22050, 44100, 100, 4410 * 2},  // twice as fast
      {11025, 0, 1000, 11025 * 2},
  };
  for (const Case& c : cases) {
    // Four seconds of data at the format's rate keeps every case clear of the end, where a
    // one-shot would stop and its cursor return to 0.
    Buffer* b = MakeBuffer(c.rate * 4, c.rate, 100);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    os::AdvanceVirtualClock(c.ms);
    const uint32_t play = PlayCursor(b);
    // The tolerance of 4 bytes is two mono 16-bit frames.
    EXPECT_NEAR(static_cast<double>(play), c.bytes, 4.0) << c.rate << " " << c.frequency;
    b->Release();
  }
}

TEST_F(MixerTest, OneShotStopsAtItsEndAndStartsAgainFromTheTopWhileALoopWraps) {
  Buffer* once = MakeBuffer(4410, 44100, 100);  // 100 ms
  Buffer* loop = MakeBuffer(4410, 44100, 100);
  once->Play(0, 0, 0);
  loop->Play(0, 0, DSBPLAY_LOOPING);
  // At 150 ms both 100 ms buffers have passed their end: the one-shot has stopped at 0, while the
  // loop has played 6615 frames and stands at 6615 - 4410 = 2205.
  os::AdvanceVirtualClock(150);
  EXPECT_FALSE(Playing(once));
  EXPECT_EQ(PlayCursor(once), 0u);
  EXPECT_TRUE(Playing(loop));
  EXPECT_NEAR(static_cast<double>(PlayCursor(loop)), 2205 * 2, 4.0);
  uint32_t status = 0;
  loop->GetStatus(&status);
  EXPECT_TRUE(status & DSBSTATUS_LOOPING);
  loop->Stop();
  // Stop keeps the cursor where it was instead of rewinding it, and later clock time must not move
  // it.
  const uint32_t stoppedAt = PlayCursor(loop);
  os::AdvanceVirtualClock(50);
  EXPECT_EQ(PlayCursor(loop), stoppedAt);
  once->Release();
  loop->Release();
}

TEST_F(MixerTest, VolumeAndPanBecomeChannelGains) {
  // Volume and pan are in hundredths of a decibel, so a gain is 10^(value / 2000): -600 gives
  // 10^-0.3, about 0.501. Pan lowers one side and leaves the other at full gain: +4000 takes the
  // left channel to 10^-2 = 0.01.
  struct Case {
    int32_t volume, pan;
    float left, right;
  } cases[] = {
      {0, 0, 1.0f, 1.0f},
      {-2000, 0, 0.1f, 0.1f},  // 10^(-2000/2000)
      {-600, 0, 0.501187f, 0.501187f},
      {-10000, 0, 0.0f, 0.0f},  // silence
      {0, -2000, 1.0f, 0.1f},   // left: the right channel is attenuated
      {0, 4000, 0.01f, 1.0f},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> mixed(2 * 64);
    Buffer* b = MakeBuffer(1000, 44100, 10000);
    b->SetVolume(c.volume);
    b->SetPan(c.pan);
    b->Play(0, 0, DSBPLAY_LOOPING);
    MixForTest(mixed.data(), 64);
    // The output is interleaved stereo, so indices 20 and 21 are the left and right samples of
    // frame 10.
    EXPECT_NEAR(mixed[20], 10000 * c.left, 2.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(mixed[21], 10000 * c.right, 2.0) << c.volume << " " << c.pan;
    // Released inside the loop so that the next case hears one buffer alone.
    b->Release();
  }
}

TEST_F(MixerTest, ControlsOutsideTheirRangeOrNotAskedForAreRefused) {
  Buffer* b = MakeBuffer(100, 22050, 0);
  // Each value lies just outside its range: volume runs from -10000 to 0 and pan ends at 10000. A
  // frequency of 99 is refused although 0 is accepted as a request for the format's rate.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  // 100 frames are 200 bytes, so offset 200 is one past the last valid position.
  EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
  Buffer* plain = MakeBuffer(100, 22050, 0, DSBCAPS_STATIC);
  // These values are within range; the refusal comes from the control flags missing when the
  // buffer was created.
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  b->Release();
  plain->Release();
}

TEST_F(MixerTest, DuplicatesShareTheDataAndPlayOnTheirOwn) {
  Buffer* original = MakeBuffer(4410, 44100, 1000);
  Buffer* copy = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(original, &copy), DS_OK);
  // Writing through the original is heard through the copy.
  void* p1;
  void* p2;
  uint32_t n1, n2;
  // The buffer was filled with 1000 before it was duplicated, so hearing 3000 from the copy proves
  // shared data rather than a snapshot.
  ASSERT_EQ(original->Lock(0, 8820, &p1, &n1, &p2, &n2, 0), DS_OK);
  for (uint32_t i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 3000;
  original->Unlock(p1, n1, p2, n2);
  copy->Play(0, 0, 0);
  std::vector<int16_t> mixed(2 * 16);
  MixForTest(mixed.data(), 16);
  EXPECT_EQ(mixed[8], 3000);
  // Only the sample data is shared; playing state belongs to each buffer.
  EXPECT_FALSE(Playing(original));
  EXPECT_TRUE(Playing(copy));
  // The original may go first: the copy keeps the data.
  original->Release();
  MixForTest(mixed.data(), 16);
  EXPECT_EQ(mixed[8], 3000);
  copy->Release();
}

TEST_F(MixerTest, LocksWrapIntoTwoRegionsAndAreWrittenAtUnlock) {
  Buffer* b = MakeBuffer(1000, 22050, 0);
  void* p1;
  void* p2;
  uint32_t n1, n2;
  // The buffer holds 2000 bytes. A lock of 400 from 1800 gives 200 bytes up to the end and 200
  // more from the start.
  ASSERT_EQ(b->Lock(1800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 200u);
  void* q1;
  void* q2;
  uint32_t m1, m2;
  EXPECT_EQ(b->Lock(0, 2, &q1, &m1, &q2, &m2, 0), DSERR_INVALIDCALL);  // one lock at a time
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Lock(0, 2000, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  // Read back from offset 0, the wrapped part (0x22) comes first in bytes 0 to 199, the untouched
  // middle is still 0, and the first region (0x11) begins at 1800.
  const auto* bytes = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(bytes[0], 0x22);
  EXPECT_EQ(bytes[199], 0x22);
  EXPECT_EQ(bytes[200], 0x00);
  EXPECT_EQ(bytes[1800], 0x11);
  b->Unlock(p1, n1, p2, n2);
  EXPECT_EQ(b->Lock(2000, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // A lost buffer refuses locks until Restore. The refused locks need no Unlock, as the successful
  // one below shows.
  b->MarkLost();
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  b->Restore();
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2, 0), DS_OK);
  b->Unlock(p1, n1, p2, n2);
  b->Release();
}

TEST_F(MixerTest, SoftwareThreeDPansFromTheListenersFrame) {
  struct Case {
    Vec3 source;
    float rolloff;
    bool louderLeft, louderRight;
  } cases[] = {
      {{100, 0, 0}, 0.0f, false, true},  // right of a listener facing +z with +y up
      {{-100, 0, 0}, 0.0f, true, false},
      {{0, 0, 100}, 0.0f, false, false},  // straight ahead
  };
  // With a roll-off of 0 distance does not reduce the gain, so it stays 1 at 100 units and only
  // the sign of pan varies: negative is louder on the left, positive on the right, and 0 is
  // straight ahead.
  for (const Case& c : cases) {
    Buffer3DParams src;
    src.position = c.source;
    ListenerParams listener;
    listener.rolloffFactor = c.rolloff;
    float gain = 0;
    int32_t pan = 0;
    Placement3D(src, listener, &gain, &pan, false);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_EQ(pan < 0, c.louderLeft);
    EXPECT_EQ(pan > 0, c.louderRight);
  }
  // Distance: min / d with roll-off 1, silence beyond the maximum when muted there.
  Buffer3DParams far;
  // At 400 with a minimum of 100 the gain is 100 / 400 = 0.25. Moving to 2000 passes the maximum
  // of 1000, and the final argument, true, asks for silence there.
  far.position = {0, 0, 400};
  far.minDistance = 100;
  far.maxDistance = 1000;
  ListenerParams listener;
  float gain = 0;
  int32_t pan = 0;
  Placement3D(far, listener, &gain, &pan, true);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  far.position = {0, 0, 2000};
  Placement3D(far, listener, &gain, &pan, true);
  EXPECT_FLOAT_EQ(gain, 0.0f);
}

TEST_F(MixerTest, ThreeDBuffersAndTheListenerTakeImmediateAndDeferredSettings) {
  Buffer* b = MakeBuffer(100, 22050, 0, DSBCAPS_STATIC | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
  Buffer3D* b3 = nullptr;
  ASSERT_EQ(b->Get3DBuffer(&b3), DS_OK);
  b3->SetPosition(1, 2, 3, DS3D_IMMEDIATE);
  // A deferred setting stays out of GetAllParameters until the listener commits it, so x reads 1
  // first and 7 after the commit.
  b3->SetPosition(7, 8, 9, DS3D_DEFERRED);
  Buffer3DParams params;
  b3->GetAllParameters(&params);
  EXPECT_FLOAT_EQ(params.position.x, 1.0f);
  BufferDesc primaryDesc;
  // The listener is obtained from a primary buffer created with 3D control.
  primaryDesc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
  Buffer* primary = nullptr;
  ASSERT_EQ(device_->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
  Listener* listener = nullptr;
  ASSERT_EQ(primary->GetListener(&listener), DS_OK);
  listener->CommitDeferredSettings();
  b3->GetAllParameters(&params);
  EXPECT_FLOAT_EQ(params.position.x, 7.0f);
  EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);  // 3D buffers pan by their place
  // The interfaces keep the buffer alive until they are released.
  b->Release();
  EXPECT_EQ(b3->SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE), DS_OK);
  b3->Release();
  listener->Release();
  primary->Release();
}

TEST_F(MixerTest, PropertySetsStoreWhatTheConfigurationSupports) {
  DeviceConfig config = GetDeviceConfig();
  config.propertySets = true;
  config.eaxListenerSupport = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
  config.voiceManagerSupport = KSPROPERTY_SUPPORT_GET;
  // The device from SetUp already exists, so these settings have to reach buffers made on it
  // afterwards.
  SetDeviceConfig(config);
  Buffer* b = MakeBuffer(16, 22050, 0, DSBCAPS_STATIC | DSBCAPS_CTRL3D);
  PropertySet* set = nullptr;
  ASSERT_EQ(b->GetPropertySet(&set), DS_OK);
  uint32_t support = 0;
  // Support is decided per property set: the buffer set was given none, the listener set can be
  // read and written, and the voice manager set can only be read, so Set on it fails.
  EXPECT_EQ(set->QuerySupport(kEaxBufferProperties, 1, &support), DSERR_UNSUPPORTED);
  const float values[4] = {3.0f, 0.5f, 1.5f, 0.25f};
  EXPECT_EQ(set->Set(kEaxListenerProperties, 0, nullptr, 0, values, sizeof values), DS_OK);
  const uint32_t mode = 1;
  EXPECT_EQ(set->Set(kVoiceManagerProperties, 0, nullptr, 0, &mode, sizeof mode), DSERR_UNSUPPORTED);
  float back[4] = {};
  uint32_t got = 0;
  ASSERT_EQ(set->Get(kEaxListenerProperties, 0, nullptr, 0, back, sizeof back, &got), DS_OK);
  EXPECT_EQ(got, sizeof back);
  EXPECT_FLOAT_EQ(back[2], 1.5f);
  set->Release();
  b->Release();
}

TEST_F(MixerTest, TheConfigurationDecidesWhatTheDeviceOffers) {
  DeviceConfig config = DefaultDeviceConfig();
  config.output = OutputKind::kNull;
  // One switch makes both ways of creating a device fail, each with its own error code, and the
  // output pointer stays null.
  config.failCreate = true;
  SetDeviceConfig(config);
  Device* d = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, &d, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(CreateProviderDevice(&d), CLASS_E_NOTREGISTERED);
  config.failCreate = false;
  config.refuseCooperativeLevel = true;
  config.caps.maxHw3DAllBuffers = 8;
  SetDeviceConfig(config);
  ASSERT_EQ(DirectSoundCreate(nullptr, &d, nullptr), DS_OK);
  EXPECT_EQ(d->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DSERR_ALLOCATED);
  DeviceCaps caps;
  ASSERT_EQ(d->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.maxHw3DAllBuffers, 8u);
  // Without a cooperative level no buffer can be made.
  BufferDesc desc;
  desc.flags = DSBCAPS_PRIMARYBUFFER;
  Buffer* b = nullptr;
  // The refused cooperative level above leaves this device without one, which is why creation
  // fails here.
  EXPECT_EQ(d->CreateSoundBuffer(&desc, &b, nullptr), DSERR_PRIOLEVELNEEDED);
  d->Release();
}

TEST_F(MixerTest, TheMusicBusPlaysItsSourceAtItsGainUntilItEnds) {
  // A source of 100 stereo frames. Pull returns the number of frames it wrote, and a count below
  // the request means the music has run out.
  struct Tone : MusicSource {
    size_t left = 100;
    size_t Pull(int16_t* stereo, size_t frames) override {
      const size_t n = frames < left ? frames : left;
      for (size_t i = 0; i < n * 2; ++i) stereo[i] = 8000;
      left -= n;
      return n;
    }
  } tone;
  SetMusicGain(0.5f);
  SetMusicSource(&tone);
  std::vector<int16_t> mixed(2 * 64);
  MixForTest(mixed.data(), 64);
  EXPECT_EQ(mixed[10], 4000);
  EXPECT_FALSE(TakeMusicEnded());
  // The first mix took 64 of the 100 frames, so this one gets 36 and the remainder is silence;
  // frame 63 is therefore 0.
  MixForTest(mixed.data(), 64);
  EXPECT_EQ(mixed[2 * 63], 0);
  EXPECT_TRUE(TakeMusicEnded());
  // Taking the ended flag clears it, so each ending is reported once.
  EXPECT_FALSE(TakeMusicEnded());
  // TearDown does not restore the music gain, so the test does it.
  SetMusicGain(1.0f);
}

TEST_F(MixerTest, TheNullDeviceMixesIntoTheCapture) {
  std::vector<int16_t> capture;
  SetOutputCapture(&capture);
  Buffer* b = MakeBuffer(2205, 22050, 5000);  // 100 ms
  b->Play(0, 0, 0);
  os::AdvanceVirtualClock(200);
  // Service has to run while the capture is still attached for the mixed sound to land in the
  // vector.
  Service();
  SetOutputCapture(nullptr);
  // The size counts samples, two to a frame, and index 2 * 1000 is the left sample of frame 1000.
  ASSERT_GE(capture.size(), 2u * 4410);
  EXPECT_EQ(capture[2 * 1000], 5000);
  b->Release();
}

}  // namespace
