// The sound screen with a CD in memory and a sound device that has 3D hardware, the CD
// fade, and the debrief with its statistics pieces.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/sound/cd_player.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "platform/cdaudio/mci.h"
#include "platform/cdaudio/volumes.h"
#include "platform/os/crand.h"
#include "platform/sound/dsound.h"
#include "screens_fixture.h"
#include "script/debrief.h"
#include "shell/debrief_screen.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_goto.h"
#include "shell/shell_input.h"
#include "shell/shell_screens.h"
#include "shell/shell_sound.h"
#include "shell/shell_state.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "app/core/object_types.h"
#include "world/player.h"

namespace ui_test {
namespace {

// Runs the sound screen and the debrief through the shell itself: a test goes to a screen by its
// code, lets passes run, clicks widgets, then reads back the globals, the profile and the widgets.
// Two fixtures extend ShellScreensTest. One installs a disc in memory and a null sound output
// before it creates the sound manager and CD player; the other fills player slot 0 and the
// script's texts before the shell opens. The statistics tests at the end call plain text functions
// and need no fixture.
class ShellScreensSound : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    // Three tracks of audio (the second too short to be played) and a data track.
    cd::DriveConfig c;
    c.useMemoryDisc = true;
    for (uint32_t ms : {60000u, 3000u, 90000u, 120000u}) c.memoryDisc.push_back(cd::DiscTrack{true, ms, ""});
    c.memoryDisc.push_back(cd::DiscTrack{false, 60000, ""});
    cd::SetDriveConfig(c);
    snd::DeviceConfig s = snd::DefaultDeviceConfig();
    s.output = snd::OutputKind::kNull;
    s.caps.maxHwMixingStaticBuffers = s.caps.maxHw3DAllBuffers = 32;
    s.propertySets = true;
    s.eaxListenerSupport = s.eaxBufferSupport = s.voiceManagerSupport =
        snd::KSPROPERTY_SUPPORT_GET | snd::KSPROPERTY_SUPPORT_SET;
    snd::SetDeviceConfig(s);
    // The sound table and the sounds of the demo data.
    std::filesystem::copy_file(std::filesystem::path(SARNHOLD_GAME_DIR) / "fonts" / "audioinfo.txt",
                               dir / "fonts" / "audioinfo.txt");
    // A failed ASSERT here only returns from SetUp. GoogleTest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(AttachClnArchive(std::fopen((std::string(SARNHOLD_GAME_DIR) + "/xgame.cln").c_str(), "rb"), 0));
    ASSERT_TRUE(AttachClnArchive(std::fopen((std::string(SARNHOLD_GAME_DIR) + "/xsound.cln").c_str(), "rb"), 2));
    // The profile is filled in before CreateSoundManager runs; the panel test later expects the 3D
    // toggle to be both active and on.
    gPlayerProfile->soundNotProbed = 0;
    gPlayerProfile->sound3D = 1;
    gPlayerProfile->environmentEffect = 1;
    CreateSoundManager();
    ASSERT_EQ(CreateCDPlayer(), 1);
    cd::ResetVolumes();
    ASSERT_EQ(ListAudioDevices(), 1);
  }
  // The CD's volume as the mixer holds it (0 to 1).
  static float CdVolume() {
    // Starts at 0, so a query that writes nothing reads as silence.
    uint32_t v = 0;
    cd::AuxGetVolume(0, &v);
    // Only the low 16 bits are used, one channel's level: 52428 / 65535 gives 0.8.
    return static_cast<float>(v & 0xFFFF) / 65535.0f;
  }
  // The player and the manager go first, then both configurations return to their defaults, so the
  // next test does not inherit the memory disc or the 3D caps. The base fixture is torn down last.
  void TearDown() override {
    DestroyCDPlayer();
    DestroySoundManager();
    snd::SetDeviceConfig(snd::DefaultDeviceConfig());
    cd::SetDriveConfig(cd::DriveConfig{});
    ShellScreensTest::TearDown();
  }
  // Copies just the m_playListLength entries in use, so comparing the result checks the list's
  // length as well as its order.
  std::vector<int> PlayList() const {
    return std::vector<int>(gCDPlayer->m_playList, gCDPlayer->m_playList + gCDPlayer->m_playListLength);
  }
};

