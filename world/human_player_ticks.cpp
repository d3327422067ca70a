// The human players' tick instructions: making, queueing, delivery from the peers and
// execution at their tick.

#include "app/core/app_globals.h"
#include "platform/os/debug.h"
#include "world/battle_services.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/sim_ticks.h"
#include "world/start_file.h"
#include "world/tick_instruction.h"
#include "world/unit_services.h"
#include "world/view_services.h"
#include "world/world_grid.h"

namespace {

// The input layer's respawn request state while the player is asked to respawn.
constexpr int kRespawnRequested = 2;
// What a "respawn here" leaves: neither 0 (at start) nor 1 (here), so a further request sends
// nothing until the state is set again.
constexpr int kRespawnStateAfterRespawnHere = 45;
// Goes with both the follow and the attack orders of ExecuteCommandUnits.
constexpr int kUnitPriority = 2;
constexpr int kSelectSound = 60;

}  // namespace

TickInstruction* HumanPlayer::NewInstruction(uint8_t sizeKind, uint8_t code, int32_t guid) {
  TickInstruction* node = TakeTickInstruction(sizeKind);
  node->m_tick = StampTick();
  node->m_code = code;
  // The target is the bare slot number, which marks a player instruction; a tank command carries
  // the tank's GUID instead.
  node->m_target = Slot();
  node->m_GUID = guid;
  return node;
}

void HumanPlayer::Post(TickInstruction* node) {
  // Marked on posting rather than on execution, so Update does not post another quit while this
  // one waits for its tick.
  if (node->m_code == PLAYER_QUIT) m_quitting = 1;
  // The queue owns the node from here on, and Update releases it after running it.
  QueueTickInstruction(node);
  if (Net().IsNetworkGame()) Net().SendTankTick(node);
}

void HumanPlayer::SendTickInstruction(uint8_t code) { Post(NewInstruction(kTickSmall, code, 0)); }

void HumanPlayer::SendTickByte(uint8_t code, uint8_t value) { SendTickLong(code, value); }

// The value is widened with its sign: -5 as a short is still -5 in m_param.
void HumanPlayer::SendTickShort(uint8_t code, int16_t value) { SendTickLong(code, value); }

void HumanPlayer::SendTickLong(uint8_t code, int32_t value) {
  TickInstruction* node = NewInstruction(kTickMedium, code, 0);
  AsMedium(node)->m_param = value;
  Post(node);
}

void HumanPlayer::SendTickGUID(uint8_t code, int count) {
  // A lost tank is only logged; the instruction goes out all the same.
  if (!TankAlive()) DebugPrintf("%d Sending tick1 to dead guy %d\n", gGameTick, Slot());
  // The node carries only the first of the reserved identities. In a network game
  // ExecuteTickInstruction passes it on through usenewGUID.
  const int32_t guid = ReserveGUIDs(count);
  DebugPrintf("SendTickGUID %d %d\n", code, guid);
  Post(NewInstruction(kTickSmall, code, guid));
}

void HumanPlayer::SendTickShortGUID(uint8_t code, int16_t value, int count) {
  if (!TankAlive()) DebugPrintf("%d Sending tick1 to dead guy %d\n", gGameTick, Slot());
  const int32_t guid = ReserveGUIDs(count);
  DebugPrintf("SendTickGUID %d %d\n", code, guid);
  // A medium node is needed here because a small one has no room for the value.
  TickInstruction* node = NewInstruction(kTickMedium, code, guid);
  AsMedium(node)->m_param = value;
  Post(node);
}

