// What the message, sound and display statements do when they run. A statement without a
// player slot is, in a network game, meant for every player and is sent to all peers.

#include <cstring>
#include <string>

#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "platform/os/debug.h"
#include "script/script_exec.h"
#include "script/script_hud_services.h"
#include "script/script_statements.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/net_services.h"

namespace {

constexpr uint8_t kGotoOverheadInstruction = 57;
constexpr int kRosterRows = 8;

void PlayCentred(int sound) {
  const float pan = 0.5f;
  PlaySoundPanned(sound, &pan, 0);
}

void ShowOnStatusLine(const std::string& text, int seconds) { ScriptHud().ShowStatusText(text, seconds); }

// Hit points of 0 or less count as dead, and a missing player or tank gives false as well.
bool LocalTankAlive() { return gLocalPlayer && gLocalPlayer->m_tank && gLocalPlayer->m_tank->m_hitPoints > 0; }

}  // namespace

// Returns 0 when the text cannot be composed or the player is not there, otherwise 1, even when
// there was nobody to send to. Slot -1 addresses all peers.
int PlayMessageAction::Execute() {
  std::string text;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  if (Net().IsNetworkGame() && m_player->IsImplicit()) {
    if (Net().HasNetManager()) Net().SendPlayMessage(-1, text.c_str());
    return 1;
  }
  if (player != gLocalPlayer && ScriptNetGame()) Net().SendPlayMessage(player->Slot(), text.c_str());
  return 1;
}

int PlaySoundAction::Execute() {
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  // A negative index stands for no sound, as the compile-time lookup returns -1 for an unknown
  // name. The statement still counts as carried out, and the last message sound is left as it was.
  if (m_sound < 0) return 1;
  // Recorded before the recipient is chosen, so it changes here even when the sound goes only to
  // another machine.
  if (gSoundMan) gSoundMan->m_lastMessageSound = m_sound;
  if (Net().IsNetworkGame() && m_player->IsImplicit() && Net().HasNetManager()) {
    DebugPrintf("broadcast sound\n");
    Net().SendPlaySound(-1, m_sound);
    // The send serves the peers, so this machine plays the sound itself. Unlike the branch for a
    // single player, this one does not ask whether the local tank is alive.
    PlayCentred(m_sound);
    return 1;
  }
  // A local player whose tank is dead falls through to the next test, which excludes the local
  // player, so nothing is played or sent and the result is 1.
  if (player == gLocalPlayer && LocalTankAlive()) {
    PlayCentred(m_sound);
    return 1;
  }
  if (ScriptNetGame() && player != gLocalPlayer) Net().SendPlaySound(player->Slot(), m_sound);
  return 1;
}

int ShowBillboardAction::Execute() {
  if (!m_text) return 0;
  std::string text;
  // The broadcast case comes first because it needs no player object. Without a network manager it
  // returns 1 before any text is composed.
  if (Net().IsNetworkGame() && m_player->IsImplicit()) {
    if (!Net().HasNetManager()) return 1;
    DebugPrintf("broadcast billboard\n");
    if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
    Net().SendBillboard(-1, m_seconds, text.c_str());
    ShowOnStatusLine(text, m_seconds);
    return 1;
  }
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
  // A single recipient sees the billboard on one machine only: here if it is the local player,
  // otherwise on the machine its slot is sent to.
  if (player == gLocalPlayer) {
    ShowOnStatusLine(text, m_seconds);
    return 1;
  }
  if (ScriptNetGame()) Net().SendBillboard(player->Slot(), m_seconds, text.c_str());
  return 1;
}

int HudDisplayAction::Execute() {
  int32_t row = 0;
  if (!m_row->Get(&row)) return 0;
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  std::string text;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
  if (row < 0 || row >= kRosterRows) return 0;  // the panel has no such row
  Net().SetRosterRow(row, player, text.c_str());
  return 1;
}

int PrintErrorAction::Execute() {
  std::string text;
  return ComposeScriptBuffer(m_text.get(), text) ? 1 : 0;
}

int GotoOverheadAction::Execute() {
  HumanPlayer* player = m_player->GetHumanPlayer();
  // The instruction needs a player in use with a tank that still has hit points. In other cases
  // nothing is sent and the statement still returns 1.
  if (player && player->m_inUse && player->m_tank && player->m_tank->m_hitPoints != 0)
    player->SendTickInstruction(kGotoOverheadInstruction);
  return 1;
}
