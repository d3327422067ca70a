#pragma once
// What the network layer asks of the game: its tick and pause clock, the delivery of a peer's
// timed instructions, taking a player out, the chat line on screen, the scores and the world
// actions of the received message kinds. The network-level code wires the game's answers;
// every answer here is the neutral one (nothing happens).

#include <cstdint>

class TickInstruction;

namespace net {

struct KindMessage;

class NetHooks {
 public:
  virtual ~NetHooks() = default;
  // The next game tick the simulation runs (32 ms units since the level start).
  virtual int32_t CurrentTick() { return 0; }
  // A timed instruction decoded from a peer's tick packet, for that slot's record; the
  // callee owns the node.
  virtual void DeliverTickInstruction(int slot, TickInstruction* node);
  virtual bool IsPaused() { return false; }
  virtual void PauseGame() {}
  // Resumes once pausedMs have passed since the pause began on this machine.
  virtual void ResumeGame(uint32_t pausedMs) { (void)pausedMs; }
  // Milliseconds since the pause began.
  virtual uint32_t PausedTime() { return 0; }
  // The local player's mission is aborted (a resume asked for with the abort flag).
  virtual void AbortMission() {}
  // Takes the slot's player and tank out of the game (a dropped peer).
  virtual void Downaplayer(int slot) { (void)slot; }
  // A chat line arrived from the slot (it is in the slot's chat buffer already).
  virtual void ShowChat(int slot, const char* text) { (void)slot, (void)text; }
  // The host answers a start-handshake completion that came after the game began.
  virtual void SendClockSyncDone(int slot) { (void)slot; }
  // The slot's score changed since the last call: its score and 80-byte statistics block.
  virtual bool TakeScoreChange(int slot, int32_t* score, uint8_t* stats80) {
    (void)slot, (void)score, (void)stats80;
    return false;
  }
  // The host role was announced: the world player skips this many identities.
  virtual void SkipWorldGUIDs(int count) { (void)count; }
  // A received message kind, checked and decoded, with the sender's slot (-1: unknown).
  // Kinds 15 and 30 arrive here from the tick stream.
  virtual void ApplyMessage(int senderSlot, const KindMessage& message) { (void)senderSlot, (void)message; }
};

}  // namespace net
