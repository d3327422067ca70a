/*
 * Creates and configures the labels, caption buttons, text entries and lists of the multiplayer
 * screens, and shows or hides them. An entry is really an MpEntry, which carries a handler, its
 * parameter and a focus flag; the Enter key leads to EndInput, which casts the object back and
 * runs that handler. Labels and entries come back already shown, while buttons and lists still
 * need ShowMp. The caller owns each widget it receives.
 */
#include "shell/mp_widgets.h"

#include "app/memory/memory.h"
#include "shell/shell_text.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/text_entry.h"

namespace {

constexpr int kLabelColour = 245;
constexpr int kLabelFont = 1;
constexpr int kEntryHeight = 18;
constexpr int kEnterKey = 13;

// An entry with the handler that Enter runs.
class MpEntry : public TextEntryGadget {
 public:
  using TextEntryGadget::TextEntryGadget;
  UiCallback entered = nullptr;
  int param = 0;
  bool keepFocus = false;
};

// Enter: the input ends (the entry gives up the keys), then the entry's own handler runs.
int EndInput(UiObject* object, int message, int key) {
  auto* entry = static_cast<MpEntry*>(object);
  // The focus is given up before the handler runs, so a handler that moves the focus elsewhere is
  // not undone here.
  if (!entry->keepFocus && gEventManager && gEventManager->focusObject == entry) gEventManager->SetFocusHandler(nullptr, nullptr, 0);
  return entry->entered ? entry->entered(entry, message, entry->param) : key;
}

}  // namespace

// The high half picks the text file and the low half the string: 0x400B1 is string 0xB1 of file 4.
const char* MpText(uint32_t id) { return ShellString(id >> 16, id & 0xFFFF); }

TextLabelGadget* MakeMpLabel(uint32_t id, int x, int y, int rightAlignX) {
  auto* label = new TextLabelGadget(MpText(id), kLabelColour, kLabelFont, -1, -1, 0, 0, 254);
  label->MoveTo(rightAlignX > 0 ? rightAlignX - label->Width() : x, y, 10);
  label->Show();
  return label;
}

CaptionButtonGadget* MakeMpButton(int32_t objectId, uint32_t textId, int x, int y, int width, int height, int frame,
                                  UiCallback click, int param) {
  auto* b = new CaptionButtonGadget(objectId, 2, MpText(textId), 6, width, height, -1, -1, click, param, nullptr, 0,
                                    nullptr);
  b->MoveTo(x, y, 10);
  b->SetFrame(frame);
  b->SetSounds(43, 44, -1);
  return b;
}

TextEntryGadget* MakeMpEntry(const char* initial, int x, int y, int width, int maxLength, UiCallback entered,
                             int param, UiCallback onChange, bool keepFocus) {
  auto* entry = new MpEntry(-1, 2, initial ? initial : "", x, y, width, kEntryHeight);
  entry->SetMaxLength(maxLength);
  entry->AddKeyAction(kEnterKey, EndInput);
  entry->entered = entered;
  entry->param = param;
  entry->keepFocus = keepFocus;
  entry->onChange = onChange;
  // One parameter serves both handlers, so the change handler also learns which entry was edited.
  entry->changeValue = param;
  entry->MoveTo(x, y, 10);
  entry->Show();
  entry->Activate();
  return entry;
}

ListBoxGadget* MakeMpList(int32_t objectId, int x, int y, int width, int height) {
  auto* list = new ListBoxGadget(objectId, kListHoverTracking | kListClickable | kListScrollBar | kListSticky, nullptr,
                                 "media\\dibs\\mainmenu\\quickslider.bmp");
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(width);
  list->SetHeight(height);
  list->MoveTo(x, y, 10);
  list->SetFrameColour(164);
  return list;
}

void ShowMp(ScreenElement* w) {
  if (!w) return;
  w->Show();
  // The class test guards the cast: labels and other plain elements are only shown, while buttons
  // also start to take input.
  if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Activate();
}

void HideMp(ScreenElement* w) {
  if (!w) return;
  w->Hide();
  if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Deactivate();
}
