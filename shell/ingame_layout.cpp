// The in-game menus' layout tables; the derived ones are filled by one static initialiser in
// a fixed order, each step reading only fixed values and earlier results.

#include "shell/ingame_layout.h"

#include "app/display/display_modes.h"

const int32_t kMenuMargin[kMenuModes] = {5, 10, 10, 10, 10};
const int32_t kMenuFont[kMenuModes] = {0, 1, 1, 1, 1};
const int32_t kMenuButtonHeight[kMenuModes] = {17, 20, 20, 20, 20};
const int32_t kPausePanelWidth[kMenuModes] = {192, 220, 220, 220, 220};
const int32_t kPausePanelHeight[kMenuModes] = {175, 130, 130, 130, 130};
const int32_t kMenuCentringWidth[kMenuModes] = {320, 640, 640, 800, 1024};
const int32_t kMenuCentringHeight[kMenuModes] = {200, 480, 480, 600, 768};
// One row per pause button from the top, measured down from the panel: a pitch of 25 lines in mode
// 0 and 30 in the others.
const int32_t kPauseButtonYOffset[4][kMenuModes] = {
    {5, 10, 10, 10, 10}, {30, 40, 40, 40, 40}, {55, 70, 70, 70, 70}, {80, 100, 100, 100, 100}};
const int32_t kNameFieldFont[kMenuModes] = {0, 1, 1, 1, 1};

int32_t gPausePanelX[kMenuModes];
int32_t gPausePanelY[kMenuModes];
MenuRect gPauseRect[kMenuModes];
MenuRect gMissionRect[kMenuModes];
int32_t gPauseButtonWidth[kMenuModes];
int32_t gPauseButtonXOffset[4][kMenuModes];
int32_t gFileListX[kMenuModes];
int32_t gFileListY[kMenuModes];
int32_t gFileListWidth[kMenuModes];
// Only mode 0 has its height fixed here. The other entries start at zero and are filled by
// DeriveLayouts, whose height loop starts at mode 1 to leave this 50 alone.
int32_t gFileListHeight[kMenuModes] = {50};

namespace {

int Width(const MenuRect& r) { return r.right - r.left; }

// The order matters: panel corners first, then the rectangles built from them, then the sizes
// measured from the rectangles. In mode 1 the corner is (640 - 220) / 2 = 210 and (480 - 130) / 2
// = 175, giving the rectangle 210, 175, 430, 305.
bool DeriveLayouts() {
  for (int m = 0; m < kMenuModes; ++m) gPausePanelX[m] = (kMenuCentringWidth[m] - kPausePanelWidth[m]) >> 1;
  for (int m = 0; m < kMenuModes; ++m) gPausePanelY[m] = (kMenuCentringHeight[m] - kPausePanelHeight[m]) >> 1;
  for (int m = 0; m < kMenuModes; ++m)
    gPauseRect[m] = {gPausePanelX[m], gPausePanelY[m], gPausePanelX[m] + kPausePanelWidth[m],
                     gPausePanelY[m] + kPausePanelHeight[m]};
  for (int m = 0; m < kMenuModes; ++m) {
    gMissionRect[m] = gPauseRect[m];
    if (m == 1 || m == 2) {
      gMissionRect[m].top = 135;
      gMissionRect[m].bottom = 315;
    }
  }
  for (int m = 0; m < kMenuModes; ++m) gPauseButtonWidth[m] = Width(gPauseRect[m]) - 2 * kMenuMargin[m];
  for (int m = 0; m < kMenuModes; ++m) gFileListWidth[m] = Width(gPauseRect[m]) - (m == 0 ? 10 : 20);
  // In mode 1 this gives 305 - 70 - 175 = 60 lines, the panel height less seven margins.
  for (int m = 1; m < kMenuModes; ++m)
    gFileListHeight[m] = gPauseRect[m].bottom - 7 * kMenuMargin[m] - gPauseRect[m].top;
  for (int m = 0; m < kMenuModes; ++m) gFileListX[m] = gPausePanelX[m] + (m == 0 ? 5 : 10);
  for (int m = 0; m < kMenuModes; ++m) gFileListY[m] = gPausePanelY[m] + 20;
  for (int b = 0; b < 4; ++b)
    for (int m = 0; m < kMenuModes; ++m) gPauseButtonXOffset[b][m] = kMenuMargin[m];
  return true;
}

// Exists only to run DeriveLayouts during static initialisation. The tables it reads are constants
// and so are ready by then, but another file's static initialiser could run earlier and still find
// zeroes.
const bool gLayoutsDerived = DeriveLayouts();

}  // namespace

// Out-of-range modes go to the nearest end, -1 to 0 and 7 to 4, so the result can index the layout
// tables directly.
int MenuMode() {
  const int m = gResolutionMode;
  return m < 0 ? 0 : (m >= kMenuModes ? kMenuModes - 1 : m);
}
