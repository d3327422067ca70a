#pragma once
// What the world core needs of the network game: whether one is played, and the reports of
// hit points and destroyed objects to the peers. Installed with SetNetServices; the neutral
// services say that no network game is played.

#include <cstdint>

#include "app/orientation.h"

class GameObject;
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

  // A nav point added (add 1) or removed (add 0) at its index; the name is not sent.
  virtual void SendNavPoint(int index, const char* name, int style, int add, int32_t guid, float x, float z);
};

// Non-zero while a message received from a peer is being applied: nothing is announced then.
extern int32_t gApplyingNetMessage;

void SetNetServices(NetServices* services);
NetServices& Net();
