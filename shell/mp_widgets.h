#pragma once
// The small widget makers the multiplayer screens share: labels of the shell strings, caption
// buttons, the one-line entries on which Enter and Tab end the input, and the show, hide and
// free steps that keep the event manager's regions in step.

#include <cstdint>

#include "ui/button_gadget.h"

class ListBoxGadget;
class ScreenElement;
class TextEntryGadget;
class TextLabelGadget;

// A shell string of file 4 (id 0x400xx) or 2 (0x200xx).
const char* MpText(uint32_t id);
// A label of the string with its top-left corner at (x, y), shown; rightAlignX > 0 puts its
// right edge there instead.
TextLabelGadget* MakeMpLabel(uint32_t id, int x, int y, int rightAlignX = -1);
// A caption button (frame colour), not shown.
CaptionButtonGadget* MakeMpButton(int32_t objectId, uint32_t textId, int x, int y, int width, int height, int frame,
                                  UiCallback click, int param);
// A GDI entry of the width at (x, y) with its initial text and length limit; Enter and Tab
// run the handler (and end the input unless keepFocus), every edit runs onChange when given.
TextEntryGadget* MakeMpEntry(const char* initial, int x, int y, int width, int maxLength, UiCallback entered,
                             int param, UiCallback onChange = nullptr, bool keepFocus = false);
// A list with the quick slider at (x, y) of width x height, frame colour 164.
ListBoxGadget* MakeMpList(int32_t objectId, int x, int y, int width, int height);
void ShowMp(ScreenElement* element);
void HideMp(ScreenElement* element);
// Hides, deactivates and deletes; the pointer becomes null.
template <class T>
void FreeMp(T*& element) {
  if (!element) return;
  HideMp(element);
  delete element;
  element = nullptr;
}
