// The key-assignment screen: the key-binding list fed by the input layer's captured keys, the
// two built-in maps, the stick's button layout, the mouse sliders and the axis reversal; save
// writes the map, back reads the file again.

#include "app/input/input.h"
#include "app/input/keymap.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/key_bind_list.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"

namespace {

// Builds the key-assignment screen on enter and takes it down on leave; in between, the work is
// done by the widgets' callbacks. Slider and layout changes go into the profile at once, while the
// axis reversal stays in its toggle until save copies it. Handlers reach the list by id through
// the event manager, and the same 200 stands in ForwardKeyToShell, so the two must change
// together.
constexpr int kKeyBindListId = 200;
constexpr const char* kKnob = "media\\dibs\\options\\keyboard\\knob.bmp";

void RefillList() {
  if (gEventManager) gEventManager->SendEvent(kKeyBindListId, kMsgListKey, -1);
}

// The profile's word and the toggle are cleared together: OnSave copies the toggle into the
// profile, so a toggle left checked would bring the old reversal back. The refill comes last, once
// the new map is in place.
void UseMap(void (*set)()) {
  set();
  if (gPlayerProfile) gPlayerProfile->keyToggle = 0;
  ShellScreenManager* m = gShellScreenManager;
  if (m && m->axisToggle) m->axisToggle->Uncheck();
  RefillList();
}

int OnSave(UiObject*, int, int) {
  SaveKeyMap();
  ShellScreenManager* m = gShellScreenManager;
  // The toggle has no click callback, so this is where its state reaches the profile. It is read
  // before the screen change, because leaving frees the widgets.
  if (gPlayerProfile && m && m->axisToggle) gPlayerProfile->keyToggle = m->axisToggle->toggledOn;
  GoToScreen(7);
  return 1;
}

int OnDefaultMap(UiObject*, int, int) {
  UseMap(SetDefaultKeyMap);
  return 1;
}

int OnAlternateMap(UiObject*, int, int) {
  UseMap(SetAlternateKeyMap);
  return 1;
}

int OnMouseSpeed(UiObject*, int, float* value) {
  if (gPlayerProfile && value) gPlayerProfile->mouseScale = *value;
  return 1;
}

int OnMouseAcceleration(UiObject*, int, float* value) {
  if (gPlayerProfile && value) gPlayerProfile->mouseAcceleration = *value;
  return 1;
}

// The layout is the radio button's index, 0 to 2. RunLevelFromShell later turns it round as 2 -
// layout, so layout 0 gives joystick state 2 and layout 2 gives 0.
int OnLayout(UiObject*, int, int layout) {
  if (gPlayerProfile) gPlayerProfile->stickLayout = layout;
  RebuildButtonMap(layout);
  RefillList();
  return 1;
}

// A null click makes a plain label, without sounds or frame. The caller still has to place, show
// and activate the result.
CaptionButtonGadget* MakeButton(uint32_t file, uint32_t text, int width, UiCallback click) {
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(file, text), 6, width, 20, -1, -1, click, 0, nullptr, 0,
                                    nullptr);
  if (click) {
    b->SetSounds(43, 44, -1);
    b->SetFrame(245);
  }
  return b;
}

void ShowAndActivate(ButtonGadgetBase* b) {
  if (!b) return;
  b->Show();
  b->Activate();
}

}  // namespace

