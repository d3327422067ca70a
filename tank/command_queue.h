#pragma once
// The timed command queue that every human tank carries as its second base: commands stamped
// with the tick, kept in tick order and, in a network game, sent to the peers. Besides the
// queue it holds the six control values the input layer sets (CommandControls). The tank
// answers for the commands through the pure operations.

#include <cstdint>

#include "app/input/command_controls.h"

class TickInstruction;
using TimedCommand = TickInstruction;

// Command codes of the tank (what ExecuteCommand does with them is the tank's).
constexpr int kCommandSnapshot = 0;
constexpr int kCommandResetToSnapshot = 1;
constexpr int kCommandFireSlot0 = 2;       // 2 + cycle slot: aimed fire (yaw, pitch)
constexpr int kCommandCeaseFireSlot0 = 5;  // 5 + cycle slot
constexpr int kCommandNextWeapon0 = 8;     // 8 + cycle slot
constexpr int kCommandPrevWeapon0 = 11;    // 11 + cycle slot
constexpr int kCommandStopAllWeapons = 22;
constexpr int kCommandSelectCamera = 25;

// The class id a command queue answers for.
constexpr int kClassCommandQueue = 2;

// The most int16 values a 40-byte command carries.
constexpr int kCommandBlockShorts = 6;

class CommandQueue : public CommandControls {
 public:
  CommandQueue() = default;
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;
  // Releases the commands still queued.
  virtual ~CommandQueue();

  // A discrete action of the local player, applied at once and sent to the peers.
  virtual void IssueCommand(int kind, int32_t* argument) = 0;
  // One tick of local control.
  virtual void ControlStep(int32_t tick) = 0;
  // Sends the state to the peers.
  virtual void SendSnapshot(int32_t tick) = 0;
  // Runs one command on the owner.
  virtual void ExecuteCommand(TimedCommand* command) = 0;
  // The identity stamped into every command.
  virtual int32_t OwnerId() = 0;
  virtual bool IsKindOf(const int& id) const;
  virtual int ClassId() const;

  // Queues a command without arguments stamped with the wall-clock tick and, in a network
  // game, sends it.
  void Post(int code);
  // The same with a one-byte argument.
  void PostByte(int code, int byte);
  // Network game only: a stamped command sent to the peers and released at once.
  void Send(int code);
  void SendShorts(int code, int16_t first, int16_t second);
  // At most kCommandBlockShorts values are copied (a larger count is cut).
  void SendBlock(int code, uint8_t flags, int count, const int16_t* values);

  // Releases every queued command.
  void Clear();
  // Runs (and releases) every queued command whose tick is at or before the current game
  // tick, in queue order.
  void RunDue();
  // Releases, unrun, every queued command whose tick lies before the current game tick (the
  // local tank's posted commands, which were applied when issued).
  void ReleasePassed();
  // Inserts a command in tick order; equal ticks keep their order of arrival. The queue owns
  // the node from then on.
  void InsertByTick(TimedCommand* node);

  TimedCommand* Head() const { return m_head; }
  TimedCommand* Tail() const { return m_tail; }
  int QueuedCount() const;

 private:
  TimedCommand* Stamp(uint8_t sizeKind, int code);
  TimedCommand* PopHead();

  TimedCommand* m_head = nullptr;
  TimedCommand* m_tail = nullptr;
};
