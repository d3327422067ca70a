#pragma once
// What the in-game menu files share: the widgets of the pause menu, the mission panel and the
// yes/no box, the guarded freeing of widgets, and the common draw pattern.

#include <cstdint>

#include "shell/ingame_layout.h"
#include "shell/ingame_menus.h"

class CaptionButtonGadget;
class FramedPanel;
class KeyBindListGadget;
class ScreenElement;
class ScrollListGadget;
class TextLabelGadget;

extern FramedPanel* gPausePanel;
extern CaptionButtonGadget* gPauseButtons[4];
extern KeyBindListGadget* gKeyBindList;
extern ScreenElement* gSoundPanel;

extern CaptionButtonGadget* gMissionTitle;
extern ScrollListGadget* gMissionTextList;
extern CaptionButtonGadget* gMissionCloseButton;

extern FramedPanel* gYesNoPanel;
extern CaptionButtonGadget* gYesButton;
extern CaptionButtonGadget* gNoButton;
extern TextLabelGadget* gYesNoText;

// Runs a button's action with the menu widgets' freeing held back: a widget freed while an
// action runs (the pressed button itself, often) is hidden and deactivated at once and deleted
// only when the outermost action has returned to a safe point (the next frame's update, the
// next opening or a bulk close outside any action).
int RunGuardedAction(MenuAction action, UiObject* object, int message, int value);
template <MenuAction Action>
int GuardedAction(UiObject* object, int message, int value) {
  return RunGuardedAction(Action, object, message, value);
}

// Frees the widget (see GuardedAction) and clears the pointer; nothing for a null pointer.
// The widget's type must be complete where this is used.
void FreeMenuElement(ScreenElement* element);
template <typename T>
void FreeMenuWidget(T*& widget) {
  T* w = widget;
  widget = nullptr;
  if (w) FreeMenuElement(static_cast<ScreenElement*>(w));
}
// Deletes the widgets held back, when no action runs.
void FlushFreedMenuWidgets();

// The screen of the current resolution, (0, 0, width - 1, height - 1).
void MenuScreenRect(int32_t out[4]);
// The panel's rectangle as the backdrop covers it.
void PanelRect(const FramedPanel* panel, int32_t out[4]);
// Gives the pause panel a layout rectangle's size and moves it to its top-left corner at
// depth 0.
void PlacePausePanel(const MenuRect& r);
// Steps 1 to 4 of every menu's draw: the backdrop and the bevel over the pause panel inside a
// scene, the viewport clip opened to the screen meanwhile. The pause menu fills its two
// triangles itself (an opaque box in colour 12 when none are free); the other menus use the
// default colour's rectangle. The 8-bit rasterizer has no translucency: the pause panel itself
// is drawn, opaque.
void DrawMenuBackdrop(bool pauseMenu);
// Draws the element when it exists and meets the clip, clipped to the common part.
void DrawMenuElement(ScreenElement* element, const int32_t* clip);
// Activates the pause buttons of the kind of game (both lists are all four).
void ActivatePauseButtons();
