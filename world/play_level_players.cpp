/*
 * Gives the play loop free functions over the player records, by index or by pointer. PlayerAt
 * does the range check, and HumanAt builds on it, casting only after IsHuman has confirmed the
 * type. Several functions accept a null player and do nothing, but the list links, UpdatePlayer,
 * ResetPlayer and ResetPlayerGUIDCounter dereference it at once.
 */
#include "world/play_level_players.h"

#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/player.h"

namespace {

HumanPlayer* HumanAt(int index) {
  Player* player = PlayerAt(index);
  return player && player->IsHuman() ? static_cast<HumanPlayer*>(player) : nullptr;
}

}  // namespace

Player* PlayerAt(int index) { return index >= 0 && index < kNumPlayerSlots ? gPlayerArray[index] : nullptr; }

// This is the record's own slot, not its start slot, so seating the player elsewhere does not
// change it.
int PlayerIndex(const Player* player) { return player ? int(player->m_slot) : -1; }

bool PlayerIsActive(const Player* player) { return player && player->IsActive(); }

bool HumanSlotInUse(int index) {
  const HumanPlayer* human = HumanAt(index);
  return human && human->InUse();
}

Player* NextActivePlayer(const Player* player) { return player->m_next; }

void SetNextActivePlayer(Player* player, Player* next) { player->m_next = next; }

void ResetPlayersForLevel(bool networkGame) {
  for (int i = 0; i < kNumPlayerSlots; ++i) {
    Player* player = PlayerAt(i);
    // The record may not exist, and everything below dereferences it.
    if (!player) continue;
    if (networkGame) {
      player->m_guidCounter = 1;
      player->m_lives = 0;
    } else {
      player->m_lives = 5;
    }
    player->m_stats.Reset();
    // A mission's end (its quit and end tick) belongs to the level that ended: a second level
    // in the same run would otherwise never end by its script.
    player->ResetMissionState();
    if (HumanPlayer* human = HumanAt(i)) {
      human->m_respawns = 0;
      // The tank's play-area count belongs to the level (the world hash reads it).
      human->m_areaCount = 0;
    }
  }
}

void ActivatePlayer(Player* player) {
  if (player) player->Activate();
}

void SeatPlayer(Player* player, int startSlot) {
  if (player) player->SetSlot(startSlot);
}

void UpdatePlayer(Player* player) { player->Update(); }

void ResetPlayer(Player* player) { player->Reset(); }

void ResetPlayerGUIDCounter(Player* player) { player->ResetGUIDCounter(); }

// Without a player the answer is 0 and no counter moves.
int32_t AllocPlayerGUID(Player* player) { return player ? player->AllocGUID() : 0; }

void AddPlayerObject(Player* player, GameObject* object) {
  if (player && object) player->AddObject(object);
}

void SetPlayerTank(Player* player, GameObject* tank) {
  // The cast is valid only after IsHuman; for another kind of player the call does nothing.
  if (player && player->IsHuman()) static_cast<HumanPlayer*>(player)->m_tank = tank;
}

void CheckLocalSightTarget() {
  if (gLocalPlayer && gLocalPlayer->IsActive()) gLocalPlayer->CheckSightTarget();
}

GameObject* LocalPlayerTank() { return gLocalPlayer ? gLocalPlayer->m_tank : nullptr; }
