// Streamed sound: the one-second circular buffer refilled each frame from the archive.

#include <gtest/gtest.h>

#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "app/sound/sound_stream.h"
#include "sound_fixture.h"

namespace {

using SoundStreams = SoundFixture;

constexpr const char* kMessage = "sound\\group03\\message.wav";  // 3 s, 8-bit mono 11025 Hz

TEST_F(SoundStreams, RefillsKeepUpWithThePlayCursor) {
  CreateSoundManager();
  SoundStream* s = CreateSoundStream(kMessage);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_bufferSize, 11025u);
  EXPECT_EQ(s->m_reader.m_dataSize, 3u * 11025);
  EXPECT_TRUE(s->m_idle);
  s->Start();
  EXPECT_TRUE(AnySoundStreamPlaying());
  // Frames of 250 ms each: every frame refills what was played.
  struct Step {
    uint32_t ms;
    uint32_t written, refill;
  } steps[] = {
      {0, 11025, 0},  // the first refill finds nothing played
      {250, 11025 + 2756, 2756},
      {250, 11025 + 5512, 5512},
      {0, 11025 + 5512, 5512},  // the same play position refills nothing
      {500, 11025 + 11025, 0},  // the cursor wraps to the start of the buffer
  };
  for (const Step& st : steps) {
    os::AdvanceVirtualClock(st.ms);
    UpdateSoundStreams();
    EXPECT_NEAR(static_cast<double>(s->m_bytesWritten), st.written, 2.0) << st.ms;
    EXPECT_NEAR(static_cast<double>(s->m_refillPosition), st.refill, 2.0) << st.ms;
  }
  s->Stop();
  EXPECT_TRUE(s->m_idle);
  EXPECT_EQ(s->m_bytesWritten, 0u);
  EXPECT_FALSE(AnySoundStreamPlaying());
  DestroySoundStream(s);
}

TEST_F(SoundStreams, AnEndedStreamGoesIdleAfterNineHundredMillisecondsAndLeavesTheList) {
  CreateSoundManager();
  SoundStream* s = CreateSoundStream(kMessage);
  ASSERT_NE(s, nullptr);
  s->Start();
  for (int frame = 0; frame < 14 && !s->m_ended; ++frame) {
    os::AdvanceVirtualClock(250);
    UpdateSoundStreams();
  }
  ASSERT_TRUE(s->m_ended);
  EXPECT_GT(s->m_bytesWritten, 3u * 11025);  // all the data, then silence
  const uint32_t endedAt = s->m_endTime;
  os::AdvanceVirtualClock(900);
  UpdateSoundStreams();
  EXPECT_FALSE(s->m_idle);  // not more than 900 ms yet
  EXPECT_EQ(os::GetTimeMs() - endedAt, 900u);
  os::AdvanceVirtualClock(1);
  UpdateSoundStreams();
  EXPECT_TRUE(s->m_idle);
  EXPECT_TRUE(AnySoundStreamPlaying());  // leaves the list in the next frame
  UpdateSoundStreams();
  EXPECT_FALSE(AnySoundStreamPlaying());
  EXPECT_EQ(s->m_bytesWritten, 0u);
  DestroySoundStream(s);
}

TEST_F(SoundStreams, ALoopingStreamWrapsToTheStartOfItsDataInsideARefill) {
  CreateSoundManager();
  SoundStream* s = CreateSoundStream(kMessage);
  ASSERT_NE(s, nullptr);
  s->m_loop = 1;
  s->Start();
  for (int frame = 0; frame < 40; ++frame) {
    os::AdvanceVirtualClock(250);
    UpdateSoundStreams();
  }
  EXPECT_FALSE(s->m_ended);
  EXPECT_FALSE(s->m_idle);
  EXPECT_GT(s->m_bytesWritten, 3u * 3 * 11025);  // around three times through the data
  s->Stop();
  DestroySoundStream(s);
}

TEST_F(SoundStreams, WavesThatCannotBeStreamed) {
  CreateSoundManager();
  // Absent, and a packed entry (the static sounds are packed when that is smaller).
  EXPECT_EQ(CreateSoundStream("sound\\group03\\nothing.wav"), nullptr);
  ClnFileEntry* packed = nullptr;
  for (int i = 0; i < kNumSounds && !packed; ++i) {
    ClnFileEntry* e = FindArchiveEntry(gSoundTable[i].path);
    if (e && e->packedSize != 0) packed = e;
  }
  if (packed) {
    for (int i = 0; i < kNumSounds; ++i) {
      if (FindArchiveEntry(gSoundTable[i].path) == packed) {
        EXPECT_EQ(CreateSoundStream(gSoundTable[i].path), nullptr);
        break;
      }
    }
  }
}

TEST_F(SoundStreams, AStreamedSampleReusesTheVoiceThatStreamedTheMost) {
  CreateSoundManager();
  StreamedSample sample;
  sample.Load(kMessage);
  sample.CreateVoices(2);
  EXPECT_NEAR(sample.Length(), 3.0f, 1e-4);
  EXPECT_EQ(sample.Play(0, 1.0f, 0, 0, 0), 0);
  UpdateSoundStreams();  // the stream's buffer starts playing at its first service
  os::AdvanceVirtualClock(250);
  UpdateSoundStreams();
  EXPECT_EQ(sample.Play(0, 1.0f, 0, 0, 0), 1);
  // Voice 0 has streamed more: the third request stops and reuses it.
  EXPECT_EQ(sample.Play(0, 1.0f, 0, 0, 0), 0);
  EXPECT_TRUE(sample.IsPlaying(0));
  EXPECT_NEAR(sample.TimeLeft(0), 3.0f, 0.01f);  // started again from the top
  sample.Seek(1, -1.0f);
  sample.Seek(1, 4.0f);
  EXPECT_EQ(sample.m_streams[1]->m_reader.m_current, sample.m_streams[1]->m_reader.m_dataStart + 11025u);
  sample.Seek(1, 1.5f);
  EXPECT_EQ(sample.m_streams[1]->m_reader.m_current,
            sample.m_streams[1]->m_reader.m_dataStart + static_cast<uint32_t>(1.5f / 3.0f * 3 * 11025));
  sample.StopAll();
}

}  // namespace
