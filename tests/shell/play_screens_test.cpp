// The video screens and the movie widget on the headless display: the start-up sequence plays
// the logo and the intro (the intro's frames drawn as the kit wrote them, one against its
// golden), a key or a click ends a screen video, the end routine runs once, the credits
// video's next screens, the campaign and training videos' names and fallbacks, the still
// logo's 5 s, and the modal campaign video.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"
#include "shell/movie_widget.h"
#include "shell/screen_manager.h"
#include "ui/shell_widgets.h"
#include "shell/shell.h"
#include "tools/datakit/smacker_writer.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "screens_fixture.h"

namespace ui_test {
namespace {

namespace stdfs = std::filesystem;

class ShellPlayVideoScreens : public ShellScreensTest {
 protected:
  void CopyVideo(const char* name, const char* as = nullptr) {
    stdfs::create_directories(dir / "video");
    stdfs::copy_file(stdfs::path(SARNHOLD_GAME_DIR) / "video" / name, dir / "video" / (as ? as : name),
                     stdfs::copy_options::overwrite_existing);
  }
  // Passes until the screen is shown (at most `limit`); the passes taken.
  int PassesUntil(int screen, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (Current() == screen) return n;
      Passes(1);
    }
    return -1;
  }
};

TEST_F(ShellPlayVideoScreens, TheStartUpPlaysTheLogoThenTheIntro) {
  CopyVideo("q4x_logo.smk");
  CopyVideo("intro.smk");
  Go(85);
  ASSERT_EQ(Current(), 85);
  ASSERT_NE(gScreenVideo, nullptr);
  EXPECT_EQ(gShellScreenManager->stillPicture, nullptr);
  EXPECT_EQ(gScreenVideo->rect.left, (640 - 320) / 2);
  EXPECT_EQ(gScreenVideo->rect.top, (480 - 160) / 2);
  ASSERT_GE(PassesUntil(88, 200), 0);
  ASSERT_NE(gScreenVideo, nullptr);
  EXPECT_EQ(gScreenVideo->VideoWidth(), 640);
  // The intro's frames reach the screen as the kit drew them.
  const datakit::KitVideo intro = datakit::KitVideos()[1];
  Passes(2);
  const int shown = gScreenVideo->m_framesShown;
  ASSERT_GT(shown, 0);
  const std::vector<uint8_t>& pixels = intro.movie.frames[size_t(shown - 1)].pixels;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(FrontPixel(x, y), pixels[size_t(y) * 640 + x]) << x << "," << y;
  ASSERT_GE(PassesUntil(73, 200), 0);
  EXPECT_EQ(gScreenVideo, nullptr);
  EXPECT_EQ(gShellController->previousScreen, 88);
}

// A frame of the intro's second half, in the palette it changed to, on the screen as drawn.
TEST_F(ShellPlayVideoScreens, AnIntroFrameMatchesItsGolden) {
  CopyVideo("intro.smk");
  Go(88);
  ASSERT_NE(gScreenVideo, nullptr);
  Passes(50);  // a frame every third pass
  ASSERT_EQ(Current(), 88);
  const int shown = gScreenVideo->m_framesShown;
  ASSERT_GT(shown, 15);
  const datakit::KitVideo intro = datakit::KitVideos()[1];
  const datakit::SmackerFrame& frame = intro.movie.frames[size_t(shown - 1)];
  dd::PaletteEntry pal[256];
  gScreenPaletteObject->GetEntries(0, 0, 256, pal);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(pal[i].red, datakit::SmackerColour(frame.palette[i * 3])) << i;
    ASSERT_EQ(pal[i].green, datakit::SmackerColour(frame.palette[i * 3 + 1])) << i;
    ASSERT_EQ(pal[i].blue, datakit::SmackerColour(frame.palette[i * 3 + 2])) << i;
  }
  ExpectFrontMatchesGolden(goldenDir + "intro_frame.tga");
  manager->DispatchKeyEvent('x', 0);
  Passes(2);
  EXPECT_EQ(Current(), 73);
}

