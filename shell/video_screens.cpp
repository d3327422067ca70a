// The video screens between the front end's steps: the credits video (after the intro, or on
// the way out of the program), the training level's video before the level, the campaign
// intro and a mission's briefing before the campaign screen, and the chapter-won and game-won
// videos. Without their video each goes on at once.

#include <cstring>
#include <string>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/sound/cd_player.h"
#include "shell/movie_widget.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_screens.h"
#include "ui/event_manager.h"
#include "ui/shell_screen.h"

namespace {

constexpr int kRunLevelScreen = 55, kCampaignScreen = 61, kMainMenuScreen = 7;
constexpr int kIntroScreen = 88, kTitleScreen = 73, kQuitScreen = 4;

void GoOnAtOnce(int next) {
  if (gEventManager) gEventManager->AddIdleFunction(SingleUseGoToIdle, next);
}

void StopCd() {
  if (gCDPlayer) gCDPlayer->Stop();
}

void RestartCd() {
  if (gCDPlayer) gCDPlayer->Play(0);
}

// A centred video whose CD music stops once it started.
int CentredVideo(const char* file, int next) {
  if (!PlayVideo(next, file, -1, -1)) {
    GoOnAtOnce(next);
    return 1;
  }
  StopCd();
  return 1;
}

bool CameFromTheIntro() { return gShellController && gShellController->previousScreen == kIntroScreen; }

}  // namespace

// After the intro the credits lead to the title screen; reached any other way they end the
// program, so the front end's widgets go first, with the cursor and the CD music.
int CreditsVideoEnter(ShellScreenManager* m) {
  const bool fromIntro = CameFromTheIntro();
  const int next = fromIntro ? kTitleScreen : kQuitScreen;
  if (!fromIntro) {
    m->TeardownShellWidgets();
    HideMouseCursor();
    StopCd();
  }
  if (PlayVideo(next, "credits.smk", -1, -1)) return 1;
  // Without the video the timed go-to, started long ago, goes on at the first idle pass.
  gVideoFallbackActive = 1;
  gTimedGoToStart = 0;
  if (gEventManager) gEventManager->AddIdleFunction(TimedGoToIdle, next);
  return 1;
}

int TrainingVideoEnter(ShellScreenManager*) {
  StopCd();
  ClearShellScreen();
  const char* file = TrainingVideoName(gLevelFileName);
  if (!*file || !PlayVideo(kRunLevelScreen, file, 160, 120)) GoOnAtOnce(kRunLevelScreen);
  return 1;
}

int TrainingVideoLeave(ShellScreenManager* m) {
  VideoExit(m);
  RestartCd();
  return 1;
}

// The campaign's intro and a mission's briefing come from the menus: the menu goes first, or
// it would stay around the video in the video's palette.
int CampaignIntroVideoEnter(ShellScreenManager* m) {
  HideWholeMainMenu(m);
  return CentredVideo("campintro.smk", kCampaignScreen);
}

int BriefingVideoEnter(ShellScreenManager* m) {
  HideWholeMainMenu(m);
  std::string name = gLevelFileName;
  name = name.substr(0, name.find('.')) + "_brief.smk";
  return CentredVideo(name.c_str(), kCampaignScreen);
}

int CampaignVideoLeave(ShellScreenManager* m) {
  VideoExit(m);
  RestartCd();
  return 1;
}

int ChapterWonVideoEnter(ShellScreenManager*) { return CentredVideo("wincamp.smk", kCampaignScreen); }

int GameWonVideoEnter(ShellScreenManager*) { return CentredVideo("wingame.smk", kMainMenuScreen); }

// The credits' leave is the same: the screen cleared only when the video had started.
int WonVideoLeave(ShellScreenManager* m) {
  const bool played = gScreenVideo != nullptr;
  VideoExit(m);
  if (played) ClearShellScreen();
  return 1;
}
