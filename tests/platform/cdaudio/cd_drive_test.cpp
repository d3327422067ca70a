// The virtual CD drive: discs from memory and from a folder of audio files, the MCI modes,
// playing a range and the notification when it ends.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cdaudio/mci.h"
#include "platform/cdaudio/track_decoder.h"
#include "platform/cdaudio/volumes.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"

namespace {

using namespace cd;

// A 16-bit mono wave of a square tone.
void WriteWave(const std::string& path, uint32_t rate, uint32_t frames) {
  // Writes the 44-byte header and then the samples by hand, with each field copied in the byte
  // order of the machine. RIFF wants little-endian fields, so this relies on a little-endian host.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36, plus 2 bytes a frame. 4000 frames give 8036.
  put32(36 + frames * 2);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  // Bytes per second, then bytes per frame: one channel of 16 bits is 2 bytes, so 8000 Hz gives
  // 16000.
  put32(rate * 2);
  put16(2);
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(frames * 2);
  // The sign flips every 20 frames, so one period is 40 frames: 200 Hz at a rate of 8000, about
  // 551 Hz at 22050.
  for (uint32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>((i / 20) % 2 ? 6000 : -6000));
  std::fclose(f);
}

// Runs each test on the virtual clock and the null sound output, so that a play of several seconds
// takes no real time and passes the same points in every run. A test picks its disc with
// SetDriveConfig before it opens the drive.
class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseVirtualClock(true);
    os::ResetMessageQueue();
    snd::DeviceConfig sound = snd::DefaultDeviceConfig();
    sound.output = snd::OutputKind::kNull;
    snd::SetDeviceConfig(sound);
  }
  // Also runs after a failed ASSERT, so the next test starts with the default drive, an empty
  // queue and the real clock.
  void TearDown() override {
    SetDriveConfig(DriveConfig{});
    os::ResetMessageQueue();
    os::UseVirtualClock(false);
  }
  // Discs of audio tracks (lengths in ms) and data tracks (0).
  static DriveConfig MemoryDisc(std::vector<uint32_t> lengths) {
    DriveConfig c;
    c.useMemoryDisc = true;
    // A length of 0 makes a data track of 60000 ms, which is why track 1 of the discs below reads
    // as one minute. 65000 makes an audio track of 1:05.
    for (uint32_t ms : lengths) c.memoryDisc.push_back(DiscTrack{ms != 0, ms ? ms : 60000, ""});
    return c;
  }
  // Opens the drive with positions counted as track, minute, second and frame, the form MakeTmsf
  // builds. A failure is recorded but does not end the test, and the caller closes the id.
  uint32_t OpenTmsf() {
    uint32_t id = 0;
    EXPECT_EQ(Open("cdaudio", &id), 0u);
    EXPECT_EQ(SetTimeFormat(id, MCI_FORMAT_TMSF), 0u);
    return id;
  }
  uint32_t Mode(uint32_t id) {
    uint32_t mode = 0;
    EXPECT_EQ(Status(id, MCI_STATUS_MODE, 0, &mode), 0u);
    return mode;
  }
  // The notify codes posted so far.
  std::vector<uintptr_t> Notifications() {
    std::vector<uintptr_t> codes;
    os::Msg msg;
    // Takes every message off the queue and keeps only the notify codes, in the order they were
    // posted. A second call therefore shows only what came after the first.
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE))
      if (msg.message == os::MM_MCINOTIFY) codes.push_back(msg.wParam);
    return codes;
  }
  // Only the address matters: it stands in for the window that Play is to notify.
  int window_ = 0;
};

TEST_F(CdDriveTest, TracksTypesAndLengthsOfAMemoryDisc) {
  SetDriveConfig(MemoryDisc({0, 65000, 5000, 7000}));
  const uint32_t id = OpenTmsf();
  uint32_t v = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
  EXPECT_EQ(v, 4u);
  struct Case {
    uint32_t track, type, minutes, seconds;
  } cases[] = {{1, MCI_CDA_TRACK_OTHER, 1, 0}, {2, MCI_CDA_TRACK_AUDIO, 1, 5}, {3, MCI_CDA_TRACK_AUDIO, 0, 5}, {4, MCI_CDA_TRACK_AUDIO, 0, 7}};
  for (const Case& c : cases) {
    ASSERT_EQ(Status(id, MCI_CDA_STATUS_TYPE_TRACK, c.track, &v), 0u);
    EXPECT_EQ(v, c.type) << c.track;
    ASSERT_EQ(Status(id, MCI_STATUS_LENGTH, c.track, &v), 0u);
    EXPECT_EQ(MsfMinute(v), c.minutes) << c.track;
    EXPECT_EQ(MsfSecond(v), c.seconds) << c.track;
  }
  // The tracks count from 1, so on a disc of four the first number past the end is 5.
  EXPECT_EQ(Status(id, MCI_CDA_STATUS_TYPE_TRACK, 5, &v), MCIERR_OUTOFRANGE);
  EXPECT_EQ(Mode(id), MCI_MODE_STOP);
  Close(id);
}

