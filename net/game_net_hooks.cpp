// The game's answers to the network layer: its tick and pause clock, the delivery of a peer's
// timed instructions to that player, a dropped player taken out, chat lines on the status
// line, the scores to send, the world player's identities skipped, and the received kinds.

#include <cstring>

#include "app/core/game_clock.h"
#include "net/game_net.h"
#include "net/message_kinds.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/os/clock.h"
#include "ui/status_line.h"
#include "world/human_player.h"
#include "world/play_services.h"
#include "world/player.h"
#include "world/tick_instruction.h"

namespace {

constexpr int kChatSeconds = 4;

HumanPlayer* HumanAt(int slot) {
  if (slot < 0 || slot >= kWorldPlayerSlot || !gPlayerArray[slot] || !gPlayerArray[slot]->IsHuman()) return nullptr;
  return static_cast<HumanPlayer*>(gPlayerArray[slot]);
}

}  // namespace

int32_t GameNetHooks::CurrentTick() {
  if (gGamePaused && gPauseMark > 0) return gPauseMark >> 5;
  return StampTick();
}

void GameNetHooks::DeliverTickInstruction(int slot, TickInstruction* node) { DeliverReceivedTickInstruction(node, slot); }

bool GameNetHooks::IsPaused() { return gGamePaused != 0; }
void GameNetHooks::PauseGame() { Play().PauseGame(); }
void GameNetHooks::ResumeGame(uint32_t pausedMs) { Play().ResumeGame(pausedMs); }
uint32_t GameNetHooks::PausedTime() { return GetPausedTime(); }

void GameNetHooks::AbortMission() {
  if (gLocalPlayer) gLocalPlayer->AbortMission();
}

void GameNetHooks::Downaplayer(int slot) {
  if (HumanPlayer* h = HumanAt(slot)) h->Downaplayer();
}

void GameNetHooks::ShowChat(int, const char* text) { ShowStatusMessage(kChatSeconds, "%s", text); }

void GameNetHooks::SendClockSyncDone(int slot) { GameSession().SendClockSyncDone(slot); }

bool GameNetHooks::TakeScoreChange(int slot, int32_t* score, uint8_t* stats80) {
  Player* p = slot >= 0 && slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  if (!p || !p->m_stats.changed) return false;
  p->m_stats.changed = 0;
  *score = p->TotalKills();
  static_assert(sizeof p->m_stats.entries == net::kStatsBytes, "the statistics block is the kill and loss table");
  std::memcpy(stats80, p->m_stats.entries, sizeof p->m_stats.entries);
  return true;
}

void GameNetHooks::SkipWorldGUIDs(int count) {
  if (Player* world = gPlayerArray[kWorldPlayerSlot]) world->m_guidCounter += count;
}

void GameNetHooks::ApplyMessage(int senderSlot, const net::KindMessage& message) { ApplyGameMessage(senderSlot, message); }

GameNetHooks& TheGameNetHooks() {
  static GameNetHooks hooks;
  return hooks;
}
