#pragma once
// The timed command queue that every human tank embeds: commands stamped with the tick, kept
// in tick order and, in a network game, sent to the peers. Besides the queue it holds the six
// control values the input layer sets (CommandControls).

#include <cstdint>

#include "app/command_controls.h"

// Command codes used outside the tank.
constexpr int kCommandStopAllWeapons = 22;
constexpr int kCommandSelectCamera = 25;

class CommandQueue : public CommandControls {
 public:
  // Queues a command without arguments, stamped with the current tick.
  void Post(int code);
  // The same with a one-byte argument.
  void PostByte(int code, int byte);

  // The last command posted and how many were posted (until the queue itself exists).
  int32_t m_postedCount = 0;
  int32_t m_lastCode = -1;
  int32_t m_lastByte = -1;
};
