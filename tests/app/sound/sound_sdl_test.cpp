// The game's sound start-up through SDL audio for real (the dummy driver under CTest): a
// sound, a streamed message and a CD track of the demo data play to their end, and the mixed
// output is not silent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/files/cln_archive.h"
#include "app/sound/cd_player.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_stream.h"
#include "platform/cdaudio/mci.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"

namespace {

// Needs the table in place, so CreateSoundManager must have run first; an unknown name gives -1.
int SoundId(const char* name) {
  for (int i = 0; i < kNumSounds; ++i)
    if (std::string(gSoundTable[i].name) == name) return i;
  return -1;
}

TEST(SoundSdl, ASoundAStreamAndACdTrackPlayToTheirEnd) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
  OpenClnArchives();
  BuildTrigTables();
  os::ResetMessageQueue();
  snd::DeviceConfig config = snd::DefaultDeviceConfig();
  config.output = snd::OutputKind::kSdl;
  // The output is chosen before the manager is created, and OutputIsSdl below confirms that SDL
  // was really taken.
  snd::SetDeviceConfig(config);

  CreateSoundManager();
  ASSERT_TRUE(gSoundMan->m_soundReady);
  ASSERT_TRUE(snd::OutputIsSdl());
  LoadSoundGroup(0);
  LoadSoundGroup(3);
  ASSERT_EQ(CreateCDPlayer(), 1);  // the kit's cdaudio folder: tracks 2 and 3
  std::vector<int16_t> capture;
  // The mixed output is gathered in a local vector, which is why the capture is switched off
  // during the clean-up, before the samples are read.
  snd::SetOutputCapture(&capture);

  const int beep = SoundId("HUD_BEEP");
  const int message = SoundId("MSG_BRIEFING");
  ASSERT_GE(beep, 0);
  ASSERT_GE(message, 0);
  PlaySoundAt(beep, Vector3{}, 1.0f, 0, 0, nullptr);
  ASSERT_EQ(GetLastSoundVoice(), 0);
  PlaySoundAt(message, Vector3{}, 1.0f, 0, 0, nullptr);
  ASSERT_EQ(GetLastSoundVoice(), 0);
  ASSERT_EQ(gCDPlayer->Play(0), 0u);

  bool beepDone = false, streamDone = false, trackDone = false;
  const uint32_t start = os::GetTimeMs();
  // Time really passes here, so the loop has a limit of 30 s. The unsigned difference stays right
  // even if the millisecond counter wraps.
  while (!(beepDone && streamDone && trackDone) && os::GetTimeMs() - start < 30000) {
    os::SleepMs(20);
    // A stream's buffer holds about one second, so it has to be serviced on every pass or it would
    // run out of fresh data.
    UpdateSoundStreams();
    os::Msg msg;
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
      // The end of the CD track arrives as a message, so the queue is drained on each pass.
      if (msg.message == os::MM_MCINOTIFY && msg.wParam == cd::MCI_NOTIFY_SUCCESSFUL) trackDone = true;
    }
    beepDone = !gSoundMan->IsSoundStillPlaying(beep, 0);
    streamDone = !AnySoundStreamPlaying();
  }
  EXPECT_TRUE(beepDone);
  EXPECT_TRUE(streamDone);
  EXPECT_TRUE(trackDone);
  const uint32_t elapsed = os::GetTimeMs() - start;
  EXPECT_GE(elapsed, 7000u);  // the track lasts 7.5 s

  DestroyCDPlayer();
  snd::SetOutputCapture(nullptr);
  UnloadSoundGroup(3);
  UnloadSoundGroup(0);
  DestroySoundManager();
  snd::SetDeviceConfig(snd::DefaultDeviceConfig());
  FreeClnArchives();
  ASSERT_EQ(chdir(cwd), 0);

  // Seven seconds of two-channel samples; the check also keeps the division below away from zero.
  ASSERT_GT(capture.size(), 2u * snd::kMixRate * 7);
  double sum = 0;
  for (int16_t s : capture) sum += static_cast<double>(s) * s;
  const double rms = std::sqrt(sum / static_cast<double>(capture.size()));
  EXPECT_GT(rms, 300.0);
}

}  // namespace