TEST_F(ShellPlayVideoScreens, AKeySkipsTheIntro) {
  CopyVideo("intro.smk");
  Go(88);
  ASSERT_NE(gScreenVideo, nullptr);
  manager->DispatchKeyEvent('x', 0);
  Passes(2);
  EXPECT_EQ(Current(), 73);
  EXPECT_EQ(gScreenVideo, nullptr);
}

TEST_F(ShellPlayVideoScreens, AClickEndsTheLogo) {
  CopyVideo("q4x_logo.smk");
  Go(85);
  ASSERT_NE(gScreenVideo, nullptr);
  Click(320, 240);
  Passes(2);
  EXPECT_NE(Current(), 85);
  EXPECT_EQ(gScreenVideo, nullptr);  // on to the intro, which (without its video) goes on at once
}

TEST_F(ShellPlayVideoScreens, TheStillLogoStaysFiveSeconds) {
  Go(85);  // no video in the folder
  ASSERT_NE(gShellScreenManager->stillPicture, nullptr);
  EXPECT_EQ(gScreenVideo, nullptr);
  Passes(150);
  EXPECT_EQ(Current(), 85);
  Passes(10);
  EXPECT_EQ(Current(), 73);
}

// The campaign intro and a briefing are reached from the menus: the main menu's column, its
// grid boxes and its picture go before the video, so that the video is alone on the screen.
TEST_F(ShellPlayVideoScreens, TheCampaignIntroAndABriefingHideTheMainMenu) {
  CopyVideo("campintro.smk");
  CopyVideo("camp01_brief.smk");
  std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "camp01.lfl");
  for (int code : {97, 100}) {
    SCOPED_TRACE(code);
    Go(7);
    ASSERT_TRUE(M()->mainMenuPicture->shown);
    manager->SendEvent(kShellControllerId, kMsgGotoScreen, code);
    Passes(4);
    ASSERT_EQ(Current(), code);
    ASSERT_NE(gScreenVideo, nullptr);
    for (const RadioButtonGadget* b : M()->mainMenuColumn) EXPECT_FALSE(b && b->shown);
    for (const GridBox* box : M()->gridBoxes) EXPECT_FALSE(box && box->shown);
    EXPECT_FALSE(M()->mainMenuPicture->shown);
    // Around the centred 160 x 120 video the screen stays clear.
    ASSERT_GT(gScreenVideo->m_framesShown, 0);
    for (const auto& at : {std::pair{20, 20}, std::pair{182, 170}, std::pair{617, 305}, std::pair{300, 60}})
      EXPECT_EQ(FrontPixel(at.first, at.second), 0) << at.first << "," << at.second;
  }
  Go(7);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(gScreenVideo, nullptr);
}

// The studio logo plays in a picture of its own, scaled over the whole screen; without its
// video the still picture stands for it.
TEST_F(ShellPlayVideoScreens, TheStudioLogoFillsTheScreenThroughItsOwnPicture) {
  CopyVideo("q4x_logo.smk", "marnoth_logo.smk");
  Go(82);
  ASSERT_EQ(Current(), 82);
  ASSERT_NE(gScreenVideo, nullptr);
  EXPECT_EQ(gScreenVideo->m_ownPicture, 1);
  ASSERT_NE(gScreenVideo->m_picture, nullptr);
  EXPECT_EQ(gScreenVideo->rect.left, 0);
  EXPECT_EQ(gScreenVideo->rect.right, 639);
  EXPECT_EQ(gScreenVideo->rect.bottom, 479);
  Passes(2);
  const int shown = gScreenVideo->m_framesShown;
  ASSERT_GT(shown, 0);
  // The 320 x 160 frame doubled across and tripled down.
  const datakit::KitVideo logo = datakit::KitVideos()[0];
  const std::vector<uint8_t>& pixels = logo.movie.frames[size_t(shown - 1)].pixels;
  for (int y = 1; y < 480; y += 9)
    for (int x = 1; x < 640; x += 6)
      ASSERT_EQ(FrontPixel(x, y), pixels[size_t(y / 3) * 320 + x / 2]) << x << "," << y;
  ASSERT_GE(PassesUntil(73, 400), 0);
  EXPECT_EQ(gShellController->previousScreen, 88);
}

