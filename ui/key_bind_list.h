#pragma once
// The controls screen's key-binding list: one row per bindable key action showing the action's
// name and its key; a key pressed over a row (message 1006 with the scan code) binds it.

#include "ui/list_box.h"

class ButtonGadget;

extern const char* const kKeyBindScrollBitmap;  // "media\dibs\mainmenu\quickslider.bmp"
// The key name column: with the front end's screen manager, and during play.
constexpr int kKeyColumnFrontEnd = 310;
constexpr int kKeyColumnInGame = 200;
// A separator row comes before the bindable rows counted here (from 0).
constexpr int kKeyBindSeparatorCount = 5;
extern const int kKeyBindSeparators[kKeyBindSeparatorCount];

class KeyBindListGadget : public ListBoxGadget {
 public:
  KeyBindListGadget(int32_t objectId, int flags, UiCallback notify);
  int Activate() override;
  // 1 when a binding was made.
  int OnKeyPressed(int scanCode);
};

// The notify callback: the list filled anew from the key map. Answers 1.
int FillKeyBindList(UiObject* list, int message, int value);
// A row of an action with its key ("---" for codes outside 1 ... 220).
ButtonGadget* MakeKeyBindRow(int action, int scanCode, int width);
