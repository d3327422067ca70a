#pragma once
// HumanPlayer: the owner in slots 0 to 7, a person at this machine or at a peer of a network
// game (or an empty seat). Besides the owner lists it holds the player's tank, network
// identity and name, its target and view target, the unit selection, the pending support
// strikes, the mission-end countdown and the queue of its tick instructions, which run when
// the game tick reaches their stamp.

#include <cstdint>

#include "world/player.h"

class TickInstruction;

constexpr int kPlayerNameChars = 32;      // 31 characters and the terminating zero
constexpr int kPlayerAddressChars = 128;  // 127 characters and the terminating zero
constexpr int kMaxSelectedUnits = 10;     // entries; at most 9 are ever in use
constexpr int kMaxSupportCalls = 4;
// The human player's save record version.
constexpr int32_t kHumanPlayerRecordVersion = 15;
// Debrief texts longer than this are refused by the save reader.
constexpr int32_t kMaxSavedDebriefText = 4096;

class HumanPlayer : public Player {
 public:
  explicit HumanPlayer(int slot);
  ~HumanPlayer() override;

  void Update() override;
  // The tank when it carries the identity, else the lists.
  GameObject* FindObject(int32_t guid) override;
  void ResetGUIDCounter() override;
  void Reset() override;
  void ResetMissionState() override;
  // The slot is in use.
  bool HasLiveAssets() override;
  bool Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  void ResolveGUIDs() override;
  bool IsKindOf(int id) const override;
  int ClassId() const override;
  // False only in a network game for a player that is not the local one.
  virtual bool IsLocallyControlled();
  // Takes the player out of the game.
  virtual void Downaplayer();
  // Every live AI tank of the ordered list gets the order the value selects.
  virtual void OrderAllTanks(int value);

  // Seats a player (unless the slot is in use by the same network id already). The texts are
  // copied and cut to their fields.
  void Occupy(int32_t netId, const char* name, const char* addressText);
  void Vacate();
  bool InUse() const { return m_inUse != 0; }
  // A target is set and still carries the identity it had when chosen.
  bool IsTargetValid() const;

  // Tick instructions of this player: a node of the small or medium kind stamped with the
  // tick, the code, this player's slot and no identity, or, for the GUID forms, the first of
  // count identities from ReserveGUIDs; queued here and, in a network game, sent.
  void SendTickInstruction(uint8_t code);
  void SendTickByte(uint8_t code, uint8_t value);
  void SendTickShort(uint8_t code, int16_t value);
  void SendTickLong(uint8_t code, int32_t value);
  void SendTickGUID(uint8_t code, int count);
  void SendTickShortGUID(uint8_t code, int16_t value, int count);
  // Inserts after the last queued node whose tick is not later (ties keep their order).
  void QueueTickInstruction(TickInstruction* node);
  // Runs one instruction (Update runs each queued one at its tick).
  void ExecuteTickInstruction(TickInstruction* node);
  // A node received from this player's peer: a player instruction for this slot is queued
  // here (a PLAYER_QUIT of a remote player first takes its tank out), a command of this
  // player's tank goes into the tank's command queue; a node naming another slot or carrying
  // another slot's identity is refused and released.
  void DeliverTickInstruction(TickInstruction* node);
  TickInstruction* QueueHead() const { return m_queueHead; }

  // Each tick for the local player: the object under the sight against the target.
  void CheckSightTarget();
  void AbortMission();
  // Ends the mission for this player after the delay, with the end text.
  void EndMission(int objective, const char* text, int delayTicks, int left);
  void SetViewTarget(GameObject* object);
  // The view comes back to the tank (a new or respawned tank).
  void TrackTank();

  void CountPowerup() { ++m_powerups; }
  int PowerupsCollected() const { return m_powerups; }
  int TankTickCount() const { return m_areaCount; }

  // The pending support strikes that still stand (gone ones are dropped).
  int CountSupportCalls();
  void ClearSupportCalls();
  // Calls in a strike of a kind (-1: chosen by the level's strike random mode) on the object
  // under the sight; 1 when called, 0 when refused.
  int CallSupportStrike(int kind);

  // Second text given with the network player (host address or description).
  char m_addressText[kPlayerAddressChars] = "";
  char m_name[kPlayerNameChars] = "";
  GameObject* m_tank = nullptr;  // the player's HumanTankObject; null between levels
  int32_t m_networkId = -1;
  GameObject* m_target = nullptr;
  int32_t m_targetGUID = 0;
  GameObject* m_selected[kMaxSelectedUnits] = {};
  int32_t m_selectedGUIDs[kMaxSelectedUnits] = {};
  int32_t m_selectedTicks[kMaxSelectedUnits] = {};
  int32_t m_selectionCount = 0;
  GameObject* m_viewSubject = nullptr;
  GameObject* m_viewTarget = nullptr;
  int32_t m_viewTick = 0;
  int32_t m_inUse = 0;
  int32_t m_rosterWord = 1;  // a state word of the multiplayer roster
  int32_t m_ready = 0;       // the ready mark of the multiplayer set-up
  int32_t m_missionEnding = 0;
  int32_t m_missionEndTick = -1;
  int32_t m_quitting = 0;
  int32_t m_dropped = 0;
  // Respawns left: -1 unlimited (network games), 0 ends the player's game at the next loss.
  int32_t m_respawns = 0;
  int32_t m_powerups = 0;
  // Raised by the local tank each time it is clamped back into the play area.
  int32_t m_areaCount = 0;
  int32_t m_callTicks[kMaxSupportCalls] = {};
  int32_t m_callGUIDs[kMaxSupportCalls] = {};
  GameObject* m_callObjects[kMaxSupportCalls] = {};
  int32_t m_callTargetGUIDs[kMaxSupportCalls] = {};
  GameObject* m_callTargets[kMaxSupportCalls] = {};
  int32_t m_callKinds[kMaxSupportCalls] = {};

 private:
  TickInstruction* NewInstruction(uint8_t sizeKind, uint8_t code, int32_t guid);
  void Post(TickInstruction* node);
  void ReleaseQueue();
  // The slot leaves the game: the body of PLAYER_QUIT and of Downaplayer.
  void LeaveGame(bool quitInstruction);
  void ExecuteRespawn(TickInstruction* node, bool atStart);
  void ExecuteSetTarget(int32_t guid);
  void ExecuteCommandUnits();
  // Another player left: the message, its tank's death view, the peer forgotten and, with
  // one player left, the end of the network game.
  void OtherPlayerLeft();
  void ClearNetworkId();
  void RemoveSelection(int index);
  void ClearSupportCall(int index);
  bool SelectionEntryValid(int index) const;
  bool TankAlive() const;

  TickInstruction* m_queueHead = nullptr;
  TickInstruction* m_queueTail = nullptr;
};

// This machine's human player; slot 0 in single play (the first record made for slot 0
// takes the seat), moved by the network session.
extern HumanPlayer* gLocalPlayer;
// 1 while a tick instruction received from a peer is being executed.
extern int32_t gExecutingReceivedInstruction;

// The network layer hands every instruction received from the peer of a human slot over
// here: it goes to that slot's DeliverTickInstruction, or is refused (and released) when the
// slot has no human player.
void DeliverReceivedTickInstruction(TickInstruction* node, int senderSlot);
// Whether an instruction names only the slot (its target is the slot or the slot's tank,
// and any identity it reserves is of the slot).
bool IsTickInstructionFromSender(const TickInstruction* node, int senderSlot);
