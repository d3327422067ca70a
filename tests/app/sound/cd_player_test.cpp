// The CD player over the virtual drive: the play list, the track that ends, and the volumes.

#include <gtest/gtest.h>

#include <vector>

#include "app/sound/cd_player.h"
#include "platform/cdaudio/mci.h"
#include "platform/cdaudio/volumes.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"

namespace {

class CdPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseVirtualClock(true);
    os::ResetMessageQueue();
    snd::DeviceConfig sound = snd::DefaultDeviceConfig();
    sound.output = snd::OutputKind::kNull;
    snd::SetDeviceConfig(sound);
  }
  void TearDown() override {
    DestroyCDPlayer();
    cd::SetDriveConfig(cd::DriveConfig{});
    cd::SetVolumeConfig(cd::VolumeConfig{});
    os::ResetMessageQueue();
    os::UseVirtualClock(false);
  }
  // Audio tracks by length in ms, 0 for a data track.
  static void UseDisc(std::vector<uint32_t> lengths) {
    cd::DriveConfig c;
    c.useMemoryDisc = true;
    for (uint32_t ms : lengths) c.memoryDisc.push_back(cd::DiscTrack{ms != 0, ms ? ms : 60000, ""});
    cd::SetDriveConfig(c);
  }
  // Runs the clock and hands every notification to the player, as the window procedure does.
  static void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      os::AdvanceVirtualClock(100);
      snd::Service();
      os::Msg msg;
      while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE))
        if (msg.message == os::MM_MCINOTIFY && gCDPlayer) gCDPlayer->OnNotify(msg.wParam, msg.lParam);
    }
  }
  static uint32_t DriveTrack() {
    uint32_t t = 0;
    cd::Status(gCDPlayer->m_deviceId, cd::MCI_STATUS_CURRENT_TRACK, 0, &t);
    return t;
  }
};

TEST_F(CdPlayerTest, ThePlayListHoldsTheAudioTracksLongerThanSixSeconds) {
  struct Case {
    std::vector<uint32_t> disc;
    std::vector<int32_t> list;
  } cases[] = {
      {{0, 65000, 5000, 7000, 200000}, {2, 4, 5}},
      {{0, 7000, 6999, 6000}, {2}},  // 0:06 is not playable; 0:07 is
      {{0}, {}},
  };
  for (const Case& c : cases) {
    UseDisc(c.disc);
    EXPECT_EQ(CreateCDPlayer(), c.list.empty() ? 0 : 1);
    ASSERT_NE(gCDPlayer, nullptr);
    std::vector<int32_t> list(gCDPlayer->m_playList, gCDPlayer->m_playList + gCDPlayer->m_playListLength);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(gCDPlayer->m_mode, c.list.empty() ? kCdModeNotReady : kCdModeStopped);
    EXPECT_EQ(gCDPlayer->CurrentTrack(), c.list.empty() ? -1 : 0);
  }
}

TEST_F(CdPlayerTest, WhatFollowsATrackThatEnds) {
  struct Case {
    const char* what;
    int flag;  // -1 none, else which play-list flag is set
    int start;
    std::vector<uint32_t> tracks;  // the drive's track after each 7.5 s
  } cases[] = {
      {"repeat: no flag plays the same track again", -1, 0, {2, 2, 2}},
      {"first flag: the next track, back to the first after the last", 0, 0, {4, 5, 2}},
      {"second flag: the same", 1, 1, {5, 2, 4}},
  };
  for (const Case& c : cases) {
    UseDisc({0, 7000, 5000, 7000, 7000});
    ASSERT_EQ(CreateCDPlayer(), 1);
    if (c.flag >= 0) gCDPlayer->m_playListFlags[c.flag] = 1;
    ASSERT_EQ(gCDPlayer->Play(c.start), 0u) << c.what;
    for (uint32_t want : c.tracks) {
      Run(7100);
      EXPECT_EQ(DriveTrack(), want) << c.what;
      EXPECT_EQ(gCDPlayer->m_mode, kCdModePlaying) << c.what;
    }
    DestroyCDPlayer();
  }
}

