/*
 * Shows the key map as a list and edits it. FillKeyBindList rebuilds the rows from gKeyMap, and
 * each row carries its action index as its click parameter. Once the list is active, OnKeyPressed
 * reads that index from the row under the pointer, changes gKeyMap and replaces the rows affected,
 * so map and list stay in step without a full refill.
 */
#include "ui/key_bind_list.h"

#include <cstdio>

#include "app/files/string_table.h"
#include "app/input/keymap.h"
#include "ui/event_manager.h"
#include "ui/front_end_services.h"
#include "ui/front_end_state.h"

const char* const kKeyBindScrollBitmap = "media\\dibs\\mainmenu\\quickslider.bmp";
const int kKeyBindSeparators[kKeyBindSeparatorCount] = {4, 7, 11, 36, 43};

namespace {

constexpr int kScanEscape = 1;
constexpr int kLastNamedKey = 220;

int RowClicked(UiObject*, int, int) { return 1; }

int Scheme() { return gShellScreenManager ? 6 : 2; }

// Answers 0 for a row that is no ButtonGadget; separators carry 0 as well, so Bindable turns both
// away.
int RowAction(const ButtonGadgetBase* row) {
  const auto* button = dynamic_cast<const ButtonGadget*>(row);
  return button ? button->clickParam : 0;
}

// Action 0 is refused because 0 in gKeyMap marks a key without an action.
bool Bindable(int action) { return action > 0 && action < kKeyActionCount && gKeyActions[action].bindable; }

ButtonGadget* MakeSeparatorRow(int width) {
  return new CaptionButtonGadget(-1, 1, " ", Scheme(), width, 12, 0, 0, nullptr, 0, nullptr, 0, nullptr);
}

}  // namespace

ButtonGadget* MakeKeyBindRow(int action, int scanCode, int width) {
  const char* name = "";
  if (gStringTable && action >= 0 && action < kKeyActionCount) name = gStringTable->GetString(gKeyActions[action].nameId);
  const char* key = scanCode >= 1 && scanCode <= kLastNamedKey ? gKeyNames[scanCode] : "---";
  char text[256];
  // The column number stands between two vertical tabs, so in play a caption reads name, \v200\v,
  // key.
  std::snprintf(text, sizeof text, "%s\v%d\v%s", name ? name : "",
                gShellScreenManager ? kKeyColumnFrontEnd : kKeyColumnInGame, key);
  return new CaptionButtonGadget(-1, 0, text, Scheme(), width, 12, 2, -1, RowClicked, action, nullptr, 0, nullptr);
}

KeyBindListGadget::KeyBindListGadget(int32_t objectId, int flags, UiCallback notify)
    : ListBoxGadget(objectId, flags, notify, kKeyBindScrollBitmap) {}

int KeyBindListGadget::Activate() {
  const bool was = active != 0;
  ListBoxGadget::Activate();
  // Registers only on the change from inactive to active; a repeated Activate would otherwise
  // register the handler again.
  if (!was && active && gEventManager)
    gEventManager->Register(this, kMsgKeyPressed, static_cast<UiMessageHandler>(&KeyBindListGadget::OnKeyPressed));
  return 1;
}

int FillKeyBindList(UiObject* object, int, int) {
  auto* list = dynamic_cast<ListBoxGadget*>(object);
  if (!list) return 1;
  list->DeleteAllItems();
  const int width = list->ItemAreaWidth();
  int made = 0, nextSeparator = 0;
  for (int i = 0; i < kKeyActionCount; ++i) {
    if (!gKeyActions[i].bindable) continue;
    // Separators are not counted in made, so the first one, at 4, follows four bindable rows.
    if (nextSeparator < kKeyBindSeparatorCount && made == kKeyBindSeparators[nextSeparator]) {
      list->AddItem(MakeSeparatorRow(width));
      ++nextSeparator;
    }
    // The lowest matching scan code is shown. Without a match code ends at 221, which
    // MakeKeyBindRow turns into "---". The search compares the action field while the row keeps
    // the index i, which OnKeyPressed writes to the map, so the two must agree.
    int code = 0;
    while (code <= kLastNamedKey && gKeyMap[code] != gKeyActions[i].action) ++code;
    list->AddItem(MakeKeyBindRow(i, code, width));
    ++made;
  }
  return 1;
}

int KeyBindListGadget::OnKeyPressed(int scanCode) {
  // The key map has 256 entries.
  if (scanCode < 0 || scanCode >= kKeyMapSize) return 0;
  ButtonGadgetBase* row = hoverItem;
  if (!row) return 0;
  // Escape is caught before any binding, so it can't be assigned to an action here.
  if (scanCode == kScanEscape) return gShellScreenManager ? 0 : FrontEnd().SuspendInGameMenu(0, -1, -1);
  const int action = RowAction(row);
  if (!Bindable(action)) return 0;
  const int width = ItemAreaWidth();
  const int other = gKeyMap[scanCode];
  // The key may belong to another action, whose row must then lose it. If key 30 held action 5 and
  // the pointer is over action 9, row 5 changes to "---" and key 30 goes to 9.
  if (other != 0 && other != action) {
    for (ButtonGadgetBase* item = firstItem; item; item = item->link) {
      if (item == row || RowAction(item) != other) continue;
      // ReplaceItem hands back the old row, which is deleted here; the loop must stop then, as
      // item->link would be read from freed memory.
      delete ReplaceItem(item, MakeKeyBindRow(other, 0, width));
      break;
    }
  }
  for (int code = 0; code < kKeyMapSize; ++code)
    if (gKeyMap[code] == action) gKeyMap[code] = 0;
  // Comes after the loop that clears the action's old keys; the other way round, the new binding
  // would be wiped too. An action thus ends with exactly one key.
  gKeyMap[scanCode] = action;
  delete ReplaceItem(row, MakeKeyBindRow(action, scanCode, width));
  return 1;
}