TEST_F(ShellScreensSound, ThePanelShowsTheDeviceAndTheCdAndMatchesItsGolden) {
  ASSERT_NE(gSoundMan, nullptr);
  ASSERT_EQ(gSoundMan->m_has3DListener, 1);
  Go(7);
  Go(25);
  ASSERT_EQ(Current(), 25);
  ShellScreenManager* m = M();
  EXPECT_EQ(m->sound3dToggle->active, 1);
  EXPECT_EQ(m->sound3dToggle->toggledOn, 1);
  EXPECT_EQ(m->reverbToggle->active, 1);
  EXPECT_EQ(m->musicSlider->shown, 1);
  EXPECT_EQ(m->loopOneRadio->toggledOn, 1);  // neither loop nor shuffle marked
  EXPECT_EQ(m->musicOnRadio->toggledOn, 1);
  Passes(2);
  ExpectFrontMatchesGolden(goldenDir + "sound.tga");
  ASSERT_TRUE(ShellBack());
  Passes(3);
  // The screen manager outlives the panel, so m is still valid here and the caption is hidden, not
  // gone.
  EXPECT_EQ(m->trackCaption->shown, 0);
}

// The shell's widgets built again after a level: the listener is back at the origin.
TEST_F(ShellScreensSound, BuildingTheShellPutsTheListenerAtTheOrigin) {
  Go(7);
  ASSERT_GT(gSoundMan->m_num3DSamples, 0);
  gSoundMan->SetListener(Vector3{100.0f, 20.0f, 300.0f}, Vector3{1.0f, 0.0f, 2.0f}, 1024);
  // Proves that the move took effect; without it the zeros below could simply be the starting
  // values.
  ASSERT_FLOAT_EQ(gSoundMan->m_listenerParams.position.x, 100.0f);
  M()->BuildShellWidgets();
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.position.x, 0.0f);
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.position.y, 0.0f);
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.position.z, 0.0f);
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(gSoundMan->m_listenerParams.velocity.z, 0.0f);
}

TEST_F(ShellScreensSound, ThePlayModesMakeTheirListsAndShuffleIsSeeded) {
  Go(7);
  Go(25);
  ShellScreenManager* m = M();
  ClickOn(m->loopAllRadio);
  Passes(1);
  // Track 2 is left out for its 3000 ms and track 5 because it holds data.
  EXPECT_EQ(PlayList(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(gCDPlayer->m_playListFlags[0], 1);
  // The same seed must give the same order, from the radio as from a direct call. This holds only
  // while nothing draws a random number between each Srand and the making of its list, the click
  // and its pass included.
  os::Srand(7);
  ClickOn(m->randomRadio);
  Passes(1);
  std::vector<int> first = PlayList();
  os::Srand(7);
  gCDPlayer->MakeShuffledPlayList();
  EXPECT_EQ(PlayList(), first);
  // Sorting removes the order and shows that the shuffle kept each playable track exactly once.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(gCDPlayer->m_playListFlags[1], 1);
  // The arrows stay within the list; the label shows the track number minus one.
  ClickOn(m->trackUpButton);
  ClickOn(m->trackUpButton);
  ClickOn(m->trackUpButton);
  Passes(1);
  // Three clicks on a list of three entries still end at index 2, the last one.
  EXPECT_EQ(gCDPlayer->m_current, 2);
  char text[16];
  TrackLabelText(text, sizeof text);
  EXPECT_EQ(std::string(text), std::to_string(gCDPlayer->m_playList[2] - 1));
  EXPECT_STREQ(GetButtonText(m->trackCaption), text);
  ClickOn(m->musicOffRadio);
  Passes(1);
  EXPECT_EQ(gCDPlayer->m_enabled, 0);
  EXPECT_EQ(gPlayerProfile->cdMusicOn, 0);
  TrackLabelText(text, sizeof text);
  EXPECT_STREQ(text, "--");
}

TEST_F(ShellScreensSound, ShuffleOfOnePlayableTrackIsOneEntry) {
  // Track numbers count from 1, so the loop includes kMaxCdTracks; only track 3 stays playable.
  for (int t = 1; t <= kMaxCdTracks; ++t) gCDPlayer->m_playable[t] = t == 3;
  gCDPlayer->MakeShuffledPlayList();
  EXPECT_EQ(PlayList(), std::vector<int>{3});
}

// The fade turns the device down over 50 passes and leaves the profile's volume alone; a fade
// removed early puts the saved volume back.
TEST_F(ShellScreensSound, TheFadeTakesFiftyPassesAndWorksOnACopy) {
  gPlayerProfile->cdVolume = 0.8f;
  Go(7);
  // Ends any fade already running, so that the passes below are counted from the new one.
  RemoveCdFade();
  FadeToCdTrack(0);
  Passes(25);
  EXPECT_FLOAT_EQ(gPlayerProfile->cdVolume, 0.8f);
  // Halfway through the 50 passes an even fade from 0.8 stands near 0.4, hence the bounds 0.3 and
  // 0.5.
  EXPECT_LT(CdVolume(), 0.5f);
  EXPECT_GT(CdVolume(), 0.3f);
  // 25 + 30 = 55 passes, just beyond the fade's end, where the volume is back at its saved level.
  Passes(30);
  EXPECT_NEAR(CdVolume(), 0.8f, 0.001f);
  FadeToCdTrack(0);
  Passes(10);
  EXPECT_LT(CdVolume(), 0.7f);
  // The volume is checked straight after this call, with no pass between: the removal itself must
  // restore it.
  RemoveCdFade();
  EXPECT_NEAR(CdVolume(), 0.8f, 0.001f);
  EXPECT_FLOAT_EQ(gPlayerProfile->cdVolume, 0.8f);
}

class ShellScreensDebrief : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    // Empties every slot first, so that the one player made below is the only one the debrief can
    // find.
    for (int slot = 0; slot < kNumPlayerSlots; ++slot) gPlayerArray[slot] = nullptr;
    player_ = new HumanPlayer(0);
    gPlayerArray[0] = player_;
    std::strcpy(player_->m_name, "Anna");
    // Bit 0 stands for slot 0, the only active one.
    gActiveSlotMask = 1;
    ClearDebriefTexts();
    SetDebriefText(0, "The road west is open.");
    SetDebriefText(1, "Ford reached");
    SetDebriefValue(1, 0);
    std::strcpy(gPlayedLevelName, "DEMO");
    gLastCampaignMissionId = 0;
    gReturnScreenCode = 31;
    Go(7);
  }
  void TearDown() override {
    delete gDebriefState;
    FreeDebriefTexts();
    // The slot is cleared before the player is deleted, so the array does not keep a pointer to a
    // freed object.
    gPlayerArray[0] = nullptr;
    delete player_;
    gActiveSlotMask = 0;
    gCampaignGame = 0;
    ShellScreensTest::TearDown();
  }
  HumanPlayer* player_ = nullptr;
};