// Keeps the queue in ascending tick order, which Update relies on when it stops at the first node
// not yet due. With 10, 20, 20, 30 queued, a new 20 goes behind the second 20.
void HumanPlayer::QueueTickInstruction(TickInstruction* node) {
  node->m_next = nullptr;
  if (!m_queueHead) {
    m_queueHead = m_queueTail = node;
    return;
  }
  // Equality belongs to this case, so a node with the tail's tick goes behind it.
  if (node->m_tick >= m_queueTail->m_tick) {
    m_queueTail->m_next = node;
    m_queueTail = node;
    return;
  }
  // Strictly earlier only: a tie with the head falls through to the walk and lands behind the
  // head.
  if (node->m_tick < m_queueHead->m_tick) {
    node->m_next = m_queueHead;
    m_queueHead = node;
    return;
  }
  // After the last node whose tick is not later than the new one's.
  TickInstruction* at = m_queueHead;
  while (at->Next() && at->Next()->m_tick <= node->m_tick) at = at->Next();
  // The tail needs no change, because a node that reaches this point is earlier than the tail and
  // so is linked in before it.
  node->m_next = at->m_next;
  at->m_next = node;
}

void HumanPlayer::ReleaseQueue() {
  ReleaseTickChain(m_queueHead);
  m_queueHead = m_queueTail = nullptr;
}

bool IsTickInstructionFromSender(const TickInstruction* node, int senderSlot) {
  if (!node || senderSlot < 0 || senderSlot >= kWorldPlayerSlot) return false;
  // A player instruction names the slot itself, a tank command the tank's identity.
  const bool target = node->m_target >= 0 &&
                      (node->m_target <= PLAYER_INDEX_MASK ? node->m_target == senderSlot
                                                           : (node->m_target & PLAYER_INDEX_MASK) == senderSlot);
  // An identity of 0 means that none was reserved, so there is no owner to compare.
  const bool identity = node->m_GUID == 0 || (node->m_GUID & PLAYER_INDEX_MASK) == senderSlot;
  return target && identity;
}

// Takes over the node: each path past the null check queues it, hands it to the tank's command
// queue or releases it, so the caller must not use it afterwards.
void HumanPlayer::DeliverTickInstruction(TickInstruction* node) {
  if (!node) return;
  node->m_next = nullptr;
  if (!IsTickInstructionFromSender(node, Slot())) {
    DebugPrintf("DeliverTickInstruction: refused code %d for target %d (identity %d) from the peer of slot %d\n",
                node->m_code, node->m_target, node->m_GUID, Slot());
    ReleaseTickInstruction(node);
    return;
  }
  if (node->m_target == Slot()) {
    // A remote player's tank is taken out on receipt, without waiting for the tick of the quit.
    // The rest of the departure happens when the queued instruction runs.
    if (node->m_code == PLAYER_QUIT && this != gLocalPlayer) {
      DebugPrintf("DeliverTickInstruction:  Client is dying\n");
      if (m_tank) {
        m_tank->m_hitPoints = 0;
        WorldGrid::Unregister(m_tank);
      }
      m_quitting = 1;
    }
    QueueTickInstruction(node);
  } else if (m_tank && node->m_target == m_tank->m_GUID) {
    // The tank must carry the very identity the command names; a command for any other identity of
    // this slot is released below.
    Battle().QueueTankCommand(m_tank, node);
  } else {
    ReleaseTickInstruction(node);
  }
}

void DeliverReceivedTickInstruction(TickInstruction* node, int senderSlot) {
  if (!node) return;
  // The range is tested before the array is read, and it also limits the cast below to slots under
  // kWorldPlayerSlot.
  Player* sender = senderSlot >= 0 && senderSlot < kWorldPlayerSlot ? gPlayerArray[senderSlot] : nullptr;
  if (!sender) {
    DebugPrintf("DeliverTickInstruction: refused code %d from slot %d, which has no human player\n", node->m_code,
                senderSlot);
    ReleaseTickInstruction(node);
    return;
  }
  static_cast<HumanPlayer*>(sender)->DeliverTickInstruction(node);
}

