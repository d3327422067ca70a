/*
 * Kills a player's mobile and ordered units by zeroing hit points, calling Die without a killer
 * and queuing removal; static objects stay.
 */
#include "world/player_commands.h"

#include "world/player.h"

namespace {

void KillList(GameObject* head) {
  for (GameObject* o = head->NextLive(); o; o = o->NextLive()) {
    o->m_hitPoints = 0;
    o->Die(nullptr);
    o->QueueForRemoval();
  }
}

}  // namespace

void KillPlayerUnits(Player* player) {
  if (!player) return;
  KillList(player->MobileList());
  KillList(player->OrderedList());
}

void OrderPlayerUnitsTo(Player*, const Vector3&) {}
