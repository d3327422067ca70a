#include "shell/screen_manager.h"

#include "app/sound_manager.h"
#include "shell/shell.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"

ShellScreenManager* gShellScreenManager = nullptr;

namespace {

constexpr int kGridCell = 10;
constexpr int kGridColour = 240;
constexpr int kGridDepth = 6;
constexpr int kGridGrowMs = 250;
constexpr int kRightPanelFrame = 5, kLargePanelFrame = 7;

template <typename T>
void Free(T*& widget) {
  if (!widget) return;
  if constexpr (std::is_base_of_v<ButtonGadgetBase, T>) widget->Deactivate();
  delete widget;
  widget = nullptr;
}

}  // namespace

ShellScreenManager::ShellScreenManager() : UiObject(kShellScreenManagerId) {}

ShellScreenManager::~ShellScreenManager() {
  TeardownShellWidgets();
  if (gShellScreenManager == this) gShellScreenManager = nullptr;
}

void ShellScreenManager::BuildShellWidgets() {
  if (gCommandLineLevel || widgetsBuilt) return;
  widgetsBuilt = 1;
  BuildMainMenuBackground();
  LoadSoundGroup(1);
  BuildMainMenuButtons(this);
  LoadSpinArrowBitmaps();
}

void ShellScreenManager::TeardownShellWidgets() {
  if (gCommandLineLevel) return;
  FreeClickRegion(this);
  for (GridBox*& box : gridBoxes) Free(box);
  Free(mainMenuPicture);
  Free(titlePicture);
  Free(stillPicture);
  for (RadioButtonGadget*& button : mainMenuColumn) Free(button);
  if (widgetsBuilt) {
    UnloadSoundGroup(1);
    FreeSpinArrowBitmaps();
  }
  widgetsBuilt = 0;
}

void ShellScreenManager::BuildMainMenuBackground() {
  if (mainMenuPicture) return;
  mainMenuPicture = new PictureGadget("media\\dibs\\mainmenu\\mainmenu.bmp", kPictureSurface, 0);
  mainMenuPicture->MoveTo(0, 0, 0);
  if (gridBoxes[0]) return;
  for (int k = 0; k < kMainMenuGridBoxes; ++k) {
    const UiRect frame = kShellFrames[k];
    GridBox* box = gridBoxes[k] = new GridBox(kGridColour, kGridCell);
    box->rect = frame;
    box->targetRect = frame;
    box->startRect = UiRect{frame.left, frame.top, frame.left, frame.bottom};
    box->drawRect = box->startRect;
    box->MoveTo(frame.left, frame.top, kGridDepth);
  }
}

void ShellScreenManager::HideGridBoxes() {
  for (GridBox* box : gridBoxes)
    if (box) box->Hide();
}

void ShellScreenManager::ShowGridBoxes(bool panels) {
  for (int k = 0; k < kMainMenuGridBoxes; ++k) {
    GridBox* box = gridBoxes[k];
    if (!box || (!panels && (k == kRightPanelFrame || k == kLargePanelFrame))) continue;
    box->Show();
    if (box->drawRect.right != box->targetRect.right) {
      const int end = -1, duration = kGridGrowMs, direction = 1, extra = 0;
      box->StartTimer(&end, &duration, &direction, &extra, nullptr);
    }
  }
}