void HumanPlayer::ExecuteTickInstruction(TickInstruction* node) {
  // The test asks only for a network game and an identity, so this player's own instructions take
  // the same path as received ones. In single play the node's identity is not used.
  const bool forced = Net().IsNetworkGame() && node->m_GUID != 0;
  if (forced) {
    usenewGUID = node->m_GUID;
    gExecutingReceivedInstruction = 1;
    DebugPrintf("GUID from tick=%x type=%d\n", static_cast<unsigned>(node->m_GUID), node->m_code);
  }
  TickInstruction32* medium = AsMedium(node);
  // A node that is not medium has no parameter and reads as 0, so the cases below need no check of
  // their own.
  const int32_t param = medium ? medium->m_param : 0;
  switch (node->m_code) {
    case PLAYER_QUIT:
      LeaveGame(true);
      break;
    case TI_RESPAWN_HERE:
      ExecuteRespawn(node, false);
      break;
    case TI_RESPAWN_AT_START:
      ExecuteRespawn(node, true);
      break;
    case TI_CLEAR_TARGET:
      m_target = nullptr;
      m_targetGUID = 0;
      // The tank is told only while it is the view subject, but the player's own target is cleared
      // either way.
      if (m_tank && m_viewSubject == m_tank) Battle().SetTankTarget(m_tank, nullptr, 0);
      break;
    case TI_SET_TARGET:
      ExecuteSetTarget(param);
      break;
    case TI_COMMAND_UNITS:
      ExecuteCommandUnits();
      break;
    case TI_ALLY:
      for (int i = 0; i < kWorldPlayerSlot; ++i) {
        // The parameter holds one bit per slot: 5 allies with slots 0 and 2. Only this player's
        // row changes, so the other side has to ally separately.
        if (param & (1 << i)) gAllianceMatrix[Slot()][i] = 1;
      }
      break;
    case TI_BREAK_ALLIANCE:
      for (int i = 0; i < kWorldPlayerSlot; ++i) {
        if (param & (1 << i)) gAllianceMatrix[Slot()][i] = 0;
      }
      // Restores the player's alliance with itself in case the mask included its own bit.
      gAllianceMatrix[Slot()][Slot()] = 1;
      break;
    default:
      // TI_VIEW_OWN_TANK needs a view-return mark that nothing sets; 57, 61 and the other
      // codes have no effect.
      break;
  }
  if (forced) {
    // The identity must not outlast its instruction, so both globals go back to 0 before the next
    // node runs.
    usenewGUID = 0;
    gExecutingReceivedInstruction = 0;
  }
}

void HumanPlayer::ExecuteRespawn(TickInstruction* node, bool atStart) {
  if (this == gLocalPlayer && View().RespawnRequestState() == kRespawnRequested)
    View().SetRespawnRequestState(atStart ? 0 : kRespawnStateAfterRespawnHere);
  if (!m_tank) return;
  // In a network game a tank that is still alive is killed first, so the respawn goes ahead. In
  // single play a live tank makes the request end at the check below.
  if (Net().IsNetworkGame() && m_tank->m_hitPoints > 0) {
    DebugPrintf("Forcing hitpoints to 0\n");
    m_tank->m_hitPoints = 0;
    Battle().KillTank(m_tank);
  }
  if (m_tank->m_hitPoints > 0) return;
  // Any value but 0 allows the respawn: 3 becomes 2, while -1 stays -1.
  if (m_respawns != 0) {
    Vector3 point = Battle().TankRespawnPoint(m_tank);
    TickInstruction32* medium = AsMedium(node);
    // The yaw travels in the low 16 bits of the parameter; a node without one gives 0.
    int16_t yaw = medium ? static_cast<int16_t>(medium->m_param) : 0;
    // A start slot outside the table falls back to the tank's own respawn point and the yaw of the
    // node.
    if (atStart && m_startSlot < kMaxStartLocations) {
      point = gStartLocations[m_startSlot].position;
      yaw = gStartLocations[m_startSlot].yaw;
    }
    Battle().RespawnTank(m_tank, point, yaw);
    if (m_respawns > 0) --m_respawns;
  } else {
    // Out of respawns: the player's game is over (its own machine ends the level).
    m_stats.left = 0;
    if (this == gLocalPlayer) RequestLevelExit();
  }
}