TEST_F(CdDriveTest, PlayingARangeEndsWithASuccessNotification) {
  SetDriveConfig(MemoryDisc({0, 1000, 2000}));
  const uint32_t id = OpenTmsf();
  // The end position is the start of track 3, so just the 1000 ms of track 2 are played: still
  // running at 900 ms, over at 1100.
  ASSERT_EQ(Play(id, MakeTmsf(2, 0, 0, 0), MakeTmsf(3, 0, 0, 0), true, true, &window_), 0u);
  EXPECT_EQ(Mode(id), MCI_MODE_PLAY);
  os::AdvanceVirtualClock(900);
  snd::Service();
  EXPECT_TRUE(Notifications().empty());
  os::AdvanceVirtualClock(200);
  snd::Service();
  EXPECT_EQ(Notifications(), std::vector<uintptr_t>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(Mode(id), MCI_MODE_STOP);
  // To the end of the disc: tracks 2 and 3.
  ASSERT_EQ(Play(id, MakeTmsf(2, 0, 0, 0), 0, false, true, &window_), 0u);
  // 2500 ms are the 1000 of track 2 and 1500 of the 2000 in track 3. The 600 that follow reach
  // 3100, past the end at 3000.
  os::AdvanceVirtualClock(2500);
  snd::Service();
  uint32_t track = 0;
  Status(id, MCI_STATUS_CURRENT_TRACK, 0, &track);
  EXPECT_EQ(track, 3u);
  EXPECT_TRUE(Notifications().empty());
  os::AdvanceVirtualClock(600);
  snd::Service();
  EXPECT_EQ(Notifications(), std::vector<uintptr_t>{MCI_NOTIFY_SUCCESSFUL});
  Close(id);
}

TEST_F(CdDriveTest, StopAndANewPlayEndTheOldPlayWithTheirNotifications) {
  SetDriveConfig(MemoryDisc({0, 5000, 5000}));
  const uint32_t id = OpenTmsf();
  ASSERT_EQ(Play(id, MakeTmsf(2, 0, 0, 0), 0, false, true, &window_), 0u);
  // The second Play replaces the first, which posts SUPERSEDED. Stop then ends the second, which
  // posts ABORTED, and the expected list checks that order too.
  ASSERT_EQ(Play(id, MakeTmsf(3, 0, 0, 0), 0, false, true, &window_), 0u);
  ASSERT_EQ(Stop(id), 0u);
  EXPECT_EQ(Notifications(), (std::vector<uintptr_t>{MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED}));
  EXPECT_EQ(Mode(id), MCI_MODE_STOP);
  Close(id);
}

TEST_F(CdDriveTest, RefusedRequests) {
  struct Case {
    const char* what;
    DriveConfig config;
    uint32_t from;
    uint32_t want;
  } cases[] = {
      {"a data track", MemoryDisc({0, 7000}), MakeTmsf(1, 0, 0, 0), MCIERR_HARDWARE},
      {"beyond the disc", MemoryDisc({0, 7000}), MakeTmsf(3, 0, 0, 0), MCIERR_OUTOFRANGE},
      {"track 0", MemoryDisc({0, 7000}), MakeTmsf(0, 0, 0, 0), MCIERR_OUTOFRANGE},
  };
  for (const Case& c : cases) {
    SetDriveConfig(c.config);
    const uint32_t id = OpenTmsf();
    EXPECT_EQ(Play(id, c.from, 0, false, false, nullptr), c.want) << c.what;
    // The same start position with an id that was not opened gives the id error, so the id is
    // judged before the position.
    EXPECT_EQ(Play(id + 100, c.from, 0, false, false, nullptr), MCIERR_INVALID_DEVICE_ID) << c.what;
    Close(id);
  }
  DriveConfig none;
  none.noDrive = true;
  SetDriveConfig(none);
  uint32_t id = 0;
  EXPECT_NE(Open("cdaudio", &id), 0u);
  // The drive comes back first, so that the next refusal is due to the device name and not to the
  // missing drive.
  SetDriveConfig(DriveConfig{});
  EXPECT_NE(Open("waveaudio", &id), 0u);
  char text[64];
  // The buffer is not initialised, so the empty text must have been written by the failing call
  // itself.
  EXPECT_FALSE(GetErrorString(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(GetErrorString(MCIERR_HARDWARE, text, sizeof text));
}

TEST_F(CdDriveTest, AFolderIsADiscAndNoFolderNoDisc) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char pattern[] = "/tmp/sarnhold_cd_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string old = std::filesystem::current_path();
  // The default drive finds its disc in a CDAudio folder under the current directory, so the test
  // moves into an empty one.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  const uint32_t noDisc = OpenTmsf();
  // Starts at neither answer, so a Status call that writes nothing fails the check.
  uint32_t v = 9;
  Status(noDisc, MCI_STATUS_MEDIA_PRESENT, 0, &v);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(Mode(noDisc), MCI_MODE_NOT_READY);
  Close(noDisc);
  std::filesystem::create_directory(folder + "/CDAudio");
  // The number in the file name sets the track, and "Track" and "track" both count. 22050 frames
  // at 22050 Hz last 1000 ms, 4000 frames at 8000 Hz last 500.
  WriteWave(folder + "/CDAudio/Track03.wav", 22050, 22050);  // one second
  WriteWave(folder + "/CDAudio/track02.wav", 8000, 4000);
  std::FILE* junk = std::fopen((folder + "/CDAudio/track04.wav").c_str(), "wb");
  std::fputs("not a wave", junk);
  std::fclose(junk);
  // A FIFO in a track's place is no audio file, and reading the disc does not wait on it.
  ASSERT_EQ(mkfifo((folder + "/CDAudio/track01.wav").c_str(), 0600), 0);
  const uint32_t id = OpenTmsf();
  Status(id, MCI_STATUS_MEDIA_PRESENT, 0, &v);
  EXPECT_EQ(v, 1u);
  Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v);
  EXPECT_EQ(v, 4u);
  // The FIFO and the junk file keep their places as tracks 1 and 4 but are not audio, so the disc
  // still counts four tracks.
  const uint32_t types[] = {MCI_CDA_TRACK_OTHER, MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_OTHER};
  for (uint32_t t = 1; t <= 4; ++t) {
    Status(id, MCI_CDA_STATUS_TYPE_TRACK, t, &v);
    EXPECT_EQ(v, types[t - 1]) << t;
  }
  Status(id, MCI_STATUS_LENGTH, 3, &v);
  EXPECT_EQ(MsfSecond(v), 1u);
  // Decoded onto the music bus: track 2 (half a second) then track 3 (one second).
  std::vector<int16_t> capture;
  snd::SetOutputCapture(&capture);
  ASSERT_EQ(Play(id, MakeTmsf(2, 0, 0, 0), 0, false, true, &window_), 0u);
  // The two tracks last 1500 ms together, so 1600 passes the end of the disc.
  os::AdvanceVirtualClock(1600);
  snd::Service();
  snd::SetOutputCapture(nullptr);
  EXPECT_EQ(Notifications(), std::vector<uintptr_t>{MCI_NOTIFY_SUCCESSFUL});
  int loud = 0;
  // 3000 is half the height of the wave written above, so silence is not counted.
  for (int16_t s : capture) loud += s > 3000 || s < -3000;
  EXPECT_GT(loud, 44100);  // about 1.5 s of a 6000 square, both channels
  Close(id);
  // Leaves the folder before deleting it, or the process would stay in a directory that is gone.
  ASSERT_EQ(chdir(old.c_str()), 0);
  std::filesystem::remove_all(folder);
}

TEST_F(CdDriveTest, VolumesAreTheBusGains) {
  SetVolumeConfig(VolumeConfig{});
  AuxCaps caps;
  ASSERT_EQ(AuxGetDevCaps(0, &caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.technology, AUXCAPS_CDAUDIO);
  // Each 16-bit half is the volume of one channel. 0x8000 of 0xFFFF is just over a half, hence the
  // tolerance.
  ASSERT_EQ(AuxSetVolume(0, 0x80008000u), MMSYSERR_NOERROR);
  EXPECT_NEAR(snd::MusicGain(), 0.5f, 0.001f);
  ASSERT_EQ(WaveOutSetVolume(0, 0x0000FFFFu), MMSYSERR_NOERROR);  // left full, right off
  EXPECT_NEAR(snd::EffectsGain(), 0.5f, 0.001f);
  uint32_t v = 0;
  // The bus gain is the mean of the two channels, (1 + 0) / 2, but the volume reads back with both
  // channels as they were set.
  ASSERT_EQ(WaveOutGetVolume(0, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x0000FFFFu);
  EXPECT_EQ(AuxSetVolume(1, 0), MMSYSERR_BADDEVICEID);
  ResetVolumes();
  EXPECT_FLOAT_EQ(snd::MusicGain(), 1.0f);
}

}  // namespace