TEST_F(ShellPlayVideoScreens, TheStillStudioLogoStandsWithoutItsVideo) {
  Go(82);
  ASSERT_NE(gShellScreenManager->stillPicture, nullptr);
  EXPECT_STREQ(gShellScreenManager->stillPicture->fileName, "media\\dibs\\intros\\logomarnoth.bmp");
  EXPECT_EQ(gScreenVideo, nullptr);
  Passes(150);
  EXPECT_EQ(Current(), 82);
  Passes(10);
  EXPECT_EQ(Current(), 73);
}

TEST_F(ShellPlayVideoScreens, AFileThatCannotBePlayedTakesTheMissingFilesWay) {
  stdfs::create_directories(dir / "video");
  { std::ofstream(dir / "video" / "q4x_logo.smk") << "SMK2 but nothing else"; }
  Go(85);
  EXPECT_EQ(gScreenVideo, nullptr);
  EXPECT_NE(gShellScreenManager->stillPicture, nullptr);
}

int gEnds = 0;
int CountEnd(UiObject*, int message, int value) {
  ++gEnds;
  EXPECT_EQ(message, -1);
  EXPECT_EQ(value, 42);
  return 1;
}

TEST_F(ShellPlayVideoScreens, TheEndRoutineRunsOnce) {
  CopyVideo("wingame.smk");
  gEnds = 0;
  MovieWidget w("video\\wingame.smk", -1, -1);
  ASSERT_TRUE(w.Opened());
  w.m_endRoutine = CountEnd;
  w.m_endValue = 42;
  w.Start();
  const UiRect all{0, 0, 639, 479};
  for (int pass = 0; pass < 100; ++pass) {
    manager->RunIdleHandlers();
    w.Draw(nullptr, 0, 0, &all);
    os::AdvanceVirtualClock(32);
  }
  EXPECT_EQ(gEnds, 1);
  EXPECT_EQ(w.m_playing, 0);
  EXPECT_EQ(w.m_framesShown, 6);
}

TEST_F(ShellPlayVideoScreens, CampaignVideoFallbacks) {
  struct Case {
    std::vector<const char*> files;
    const char* expected;
  };
  const Case cases[] = {{{"m03_win.smk", "CAMPM_win.smk"}, "video\\m03_win.smk"},
                        {{"CAMPM_win.smk"}, "video\\CAMPM_win.smk"},
                        {{}, ""}};
  for (const Case& c : cases) {
    stdfs::remove_all(dir / "video");
    stdfs::create_directories(dir / "video");
    for (const char* f : c.files) CopyVideo("wincamp.smk", f);
    EXPECT_EQ(CampaignVideoPath("m03.lfl", 2), c.expected);
  }
  EXPECT_EQ(CampaignVideoPath("m03.lfl", 4), "");
  EXPECT_EQ(PlayCampaignVideo("m03.lfl", 2), 0);
}

// The credits video after the intro goes on to the title screen and keeps the front end's
// widgets; reached any other way (here from the main menu) it frees them and goes on to the
// quit screen. Without its file it goes on at the first idle pass.
struct CreditsCase {
  const char* name;
  bool fromIntro, withVideo;
  int next;
};

class ShellPlayVideoCredits : public ShellPlayVideoScreens, public ::testing::WithParamInterface<CreditsCase> {};