void HumanPlayer::ExecuteSetTarget(int32_t guid) {
  if (!TankAlive()) return;
  // The low bits of a GUID name its owner, so only that player's objects are searched. The slot is
  // checked before it indexes the array.
  const int owner = guid & PLAYER_INDEX_MASK;
  GameObject* object = owner < kNumPlayerSlots && gPlayerArray[owner] ? gPlayerArray[owner]->FindObject(guid) : nullptr;
  // One of the three flags is enough. An object with none of them clears the target just as an
  // unknown GUID does.
  if (object && (object->m_flags & (OF_ORDERED | OF_ASSET | OF_NO_GRID_ON_LOAD))) {
    m_target = object;
    m_targetGUID = guid;
  } else {
    m_target = nullptr;
    m_targetGUID = 0;
  }
  if (m_viewSubject == m_tank) Battle().SetTankTarget(m_tank, m_target, m_targetGUID);
}

// One command whose effect depends on the target. A selected unit is deselected, an own unit with
// OF_ORDERED is added, another own object is followed by the selection, and a targetable object of
// a player not allied is attacked. Follow and attack orders use up the selection.
void HumanPlayer::ExecuteCommandUnits() {
  if (!TankAlive()) return;
  // Without a valid target the command serves to empty the selection.
  if (!IsTargetValid()) {
    while (m_selectionCount > 0) RemoveSelection(m_selectionCount - 1);
    return;
  }
  GameObject* target = m_target;
  if (target->m_type == kTypeBomber) return;
  for (int i = 0; i < m_selectionCount; ++i) {
    // Choosing a selected unit again takes it out and gives no order.
    if (m_selected[i] == target && m_selectedGUIDs[i] == m_targetGUID) {
      RemoveSelection(i);
      return;
    }
  }
  const bool local = this == gLocalPlayer;
  // With nine units selected this branch is skipped, so a tenth is never added.
  if (target->OwnerSlot() == Slot() && m_selectionCount < kMaxSelectedUnits - 1) {
    if (target->m_flags & OF_ORDERED) {
      m_selected[m_selectionCount] = target;
      m_selectedGUIDs[m_selectionCount] = m_targetGUID;
      // The stamp starts the life that Update measures, so each unit expires on its own tick.
      m_selectedTicks[m_selectionCount] = gGameTick;
      ++m_selectionCount;
      if (local) View().PlayCentredSound(kSelectSound);
      return;
    }
    for (int i = 0; i < m_selectionCount; ++i) {
      // An entry can have gone stale since Update last checked the selection, so each is tested
      // again before it gets an order.
      if (SelectionEntryValid(i)) Units().SetFollowTarget(m_selected[i], kUnitPriority, target);
    }
    if (local) View().PlayCentredSound(kSelectSound);
    while (m_selectionCount > 0) RemoveSelection(m_selectionCount - 1);
    return;
  }
  const int owner = target->OwnerSlot();
  // An owner beyond the player slots has no column in the matrix and counts as not allied.
  const bool allied = owner < kNumPlayerSlots && gAllianceMatrix[Slot()][owner] != 0;
  // If one of these conditions fails, nothing is ordered and the selection stays.
  if (m_selectionCount > 0 && !allied && Units().IsTargetableNotLocalTank(target)) {
    for (int i = 0; i < m_selectionCount; ++i) {
      if (SelectionEntryValid(i)) Units().OrderAttack(m_selected[i], kUnitPriority, target);
    }
    if (local) View().PlayCentredSound(kSelectSound);
    while (m_selectionCount > 0) RemoveSelection(m_selectionCount - 1);
  }
}
