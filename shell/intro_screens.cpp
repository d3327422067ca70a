// The start-up sequence's video screens: the maker logo's video (its still picture for 5 s,
// or until a click or a key, when the video cannot be played), and the intro (on to the title
// screen at once without it).

#include "app/display/display.h"
#include "app/sound/sound_manager.h"
#include "shell/movie_widget.h"
#include "shell/screen_manager.h"
#include "shell/shell_goto.h"
#include "shell/shell_state.h"
#include "platform/os/clock.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/value_controls.h"

int32_t gVideoFallbackActive = 0;

namespace {

constexpr int kIntroScreen = 88;
constexpr int kTitleScreen = 73;
constexpr int kShellWidth = 640, kShellHeight = 480;

void ShowStillPicture(ShellScreenManager* m, const char* palette, const char* picture, int next) {
  LoadShellPalette(palette);
  delete m->stillPicture;
  m->stillPicture = new PictureGadget(picture, kPictureSurface, 0);
  m->stillPicture->MoveTo(0, 0, 0);
  m->stillPicture->Show();
  CreateClickRegion(m, next);
  gTimedGoToStart = os::GetTimeMs();
  if (gEventManager) {
    gEventManager->AddIdleFunction(TimedGoToIdle, next);
    gEventManager->SetKeyFunction(GoToKeyFunction, next);
  }
  gVideoFallbackActive = 1;
}

}  // namespace

// What a video screen's enter installed, removed again.
void VideoExit(ShellScreenManager* m) {
  StopScreenVideo();
  if (gEventManager) {
    gEventManager->RemoveIdleFunction(TimedGoToIdle);
    gEventManager->RemoveIdleFunction(SingleUseGoToIdle);
    gEventManager->ClearKeyFunction(0);
  }
  FreeClickRegion(m);
  delete m->stillPicture;
  m->stillPicture = nullptr;
  gVideoFallbackActive = 0;
}

namespace {

bool gIntroStarted = false;

}  // namespace

int MakerLogoEnter(ShellScreenManager* m) {
  HideMouseCursor();
  LoadShellPalette("media\\palettes\\logoQ4Xpal.bmp");
  if (PlayVideo(kIntroScreen, "q4x_logo.smk", -1, -1)) return 1;
  ShowStillPicture(m, "media\\palettes\\logoQ4Xpal.bmp", "media\\dibs\\intros\\logoQ4X.bmp", kIntroScreen);
  return 1;
}

// The studio logo fills the screen through a picture of its own.
int StudioLogoEnter(ShellScreenManager* m) {
  if (PlayVideo(kIntroScreen, "marnoth_logo.smk", 0, 0, kShellWidth, kShellHeight)) return 1;
  ShowStillPicture(m, "media\\palettes\\logomarnothpal.bmp", "media\\dibs\\intros\\logomarnoth.bmp", kIntroScreen);
  return 1;
}

int LogoVideoLeave(ShellScreenManager* m) {
  VideoExit(m);
  ClearShellScreen();
  return 1;
}

int IntroVideoEnter(ShellScreenManager*) {
  if (gIntroStarted) return 1;
  gIntroStarted = true;
  if (PlayVideo(kTitleScreen, "intro.smk", -1, -1)) return 1;
  gVideoFallbackActive = 1;
  if (gEventManager) gEventManager->AddIdleFunction(SingleUseGoToIdle, kTitleScreen);
  return 1;
}

int IntroVideoLeave(ShellScreenManager* m) {
  const bool played = gScreenVideo != nullptr;
  VideoExit(m);
  if (played) ClearShellScreen();
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  LoadSoundGroup(1);
  LoadSpinArrowBitmaps();
  gIntroStarted = false;
  return 1;
}
