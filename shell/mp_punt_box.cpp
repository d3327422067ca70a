// The host's punt box on the set-up screen: one button beside a player's row (Punt for a
// seated player, Close for a free open slot, Open for a closed one) on an event manager of its
// own, with a click anywhere else closing it; the set-up's idle work goes on underneath.
// Closing from the box's own button only hides the box: the modal manager that is running the
// button's handler is destroyed after its pass, and the buttons live as long as the set-up.

#include "net/session.h"
#include "net/session_machine.h"
#include "shell/mp_setup.h"
#include "shell/mp_widgets.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"

namespace {

net::Session& S() { return GameSession(); }

// The slot the box acts on: open, not the host's own slot 0.
int BoxSlot() {
  const MpSetupState* st = gMpSetupState;
  return st && st->puntSlot > 0 && st->puntSlot < kMpRows ? st->puntSlot : -1;
}

void OpenPuntBox(int slot) {
  MpSetupState* st = gMpSetupState;
  if (!st || !st->puntBox || slot <= 0 || slot >= kMpRows || gSavedEventManager) return;
  net::Session& s = S();
  BeginModalManager();
  st->puntSlot = slot;
  st->puntAway->Activate();
  const int y = 135 + 40 * slot + 5;
  st->puntBox->MoveTo(90, y - 5, 12);
  st->puntBox->Show();
  CaptionButtonGadget* button = nullptr;
  if (!s.open[slot]) button = st->puntOpen;
  else if (s.Seats().InUse(slot)) button = st->puntPunt;
  else button = st->puntClose;
  button->MoveTo(100, y, 13);
  ShowMp(button);
}

void Finish() {
  S().rosterChanged = true;
  ClosePuntBox();
  RefreshMpSetupScreen();
}

}  // namespace

void ClosePuntBox() {
  MpSetupState* st = gMpSetupState;
  if (!st || st->puntSlot < 0) return;
  HideMp(st->puntPunt);
  HideMp(st->puntClose);
  HideMp(st->puntOpen);
  if (st->puntBox) st->puntBox->Hide();
  if (st->puntAway) st->puntAway->Deactivate();
  st->puntSlot = -1;
  EndModalManager(st->puntAway);
}

int OnPuntButton(UiObject*, int, int slot) {
  MpSetupState* st = gMpSetupState;
  if (!st) return 1;
  if (st->puntSlot >= 0) ClosePuntBox();
  else OpenPuntBox(slot);
  return 1;
}

int PuntPlayer(UiObject*, int, int) {
  const int slot = BoxSlot();
  if (slot > 0 && S().Seats().InUse(slot)) S().Seats().Vacate(slot);
  Finish();
  return 1;
}

int CloseSlot(UiObject*, int, int) {
  const int slot = BoxSlot();
  if (slot > 0) {
    if (S().Seats().InUse(slot)) S().Seats().Vacate(slot);
    S().SetSlotOpen(slot, false);
  }
  Finish();
  return 1;
}

int OpenSlot(UiObject*, int, int) {
  const int slot = BoxSlot();
  if (slot > 0 && !S().Seats().InUse(slot) && !S().open[slot]) S().SetSlotOpen(slot, true);
  Finish();
  return 1;
}

int CancelPuntBox(UiObject*, int, int) {
  ClosePuntBox();
  return 1;
}