TEST_F(CdPlayerTest, TheLastEntryPlaysToTheEndOfTheDiscOthersToTheNextTrack) {
  UseDisc({0, 7000, 5000, 7000, 7000, 0});
  ASSERT_EQ(CreateCDPlayer(), 1);
  ASSERT_EQ(gCDPlayer->Play(0), 0u);  // track 2 only: track 3 is not reached
  Run(7100);
  EXPECT_EQ(DriveTrack(), 2u);
  ASSERT_EQ(gCDPlayer->Play(2), 0u);  // track 5 to the end of the disc: the data track 6 is passed over
  EXPECT_EQ(gCDPlayer->CurrentTrack(), 2);
  Run(3000);
  EXPECT_EQ(DriveTrack(), 5u);
}

TEST_F(CdPlayerTest, StopDisabledAndMissingDiscs) {
  UseDisc({0, 7000});
  ASSERT_EQ(CreateCDPlayer(), 1);
  ASSERT_EQ(gCDPlayer->Play(-1), 0u);
  ASSERT_EQ(gCDPlayer->Stop(), 0u);
  EXPECT_EQ(gCDPlayer->m_mode, kCdModeStopped);
  Run(200);  // the aborted notification only refreshes the mode
  EXPECT_EQ(gCDPlayer->m_mode, kCdModeStopped);
  EXPECT_EQ(gCDPlayer->OnNotify(cd::MCI_NOTIFY_SUCCESSFUL, gCDPlayer->m_deviceId + 1), 0);
  gCDPlayer->m_enabled = 0;
  EXPECT_EQ(gCDPlayer->Play(0), 0u);
  EXPECT_EQ(gCDPlayer->m_mode, kCdModeStopped);

  cd::DriveConfig noDisc;
  noDisc.useMemoryDisc = true;
  noDisc.memoryDiscPresent = false;
  cd::SetDriveConfig(noDisc);
  EXPECT_EQ(CreateCDPlayer(), 0);
  ASSERT_NE(gCDPlayer, nullptr);  // a player without tracks
  EXPECT_EQ(gCDPlayer->m_mode, kCdModeNotReady);
  EXPECT_EQ(gCDPlayer->Play(0), 0u);
  // The disc is put in: the next play scans again.
  UseDisc({0, 7000});
  EXPECT_EQ(gCDPlayer->Play(0), 0u);
  EXPECT_EQ(gCDPlayer->m_mode, kCdModePlaying);

  cd::DriveConfig wrong;
  wrong.wrongDeviceType = true;
  cd::SetDriveConfig(wrong);
  EXPECT_EQ(CreateCDPlayer(), 0);
  EXPECT_STREQ(gCDPlayer->m_errorText, "Error -1: Selected device is not valid CD-Audio device.");
}

TEST_F(CdPlayerTest, AudioVolumesAreFoundSetAndPutBack) {
  cd::SetVolumeConfig(cd::VolumeConfig{});
  cd::AuxSetVolume(0, 0x40004000u);
  ASSERT_TRUE(ListAudioDevices());
  SetCDVolume(0.5f);
  uint32_t v = 0;
  cd::AuxGetVolume(0, &v);
  EXPECT_EQ(v, 0x7FFF7FFFu);
  EXPECT_NEAR(snd::MusicGain(), 0.5f, 0.001f);
  SetWaveVolume(0x8000);
  EXPECT_EQ(GetWaveVolume(), 0x8000);
  EXPECT_NEAR(snd::EffectsGain(), 0.5f, 0.001f);
  ApplyAudioVolumes();
  cd::AuxGetVolume(0, &v);
  EXPECT_EQ(v, 0x40004000u);

  cd::VolumeConfig none;
  none.auxDevices = 0;
  none.waveDevices = 0;
  cd::SetVolumeConfig(none);
  EXPECT_FALSE(ListAudioDevices());
  SetCDVolume(0.25f);  // nothing to set
  EXPECT_EQ(GetWaveVolume(), 0xFFFF);
  cd::VolumeConfig unreadable;
  unreadable.waveGetFails = true;
  cd::SetVolumeConfig(unreadable);
  ListAudioDevices();
  EXPECT_EQ(GetWaveVolume(), 0xFFFF);  // a device whose volume cannot be read is not remembered
}

}  // namespace
