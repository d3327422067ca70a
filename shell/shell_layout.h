#pragma once
// The front end's fixed 640 x 480 layout: the nine frame rectangles and the positions derived
// from them by fixed offsets (written out as constants).

#include "ui/ui_object.h"

// 0 title bar, 1-4 the main-menu button boxes, 5 right panel, 6 back strip, 7 large panel,
// 8 credits text area. Frames 0-7 are also the main-menu background's grid boxes.
constexpr UiRect kShellFrames[9] = {
    {115, 48, 595, 68},
    {95, 150, 265, 190},
    {95, 240, 265, 280},
    {95, 325, 265, 365},
    {95, 410, 265, 450},
    {355, 150, 575, 450},
    {602, 220, 632, 390},
    {25, 150, 575, 450},
    {116, 147, 525, 395},
};
constexpr int kFrameWidth(int k) { return kShellFrames[k].right - kShellFrames[k].left; }
constexpr int kFrameHeight(int k) { return kShellFrames[k].bottom - kShellFrames[k].top; }

// The main-menu column: title, the four main-menu buttons, the back button.
struct LayoutBox {
  int x, y, width, height;
};
constexpr int kBackButtonX = kShellFrames[6].left + 5;
constexpr int kBackButtonY = kShellFrames[6].top + 40;
constexpr int kBackButtonWidth = 20;
constexpr int kBackButtonHeight = 90;
constexpr LayoutBox MenuButtonBox(int k) {
  return {kShellFrames[k].left + 10, kShellFrames[k].top + 5, kFrameWidth(k) - 15, kFrameHeight(k) - 10};
}
constexpr LayoutBox kMainMenuColumn[6] = {
    {kShellFrames[0].left, kShellFrames[0].top, kFrameWidth(0), kFrameHeight(0)},
    MenuButtonBox(1),
    MenuButtonBox(2),
    MenuButtonBox(3),
    MenuButtonBox(4),
    {kBackButtonX, kBackButtonY, kBackButtonWidth, kBackButtonHeight},
};
// Row k (1 to 4) of the four-row menus in the right panel.
constexpr LayoutBox RightPanelRow(int k) {
  return {kShellFrames[5].left + 5, kShellFrames[k].top + 5, kFrameWidth(5) - 10, kFrameHeight(k) - 10};
}

// The sound panel's four captions.
struct LayoutPoint {
  int x, y;
};
constexpr LayoutPoint kSoundCaptionPos[4] = {{405, 225}, {405, 255}, {405, 285}, {500, 175}};

// The level select screen: start-level and level-folder buttons, a further position, three rows.
constexpr LayoutPoint kLevelSelectButtons[2] = {{325, 370}, {325, 410}};
constexpr LayoutPoint kLevelSelectCorner = {43, 170};
constexpr LayoutPoint kLevelSelectRows[3] = {{265, 170}, {265, 280}, {265, 300}};

// The saved-games screen: two x and five y positions.
constexpr int kSavedGamesX[2] = {365, 400};
constexpr int kSavedGamesY[5] = {160, 180, 220, 330, 280};

// The key-assignment screen: its frame (the large panel) and the positions derived from it.
struct KeyScreenLayout {
  UiRect frame;
  int x[7];  // left + 20, + 22, + 80, + 150, + 230, + 390, right - 180
  int y[9];  // top + 10, + 15, + 20, + 35, + 50, + 60, + 78, + 90, bottom - 40
};
constexpr KeyScreenLayout kKeyScreenLayout = {
    kShellFrames[7],
    {kShellFrames[7].left + 20, kShellFrames[7].left + 22, kShellFrames[7].left + 80, kShellFrames[7].left + 150,
     kShellFrames[7].left + 230, kShellFrames[7].left + 390, kShellFrames[7].right - 180},
    {kShellFrames[7].top + 10, kShellFrames[7].top + 15, kShellFrames[7].top + 20, kShellFrames[7].top + 35,
     kShellFrames[7].top + 50, kShellFrames[7].top + 60, kShellFrames[7].top + 78, kShellFrames[7].top + 90,
     kShellFrames[7].bottom - 40}};

// The campaign screens.
constexpr UiRect kCampaignObjectivesRect = {45, 170, 265, 430};
constexpr LayoutBox kCampaignButtons[6] = {{45, 170, 200, 14}, {355, 380, 180, 20}, {355, 410, 180, 20}, {395, 300, 100, 20}, {395, 340, 100, 20}, {305, 170, 350, 100}};
constexpr LayoutPoint kCampaignRadios[5] = {{460, 325}, {460, 365}, {460, 395}, {460, 425}, {590, 350}};
constexpr LayoutPoint kCampaignFlowPoint = {450, 315};

// The three panels of the spin control's frame and their offsets.
constexpr LayoutPoint kSpinFrameSizes[3] = {{90, 105}, {85, 40}, {51, 24}};
constexpr LayoutPoint kSpinFrameOffsets[3] = {{0, 0}, {3, 4}, {21, 69}};