TEST_F(ShellScreensDebrief, TheWonDebriefMatchesItsGoldenAndContinuesToTheReturnScreen) {
  // The objective flag alone turns the summary to "accomplished"; the tests that leave it unset
  // get "failed".
  player_->m_stats.objective = 1;
  Go(64);
  ASSERT_EQ(Current(), 64);
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_STREQ(gDebriefState->mapPicture->fileName, "media\\dibs\\debrief\\debriefMap01.bmp");
  EXPECT_STREQ(GetButtonText(gDebriefState->summary), "Mission DEMO: accomplished");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(M()->gridBoxes[k]->shown, 0) << k;
  ExpectFrontMatchesGolden(goldenDir + "debrief.tga");
  // Enter presses continue.
  EXPECT_EQ(HandleShellEscape(13, 0, 0), 1);
  Passes(3);
  EXPECT_EQ(Current(), 31);
  EXPECT_EQ(gDebriefState, nullptr);
}

TEST_F(ShellScreensDebrief, ADefeatShowsOnlyTheDefeatTextAndNoVideo) {
  gCampaignGame = 1;
  // The tank destroyed and no respawn to come: the mission ended with it.
  player_->m_stats.left = 0;
  player_->m_stats.CountLoss(kTypeHumanTank);
  player_->m_respawns = 0;
  Go(64);
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_EQ(gDebriefState->videoKind, 0);
  // The fixture set 31; a campaign defeat replaces it with 61, the screen that continue will lead
  // to.
  EXPECT_EQ(gReturnScreenCode, 61);
  EXPECT_EQ(gDebriefState->lists[0]->itemCount, 1);
  // The objective text from SetUp is gone and text 0 is replaced, which leaves the list its single
  // item.
  EXPECT_EQ(GetDebriefText(1), nullptr);
  EXPECT_STREQ(GetDebriefText(0), "Your tank was lost. The mission has failed.");
}

// Every end of a mission clears the player's standing: a mission the script ended without
// its objective is failed with the script's own texts, the tank was not lost.
TEST_F(ShellScreensDebrief, AMissionEndedWithoutItsObjectiveIsFailedWithTheScriptsTexts) {
  // Standing cleared but no loss counted: this is what separates a mission ended by the script
  // from a lost tank.
  player_->m_stats.left = 0;
  Go(64);
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_STREQ(GetButtonText(gDebriefState->summary), "Mission DEMO: failed");
  EXPECT_STREQ(GetDebriefText(0), "The road west is open.");
  EXPECT_STREQ(GetDebriefText(1), "Ford reached");
}

