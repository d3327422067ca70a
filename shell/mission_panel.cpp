// The mission panel (in-game menu state 7): the mission's title, its objectives text in a
// scrolling list and a close button, inside the pause panel grown to the mission rectangle.

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/ingame_menu_widgets.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/value_controls.h"
#include "world/objectives.h"

// Builds, shows, draws and closes the mission panel around three global widgets. OpenMissionPanel
// creates them, ActivateMissionPanel grows the pause panel to the mission rectangle and turns them
// on, and DrawMissionPanel paints them. The close button's handler shrinks the panel again, frees
// the widgets and hands control back to the pause menu. Sizes and positions come from tables
// indexed by MenuMode().
CaptionButtonGadget* gMissionTitle = nullptr;
ScrollListGadget* gMissionTextList = nullptr;
CaptionButtonGadget* gMissionCloseButton = nullptr;

namespace {

constexpr uint32_t kGameTexts = 2;
constexpr uint32_t kMissionTitleText = 0x20, kCloseText = 0x2E;
constexpr int kMissionListId = 900;
constexpr int kMissionCloseId = 5000;
constexpr int kListFrame = 164;
constexpr int kCloseFrame = 246;
constexpr int kCloseClickSound = 38;

// The title text with its first "%s" replaced by the mission's name; the table's text is never
// used as a format.
std::string MissionTitleText() {
  std::string text = ShellString(kGameTexts, kMissionTitleText);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, gPlayedLevelName);
  return text;
}

// Puts the pause panel back to its own rectangle and turns the widgets off without freeing them,
// so ActivateMissionPanel can bring them back. Null widgets are skipped.
void HideMissionWidgets() {
  PlacePausePanel(gPauseRect[MenuMode()]);
  if (gMissionCloseButton) gMissionCloseButton->Deactivate();
  if (gMissionTextList) gMissionTextList->Deactivate();
  if (gMissionTitle) gMissionTitle->Hide();
}

}  // namespace

// Frees each old widget before making the new one, so the panel can be opened again without a
// close in between. The pause panel keeps its size until ActivateMissionPanel.
void OpenMissionPanel() {
  const int mode = MenuMode();
  const MenuRect& r = gMissionRect[mode];
  const int m = kMenuMargin[mode];
  const int h = kMenuButtonHeight[mode];

  FreeMenuWidget(gMissionTitle);
  gMissionTitle = new CaptionButtonGadget(-1, 1, MissionTitleText().c_str(), 2, -1, -1, 0, 0, nullptr, 0, nullptr, 0,
                                          nullptr);
  gMissionTitle->MoveTo(r.left + m, r.top + m, 1);

  FreeMenuWidget(gMissionTextList);
  gMissionTextList = new ScrollListGadget(kMissionListId, kListScrollBar, nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
  if (gMissionTextList->vThumbPicture) gMissionTextList->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  // One margin is left free on each side: with left 100, right 500 and margin 10 the width is 500
  // - 20 - 100 = 380. The width is set before the objectives text is wrapped into the list.
  gMissionTextList->SetWidth(r.right - 2 * m - r.left);
  // The list starts six margins below the top, leaving room for the title, and is half the panel
  // high less two margins. It therefore ends four margins below the panel's middle.
  gMissionTextList->SetHeight((r.bottom - r.top) / 2 - 2 * m);
  gMissionTextList->MoveTo(r.left + m, r.top + 6 * m, 1);
  gMissionTextList->Show();
  gMissionTextList->Activate();
  gMissionTextList->AddWrappedText(gLevelObjectives, 0, 0);
  gMissionTextList->SetFrameColour(kListFrame);

  FreeMenuWidget(gMissionCloseButton);
  gMissionCloseButton =
      new CaptionButtonGadget(kMissionCloseId, kMenuFont[mode], ShellString(kGameTexts, kCloseText), 2,
                              r.right - 2 * m - r.left, h, -1, -1, GuardedAction<OnMissionPanelClose>, 0, nullptr, 0,
                              nullptr);
  // Placed by its built height, so that its lower edge stays one margin above the panel's bottom.
  gMissionCloseButton->MoveTo(r.left + m, r.bottom - m - gMissionCloseButton->Height(), 1);
  gMissionCloseButton->SetFrame(kCloseFrame);
  gMissionCloseButton->SetSounds(-1, kCloseClickSound, -1);
}

// Expects OpenMissionPanel to have run; if it has not, only the panel's rectangle changes.
void ActivateMissionPanel() {
  PlacePausePanel(gMissionRect[MenuMode()]);
  if (gMissionCloseButton) gMissionCloseButton->Activate();
  if (gMissionTextList) {
    gMissionTextList->Show();
    gMissionTextList->Activate();
  }
  if (gMissionTitle) gMissionTitle->Show();
}

void DeactivateMissionPanel() { HideMissionWidgets(); }

void CloseMissionPanel() {
  FreeMenuWidget(gMissionCloseButton);
  FreeMenuWidget(gMissionTextList);
  FreeMenuWidget(gMissionTitle);
}

// The backdrop comes first because the widgets are painted over it.
void DrawMissionPanel() {
  DrawMenuBackdrop(false);
  int32_t screen[4];
  MenuScreenRect(screen);
  DrawMenuElement(gMissionTextList, screen);
  DrawMenuElement(gMissionTitle, screen);
  DrawMenuElement(gMissionCloseButton, screen);
}

// The order matters: the widgets are turned off while they still exist, then freed, and only then
// are the pause buttons activated and the state set back to kMenuPause.
int OnMissionPanelClose(UiObject*, int, int) {
  HideMissionWidgets();
  CloseMissionPanel();
  ActivatePauseButtons();
  gInGameMenuState = kMenuPause;
  return 1;
}

void CloseGraphicsMenu() { FreeSpinArrowBitmaps(); }
