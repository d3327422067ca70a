// The loading screen: a picture with a bar that grows one step for each stage of the level's
// start, drawn straight onto both display buffers (no shell loop runs meanwhile).

#include "shell/loading_screen.h"

#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "platform/display/surface.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"

LoadingScreenState gLoadingScreen;

namespace {

constexpr int kBarX = 154, kBarY = 368;
constexpr int kBarKey = 64;
constexpr int kTextColour = 253;

}  // namespace

void BeginLoadingScreen(int steps) {
  EndLoadingScreen();
  LoadingScreenState& s = gLoadingScreen;
  // At least one step, so that the bar's share is defined.
  s.steps = steps < 1 ? 1 : steps;
  s.completed = 0;
  ClearShellScreen();
  LoadScreenPalette("media\\dibs\\loading\\barsoft.bmp");
  s.background = new PictureGadget("media\\dibs\\loading\\loadsoft.bmp", kPictureSurface, 0);
  s.bar = new PictureGadget("media\\dibs\\loading\\barsoft.bmp", kPictureSurface, 0);
  s.bar->colourKey = kBarKey;
  s.bar->SetBlitMode(kBlitColourKeyed);
  s.barWidth = s.bar->Width();
  // The text colour of the screens that come after is theirs again at the end.
  s.savedTextColour = GetSoftTextColour();
  SetSoftTextColour(kTextColour);
  EnableSoftTextClip(0);
  s.active = 1;
}

int LoadingBarWidth(const LoadingScreenState& s) {
  if (s.steps < 1 || s.completed < 1) return 0;
  const int completed = s.completed > s.steps ? s.steps : s.completed;
  return static_cast<int>(static_cast<float>(s.barWidth) * static_cast<float>(completed) / static_cast<float>(s.steps));
}

void StepLoadingScreen(const char*, const char*) {
  LoadingScreenState& s = gLoadingScreen;
  if (!s.active || !s.background || !s.bar) return;
  if (s.completed < s.steps) ++s.completed;
  s.background->MoveTo(0, 0, 0);
  if (gBackBuffer) {
    const UiRect full = s.background->rect;
    s.background->Draw(gBackBuffer, 0, 0, &full);
  }
  s.bar->MoveTo(kBarX, kBarY, 10);
  const UiRect barRect = s.bar->rect;
  s.bar->SetClipRect(barRect.left, barRect.top, barRect.left + LoadingBarWidth(s), barRect.bottom);
  if (gBackBuffer && LoadingBarWidth(s) > 0) s.bar->Draw(gBackBuffer, 0, 0, &barRect);
  s.bar->Invalidate();
  if (gPrimarySurface && gBackBuffer) {
    const dd::Rect screen{s.background->rect.left, s.background->rect.top, s.background->rect.right,
                          s.background->rect.bottom};
    gPrimarySurface->Blt(&screen, gBackBuffer, &screen, dd::DDBLT_WAIT, nullptr);
    gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  }
}

void EndLoadingScreen() {
  LoadingScreenState& s = gLoadingScreen;
  if (!s.active && !s.background && !s.bar) return;
  EnableSoftTextClip(1);
  SetSoftTextColour(s.savedTextColour);
  ClearShellScreen();
  delete s.background;
  delete s.bar;
  s.background = nullptr;
  s.bar = nullptr;
  s.active = 0;
}