TEST_P(ShellPlayVideoCredits, NextCode) {
  const CreditsCase& c = GetParam();
  CopyVideo("intro.smk");
  if (c.withVideo) CopyVideo("credits.smk");
  Go(c.fromIntro ? 88 : 7);
  ASSERT_EQ(Current(), c.fromIntro ? 88 : 7);
  const PictureGadget* picture = M()->mainMenuPicture;
  ASSERT_NE(picture, nullptr);
  manager->SendEvent(kShellControllerId, kMsgGotoScreen, 76);
  Passes(1);
  ASSERT_EQ(Current(), 76);
  EXPECT_EQ(M()->mainMenuPicture, c.fromIntro ? picture : nullptr);
  if (c.withVideo) {
    ASSERT_NE(gScreenVideo, nullptr);
    EXPECT_EQ(gScreenVideo->rect.left, (640 - 320) / 2);
    EXPECT_EQ(gScreenVideo->rect.top, (480 - 240) / 2);
    EXPECT_EQ(gVideoFallbackActive, 0);
    // Its eight frames, 66 ms apart, take about 17 passes.
    Passes(12);
    EXPECT_EQ(Current(), 76);
    ASSERT_GE(PassesUntil(c.next, 20), 0);
    EXPECT_EQ(gShellScreenManager->clickRegion, nullptr);
  } else {
    EXPECT_EQ(gScreenVideo, nullptr);
    EXPECT_EQ(gVideoFallbackActive, 1);
    ASSERT_GE(PassesUntil(c.next, 2), 0);
  }
  EXPECT_EQ(gShellController->previousScreen, 76);
  EXPECT_EQ(gScreenVideo, nullptr);
  EXPECT_EQ(gVideoFallbackActive, 0);
  EXPECT_EQ(gShellQuit, c.next == 4 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ShellPlayVideoCreditsCases, ShellPlayVideoCredits,
                         ::testing::Values(CreditsCase{"AfterTheIntro", true, true, 73},
                                           CreditsCase{"AfterTheIntroNoFile", true, false, 73},
                                           CreditsCase{"FromTheMainMenu", false, true, 4},
                                           CreditsCase{"FromTheMainMenuNoFile", false, false, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellPlayVideoScreens, AKeyEndsTheCreditsVideo) {
  CopyVideo("credits.smk");
  Go(7);
  manager->SendEvent(kShellControllerId, kMsgGotoScreen, 76);
  Passes(1);
  ASSERT_NE(gScreenVideo, nullptr);
  manager->DispatchKeyEvent('x', 0);
  Passes(2);
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(gScreenVideo, nullptr);
}

TEST_F(ShellPlayVideoScreens, TrainingVideoNames) {
  const std::pair<const char*, const char*> cases[] = {{"Training1.lfl", "train1.smk"},
                                                       {"Training2Training1.lfl", "train1.smk"},
                                                       {"Training2.lfl", "train2.smk"},
                                                       {"xTraining3.lfl", "train3.smk"},
                                                       {"demo.lfl", ""}};
  for (const auto& c : cases) EXPECT_STREQ(TrainingVideoName(c.first), c.second) << c.first;
}

TEST_F(ShellPlayVideoScreens, AModalCampaignVideoEndsOnAKey) {
  CopyVideo("campintro.smk", "m03_in.smk");
  gAppActive = 1;
  os::PostMessage(os::MainWindowHandle(), os::WM_CHAR, 'x', 0);
  const uint32_t start = os::GetTimeMs();
  EXPECT_EQ(PlayCampaignVideo("m03.lfl", 1), 1);
  EXPECT_LT(os::GetTimeMs() - start, 66u * 3);
  EXPECT_EQ(gEventManager, manager);
  // Without a key it plays to its end.
  const uint32_t again = os::GetTimeMs();
  EXPECT_EQ(PlayCampaignVideo("m03.lfl", 1), 1);
  EXPECT_GE(os::GetTimeMs() - again, 66u * 5);
  gAppActive = 0;
}

}  // namespace
}  // namespace ui_test
