#pragma once
// The network game wired to the game: the services the world, units, tank, script and HUD call
// (every sender over the game's network context), and the game's answers to the network layer
// (its clock and pause, the delivery of a peer's timed instructions, a dropped player, chat
// lines, scores, and the handlers of the received message kinds).

#include <cstdint>

#include "net/net_hooks.h"
#include "world/net_services.h"

class GameNetServices : public NetServices {
 public:
  bool IsNetworkGame() override;
  bool HasNetManager() override;
  bool IsHost() override;
  void SendTankTick(const TickInstruction* node) override;
  void ClearPlayerNetId(int slot) override;
  void FreePeerState(int slot) override;
  int PlayerLeft() override;
  void EndNetworkGame() override;
  void SendEndMission(int slot, int objective, const char* text, int delayTicks, int left) override;
  void SendHitPointsToAll(int32_t victimGUID, int32_t attackerGUID, int32_t hitPoints) override;
  void SendObjectDestroyed(int32_t victimGUID, int32_t attackerGUID) override;
  void SendObjectCreate(int objectType, int32_t guid, int attribIndex, const Placement& placement) override;
  void SendUnitOrder(int32_t guid, int priority, int kind, GameObject* target, const Vector3& point, int pathStep,
                     int value, int loop, int objectType, const Vector3& position) override;
  void SendUnitAttack(int32_t guid, int priority, int32_t targetGUID, int controllerSlot) override;
  void SendUnitTargetObject(int32_t guid, int priority, int32_t objectGUID) override;
  void SendUnitMovePoint(int32_t guid, int priority, const Vector3& point) override;
  void SendUnitAttacked(int32_t guid, int32_t attackerGUID, int damage, int controllerSlot) override;
  void SendUnitOwner(int32_t guid, int controllerSlot) override;
  void SendUnitState(int slot, int32_t guid, const Vector3& destination, int moveState, const Placement& placement,
                     uint16_t randomIndex) override;
  void SendHitPoints(int slot, int32_t guid, int32_t attackerGUID, int32_t hitPoints) override;
  void SendHitPointsUpToAll(int32_t guid, int32_t hitPoints) override;
  void SendAavOrder(int32_t guid, const Vector3& destination, int moveState, int32_t targetGUID) override;
  void SendCheckpoint(int slot, int route, int32_t tick) override;
  bool IsHostHandingOver() override;
  bool IsPeerQueueBusy(int slot) override;
  void SendPowerUp(int32_t netId, int kind, int amount, int indexByte) override;
  void SendObjectSpawn(int32_t guid, const Placement& placement, int attribIndex, int kind, int amount,
                       int stateBits) override;
  void SendNavPoint(int index, const char* name, int style, int add, int32_t guid, float x, float z) override;
  void SendPlayMessage(int player, const char* text) override;
  void SendBillboard(int player, int seconds, const char* text) override;
  void SendPlaySound(int player, int sound) override;
  void SendSetMovementPath(const char* unitName, const char* pathName) override;
  void SendSetGate(const char* chainName, int value) override;
  void SendSetTeleporter(const char* name, int value) override;
  void SendRefreshWeapons(int player) override;
  void SendSetTeleporterOwner(const char* name, int ownerSlot) override;
  void SendIntVariable(int32_t id, int32_t value) override;
  void SendLocVariable(int32_t id, const float* xyz) override;
  void SendDefaultVictory(int32_t value) override;
  void SendNuke(int player, const float* xyz) override;
  void SendDebrief(int slot, const char* text, int32_t value) override;
  void SetRosterRow(int row, Player* player, const char* text) override;
  int GetRosterRowPlayer(int row) override;
};

// Installs the network game's services (they answer "no network game" while gNetworkGame is 0).
void InstallGameNetServices();

// The game's side of the network layer.
class GameNetHooks : public net::NetHooks {
 public:
  int32_t CurrentTick() override;
  void DeliverTickInstruction(int slot, TickInstruction* node) override;
  bool IsPaused() override;
  void PauseGame() override;
  void ResumeGame(uint32_t pausedMs) override;
  uint32_t PausedTime() override;
  void AbortMission() override;
  void Downaplayer(int slot) override;
  void ShowChat(int slot, const char* text) override;
  void SendClockSyncDone(int slot) override;
  bool TakeScoreChange(int slot, int32_t* score, uint8_t* stats80) override;
  void SkipWorldGUIDs(int count) override;
  void ApplyMessage(int senderSlot, const net::KindMessage& message) override;
};

GameNetHooks& TheGameNetHooks();

// Applies one received message kind to the loaded level, from the sender's slot, with the
// sender checks: what only the host may say counts only from the host, a unit's reports only
// from its controlling machine, a player's own records only from that player. Every index,
// type and position is checked first; a message that fails is dropped.
void ApplyGameMessage(int senderSlot, const net::KindMessage& message);