// A tank lost while respawns remain (a network game's are endless) is no lost tank at the end.
TEST_F(ShellScreensDebrief, ALostTankWithRespawnsLeftIsNoDefeat) {
  player_->m_stats.left = 0;
  player_->m_stats.CountLoss(kTypeHumanTank);
  // A negative count means endless respawns. The loss is the same as in the defeat test; only this
  // value keeps the script's texts in place.
  player_->m_respawns = -1;
  Go(64);
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_STREQ(GetButtonText(gDebriefState->summary), "Mission DEMO: failed");
  EXPECT_STREQ(GetDebriefText(0), "The road west is open.");
}

struct VideoCase {
  const char* name;
  int objective, lives, mission;
  int kind;
  const char* map;
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface rather
// than TestWithParam.
class ShellScreensDebriefVideo : public ShellScreensDebrief, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(ShellScreensDebriefVideo, ACampaignMissionPlaysItsVideoAndShowsItsMap) {
  const VideoCase& c = GetParam();
  gCampaignGame = 1;
  player_->m_stats.objective = c.objective;
  player_->m_lives = c.lives;
  gLastCampaignMissionId = c.mission;
  Go(64);
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_EQ(gDebriefState->videoKind, c.kind);
  EXPECT_STREQ(gDebriefState->mapPicture->fileName, c.map);
  // Opening the debrief uses up the campaign flag, so each case has to set it again.
  EXPECT_EQ(gCampaignGame, 0);
}

// The map number is the mission id plus one, in two digits: id 11 shows debriefMap12. A win gives
// kind 2, a loss with lives left kind 3, a loss without lives kind 0, no video.
INSTANTIATE_TEST_SUITE_P(
    ShellScreensDebriefVideos, ShellScreensDebriefVideo,
    ::testing::Values(VideoCase{"Won", 1, 3, 0, 2, "media\\dibs\\debrief\\debriefMap01.bmp"},
                      VideoCase{"LostWithLives", 0, 2, 11, 3, "media\\dibs\\debrief\\debriefMap12.bmp"},
                      VideoCase{"LostWithoutLives", 0, 0, 3, 0, "media\\dibs\\debrief\\debriefMap04.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellScreensDebrief, ReEnteringFromPageOneShowsTheSamePage) {
  Go(64);
  DebriefState* s = gDebriefState;
  ASSERT_NE(s, nullptr);
  // Kept to show by its address that the return from page 67 reuses the widgets instead of
  // building them again.
  PictureGadget* background = s->background;
  Go(67);
  ASSERT_EQ(Current(), 67);
  EXPECT_EQ(gDebriefState, s);
  EXPECT_EQ(s->lists[0]->shown, 0);
  Go(64);
  EXPECT_EQ(gDebriefState, s);
  EXPECT_EQ(s->background, background);
  EXPECT_EQ(s->lists[0]->shown, 1);
  // Leaving both debrief pages frees the state, so s must not be used after this.
  Go(7);
  EXPECT_EQ(gDebriefState, nullptr);
}

TEST_F(ShellScreensTest, TheContinueButtonMapsItsReturnCodes) {
  // Pairs of return code and expected target: 34 and 79 fall back to the main menu, 7, and the
  // others pass unchanged.
  const int cases[][2] = {{31, 31}, {34, 7}, {79, 7}, {61, 61}, {46, 46}};
  for (const auto& c : cases) {
    gReturnScreenCode = c[0];
    DebriefContinue();
    EXPECT_EQ(gShellController->targetScreen, c[1]) << c[0];
    // Lets the screen change finish before the next case asks for another.
    Passes(3);
  }
  gReturnScreenCode = -1;
}

TEST(ShellScreensStatistics, CountsAreCappedAndFewPlayersTakeEverySecondRow) {
  EXPECT_EQ(CountText(1500, 3), "999/3");
  EXPECT_EQ(CountText(0, 1000), "0/999");
  // The boundary: up to three players are spread over every second row, from four on each row is
  // used.
  EXPECT_EQ(StatisticsRowStep(3), 2);
  EXPECT_EQ(StatisticsRowStep(4), 1);
}

TEST(ShellScreensStatistics, NetworkTimesInMinutesSecondsAndMilliseconds) {
  // One unit is 32 ms: 100 * 32 = 3200 ms, 3 seconds and 200. The last part is not padded, as 1876
  // * 32 = 60032 ms shows with its 32.
  EXPECT_EQ(FormatNetworkTime(100), "00.03.200");
  EXPECT_EQ(FormatNetworkTime(1875), "00.59.1000");
  EXPECT_EQ(FormatNetworkTime(1876), "01.00.32");
  // The number after the colon is rewritten with a blank before it, and each line end is doubled.
  EXPECT_EQ(RewriteNetworkTimes("Lap:100\nBest:1876\n"), "Lap: 00.03.200\n\nBest: 01.00.32\n\n");
}

}  // namespace
}  // namespace ui_test