int KeyScreenEnter(ShellScreenManager* m) {
  SetTitleCaption(31);
  const KeyScreenLayout& at = kKeyScreenLayout;
  const UiRect panel = at.frame;
  auto* list = new KeyBindListGadget(kKeyBindListId, kListHoverTracking | kListScrollBar, FillKeyBindList);
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  // Leaves 20 on either side, and 30 above and 60 below: a panel 400 by 300 gives a list 360 by
  // 210.
  list->SetWidth(panel.right - panel.left - 40);
  list->SetHeight(panel.bottom - panel.top - 90);
  list->MoveTo(panel.left + 20, panel.top + 30, 10);
  list->SetFrameColour(164);
  m->keyBindList = list;
  // Above the list: the three stick layouts and the axis reversal; below it the two maps and
  // save on one row, the two mouse sliders with their labels under them.
  const int top = at.y[0], foot = at.y[8], foot2 = at.y[8] + 20;
  m->keyButtons[0] = MakeButton(2, 46, 160, OnSave);
  m->keyButtons[0]->MoveTo(at.x[6], foot, 10);
  m->keyButtons[1] = MakeButton(2, 50, 120, OnDefaultMap);
  m->keyButtons[1]->MoveTo(at.x[0], foot, 10);
  m->keyButtons[2] = MakeButton(2, 51, 120, OnAlternateMap);
  m->keyButtons[2]->MoveTo(at.x[3], foot, 10);
  m->axisToggle = new ToggleButtonGadget(-1, 2, ShellString(2, 49), 6, 120, 20, -1, -1, nullptr, 0, nullptr, 0,
                                         nullptr);
  m->axisToggle->SetFrame(245);
  m->axisToggle->MoveTo(at.x[5], top, 10);
  // Without a profile the sliders start at these defaults, and their callbacks then drop each
  // change.
  const float starts[2] = {gPlayerProfile ? gPlayerProfile->mouseScale : 0.5f,
                           gPlayerProfile ? gPlayerProfile->mouseAcceleration : 0.25f};
  const SliderCallback changes[2] = {OnMouseSpeed, OnMouseAcceleration};
  const int labelX[2] = {at.x[1], at.x[4]};
  for (int k = 0; k < 2; ++k) {
    m->sliderLabels[k] = MakeButton(4, 84 + static_cast<uint32_t>(k), 60, nullptr);
    m->sliderLabels[k]->MoveTo(labelX[k], foot2, 10);
    m->mouseSliders[k] = new SliderGadget(-1, kKnob, 120, 13, changes[k], 0, 1, starts[k], nullptr, changes[k]);
    m->mouseSliders[k]->SetTrackFrameColour(164);
    m->mouseSliders[k]->MoveTo(labelX[k] + 70, foot2 + 1, 10);
  }
  FillKeyBindList(list, -1, -1);
  // Indexed by layout number, not by string order: layout 2 gets id 887 and string 52, and passes
  // 2 to OnLayout.
  const uint32_t layoutTexts[3] = {53, 54, 52};
  const int radioX[3] = {at.x[0], at.x[3], at.x[4]};
  for (int n = 0; n < 3; ++n) {
    auto* r = new RadioButtonGadget(885 + n, 55, 2, ShellString(2, layoutTexts[n]), 6, 70, 20, -1, -1, OnLayout, n,
                                    nullptr, 0, nullptr);
    r->SetSounds(49, 49, -1);
    r->MoveTo(radioX[n], top, 10);
    m->layoutRadios[n] = r;
  }
  HideMainMenuButtons(0, 1);
  CreateBackButton();
  ShowScreenPicture(m, "media\\dibs\\mainmenu\\campaign.bmp");
  m->ShowPanelBox(7);
  // Switched on only now that the list exists and is filled, since captured keys are sent to it.
  SetInputMode(kInputModeKeyAssignment);
  for (ButtonGadgetBase* b : m->keyButtons) ShowAndActivate(b);
  ShowAndActivate(list);
  ShowAndActivate(m->axisToggle);
  // The toggle starts from the profile's word (not always unchecked): a save without touching
  // it keeps the reversal.
  if (gPlayerProfile && gPlayerProfile->keyToggle) m->axisToggle->Check();
  for (int k = 0; k < 2; ++k) {
    ShowAndActivate(m->sliderLabels[k]);
    m->sliderLabels[k]->Deactivate();
    ShowAndActivate(m->mouseSliders[k]);
  }
  // A stored layout outside 0 to 2 matches no button here, so none gets checked.
  const int layout = gPlayerProfile ? gPlayerProfile->stickLayout : 1;
  for (int n = 0; n < 3; ++n) {
    ShowAndActivate(m->layoutRadios[n]);
    if (n == layout) m->layoutRadios[n]->Check();
  }
  return 1;
}

// Key capture ends before the list it feeds is freed. The menu is put back here because
// MainMenuEnter returns at once when the previous screen is 16, this one.
int KeyScreenLeave(ShellScreenManager* m) {
  SetInputMode(kInputModeShell);
  m->FreeScreenWidgets();
  ResetBackButton();
  RestoreMainMenu(m);
  return 1;
}
