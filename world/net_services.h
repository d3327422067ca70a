#pragma once
// What the world core needs of the network game: whether one is played, and the reports of
// hit points and destroyed objects to the peers. Installed with SetNetServices; the neutral
// services say that no network game is played.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;
class Player;
class TickInstruction;

class NetServices {
 public:
  virtual ~NetServices() = default;
  // A network game is being played.
  virtual bool IsNetworkGame();
  // A network game with a network manager.
  virtual bool HasNetManager();
  virtual void SendHitPointsToAll(int32_t victimGUID, int32_t attackerGUID, int32_t hitPoints);
  virtual void SendObjectDestroyed(int32_t victimGUID, int32_t attackerGUID);

  // What the players need of the network game (the neutral answers: not the host, nothing
  // sent, no peers).
  // This machine hosts the network game.
  virtual bool IsHost();
  // Encodes an instruction into the outgoing tank-tick packet (the caller keeps the node).
  virtual void SendTankTick(const TickInstruction* node);
  // The network layer's own records of a player who leaves: its network id is forgotten.
  virtual void ClearPlayerNetId(int slot);
  // Frees a peer's transport state (queued messages, out-of-order buffer).
  virtual void FreePeerState(int slot);
  // One player fewer in the network game; the number left.
  virtual int PlayerLeft();
  // The last peer left: the network manager is deleted and the game stops being a network
  // game.
  virtual void EndNetworkGame();
  // The host tells a remote player that its mission ended.
  virtual void SendEndMission(int slot, int objective, const char* text, int delayTicks, int left);

  // The announcements of the computer units, sent by the machine that controls a unit (the
  // neutral services send nothing).
  // A new object, for the peers to create alike.
  virtual void SendObjectCreate(int objectType, int32_t guid, int attribIndex, const Placement& placement);
  // The order a unit begins.
  virtual void SendUnitOrder(int32_t guid, int priority, int kind, GameObject* target, const Vector3& point,
                             int pathStep, int value, int loop, int objectType, const Vector3& position);
  // Asks the controlling machine to attack a target.
  virtual void SendUnitAttack(int32_t guid, int priority, int32_t targetGUID, int controllerSlot);
  // A guard-object order.
  virtual void SendUnitTargetObject(int32_t guid, int priority, int32_t objectGUID);
  // A guard-position order.
  virtual void SendUnitMovePoint(int32_t guid, int priority, const Vector3& point);
  // A machine that does not control the unit tells its controller that the unit was attacked.
  virtual void SendUnitAttacked(int32_t guid, int32_t attackerGUID, int damage, int controllerSlot);
  // The unit's new controlling slot.
  virtual void SendUnitOwner(int32_t guid, int controllerSlot);
  // The unit's periodic state report to one player.
  virtual void SendUnitState(int slot, int32_t guid, const Vector3& destination, int moveState,
                             const Placement& placement, uint16_t randomIndex);
  // A hit seen on another machine, to the unit's controlling slot.
  virtual void SendHitPoints(int slot, int32_t guid, int32_t attackerGUID, int32_t hitPoints);
  // Hit points that rose (repairs), to every peer.
  virtual void SendHitPointsUpToAll(int32_t guid, int32_t hitPoints);
  // An AAV's movement: destination, movement state and target (0 = none).
  virtual void SendAavOrder(int32_t guid, const Vector3& destination, int moveState, int32_t targetGUID);
  // The player's tank touched a checkpoint of a route at a tick.
  virtual void SendCheckpoint(int slot, int route, int32_t tick);
  // The host is handing the game over to another machine.
  virtual bool IsHostHandingOver();
  // The peer's transport is busy (no transport state, or 10 or more queued messages).
  virtual bool IsPeerQueueBusy(int slot);

  // The player's tank picked up a power-up (the power-up's index byte names it).
  virtual void SendPowerUp(int32_t netId, int kind, int amount, int indexByte);
  // A power-up entered the world: its identity, placement, unit attribute, kind, amount and
  // state bits.
  virtual void SendObjectSpawn(int32_t guid, const Placement& placement, int attribIndex, int kind, int amount,
                               int stateBits);

  // A nav point added (add 1) or removed (add 0) at its index; the name is not sent.
  virtual void SendNavPoint(int index, const char* name, int style, int add, int32_t guid, float x, float z);

  // What the host's mission script tells the peers (the neutral services send nothing). A
  // player index of -1 means every player.
  virtual void SendPlayMessage(int player, const char* text);                    // kind 3
  virtual void SendBillboard(int player, int seconds, const char* text);         // kind 4
  virtual void SendPlaySound(int player, int sound);                             // kind 5
  virtual void SendSetMovementPath(const char* unitName, const char* pathName);  // kind 8
  virtual void SendSetGate(const char* chainName, int value);                    // kind 9
  virtual void SendSetTeleporter(const char* name, int value);                   // kind 10
  virtual void SendRefreshWeapons(int player);                                   // kind 11
  // The owner travels as its slot; -1 takes the owner away.
  virtual void SendSetTeleporterOwner(const char* name, int ownerSlot);  // kind 12
  virtual void SendIntVariable(int32_t id, int32_t value);               // kind 25
  virtual void SendLocVariable(int32_t id, const float* xyz);            // kind 26
  virtual void SendDefaultVictory(int32_t value);                        // kind 27
  virtual void SendNuke(int player, const float* xyz);                   // kind 35
  // Slot -1 is the par-time text; value -1 keeps the stored value.
  virtual void SendDebrief(int slot, const char* text, int32_t value);  // kind 38
  // A row (0..7) of the multiplayer roster panel: the player and its text.
  virtual void SetRosterRow(int row, Player* player, const char* text);
  // The player slot a roster row shows (-1: an empty row); the debrief screens read it.
  virtual int GetRosterRowPlayer(int row);
};

// Non-zero while a message received from a peer is being applied: nothing is announced then.
extern int32_t gApplyingNetMessage;

void SetNetServices(NetServices* services);
NetServices& Net();
