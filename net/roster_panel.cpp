#include "net/roster_panel.h"

#include <cstdio>
#include <cstring>

#include "net/message_kinds.h"
#include "net/net_manager.h"
#include "ui/hud_layout.h"
#include "ui/ingame_backdrop.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/play_level_players.h"
#include "world/player.h"

RosterPanel gRosterPanel;

namespace {

SoftFont* CurrentFont() {
  // The current font is the one SetCurrentSoftFont answers when it is handed back at once.
  SoftFont* font = SetCurrentSoftFont(nullptr);
  SetCurrentSoftFont(font);
  return font;
}

HumanPlayer* ActiveHuman(int slot) {
  if (slot < 0 || slot >= kWorldPlayerSlot) return nullptr;
  Player* p = PlayerAt(slot);
  if (!p || !p->IsHuman() || !p->IsActive()) return nullptr;
  return static_cast<HumanPlayer*>(p);
}

void SendRow(int row, int slot, const char* text) {
  if (!Net().IsNetworkGame() || !Net().HasNetManager() || !GameNetContext()) return;
  net::KindMessage m;
  m.kind = net::kRosterRow;
  m.slot = slot;
  m.code = static_cast<uint8_t>(row);
  std::snprintf(m.text, sizeof m.text, "%s", text);
  net::SendKind(*GameNetContext(), m, net::kToAll);
}

}  // namespace

void InitRosterPanel() {
  RosterPanel& r = gRosterPanel;
  int active = 0;
  for (int slot = 0; slot < kWorldPlayerSlot; ++slot) active += ActiveHuman(slot) ? 1 : 0;
  for (int i = 0; i < kRosterRows; ++i) {
    r.rows[i].player = i;
    r.rows[i].text[0] = '\0';
  }
  r.rowHeight = GetSoftFontHeight(nullptr) + 5;
  r.left = GetHudRect(kHudRosterPanel).left - 2;
  r.top = GetHudRect(kHudRosterPanel).top;
  r.right = r.left + r.width;
  r.bottom = r.top + r.rowHeight * active + 10;
}

void ClearRosterPanelState() {
  InitRosterPanel();
  gRosterPanel.rowsInitialised = 0;
}

void SetRosterRow(int row, int playerSlot, const char* text) {
  if (playerSlot < 0 || playerSlot >= kWorldPlayerSlot) return;
  if (row < 0 || row >= kRosterRows || !text) return;
  RosterPanel& r = gRosterPanel;
  if (!r.rowsInitialised) {
    for (RosterRow& each : r.rows) {
      each.player = -1;
      each.text[0] = '\0';
    }
    r.rowsInitialised = 1;
  }
  RosterRow& target = r.rows[row];
  char cut[kRosterTextChars];
  std::snprintf(cut, sizeof cut, "%s", text);
  if (target.player == playerSlot && std::strcmp(target.text, cut) == 0) return;
  if (SoftFont* font = CurrentFont()) {
    int w = 0, h = 0;
    font->MeasureText(text, w, h);
    const int needed = w + GetHudRect(kHudRosterTextOffset).left + 4;
    if (needed > r.width) r.width = needed;
  }
  r.right = r.left + r.width;
  std::memcpy(target.text, cut, sizeof cut);
  target.player = playerSlot;
  if (!gApplyingNetMessage) SendRow(row, playerSlot, text);
}

int GetRosterRowPlayer(int row) { return row >= 0 && row < kRosterRows ? gRosterPanel.rows[row].player : -1; }

void DrawRosterPanel() {
  RosterPanel& r = gRosterPanel;
  const int clip = EnableSoftTextClip(0);
  const int32_t rect[4] = {r.left, r.top, r.right, r.bottom};
  DrawTranslucentRect(rect);
  DrawBevelFrame(rect);
  const int x = r.left + 2;
  int y = r.top + 2;
  const int column = GetHudRect(kHudRosterTextOffset).left;
  for (const RosterRow& row : r.rows) {
    HumanPlayer* human = ActiveHuman(row.player);
    if (!human) continue;
    SetSoftTextColour(human->m_colours[0]);
    char name[64];
    if (human->InUse()) std::snprintf(name, sizeof name, "%s", human->m_name);
    else std::snprintf(name, sizeof name, "%s G", human->m_name);
    DrawSoftTextAt(x, y, name);
    DrawSoftTextAt(x + column, y, row.text);
    y += r.rowHeight;
  }
  (void)clip;
  EnableSoftTextClip(1);
}
