#pragma once
// Tick instructions: the small records through which everything a player does that must
// happen alike on every machine travels. Each is stamped with the game tick of its making,
// queued in tick order (in the player's queue, or in a tank's command queue for the tank's
// own commands), sent to the peers in a network game and run when the game tick reaches its
// stamp. They are the pooled nodes of the three command node pools: small (no argument),
// medium (one argument) and large (six int16 words and a flags word).

#include <cstdint>

#include "app/memory/node_pool.h"

// Size kinds: the index of the command node pool a node comes from and goes back to.
constexpr uint8_t kTickSmall = 0;
constexpr uint8_t kTickMedium = 1;
constexpr uint8_t kTickLarge = 2;

// Player instruction codes (codes 30 to 61; the tank's commands use 0 to 25).
constexpr uint8_t PLAYER_QUIT = 30;
constexpr uint8_t TI_VIEW_OWN_TANK = 43;
constexpr uint8_t TI_RESPAWN_HERE = 44;
constexpr uint8_t TI_RESPAWN_AT_START = 45;
constexpr uint8_t TI_CLEAR_TARGET = 54;
constexpr uint8_t TI_SET_TARGET = 55;
constexpr uint8_t TI_COMMAND_UNITS = 56;
constexpr uint8_t TI_SCRIPT_OVERHEAD = 57;  // sent by a mission-script action; no effect
constexpr uint8_t TI_ALLY = 59;
constexpr uint8_t TI_BREAK_ALLIANCE = 60;
constexpr uint8_t TI_KEEP_ALIVE = 61;

class TickInstruction : public PoolNode {
 public:
  explicit TickInstruction(uint8_t sizeKind) : m_sizeKind(sizeKind) {}
  // Clears the command fields; the size kind stays.
  void Reset() override;

  TickInstruction* Next() const { return static_cast<TickInstruction*>(m_next); }

  int32_t m_tick = 0;
  uint8_t m_code = 0;
  uint8_t m_sizeKind;
  // The player's slot for player instructions, the tank's GUID for tank commands.
  int32_t m_target = 0;
  // The first identity reserved for the objects the instruction creates; 0 = none.
  int32_t m_GUID = 0;
};

class TickInstruction24 : public TickInstruction {
 public:
  TickInstruction24() : TickInstruction(kTickSmall) {}
};

class TickInstruction32 : public TickInstruction {
 public:
  TickInstruction32() : TickInstruction(kTickMedium) {}
  void Reset() override;
  // The argument of a one-argument code: a byte, an int16 or an int32 as the code says.
  int32_t m_param = 0;
  // The second argument word of the two-word codes.
  int32_t m_param2 = 0;
  // The two int16 arguments of the tank's aimed commands.
  int16_t m_shorts[2] = {};
};

class TickInstruction40 : public TickInstruction {
 public:
  TickInstruction40() : TickInstruction(kTickLarge) {}
  void Reset() override;
  int16_t m_shorts[6] = {};
  int32_t m_flags = 0;
};

// Makes the three command node pools hand out tick instructions (instead of blank nodes).
// Must run before the pools are first filled; the player records do it when they are made.
void InstallTickInstructionMakers();

// A cleared node of a size kind from its pool (the pool grows; taking never fails).
TickInstruction* TakeTickInstruction(uint8_t sizeKind);
// The medium node's view of a node, null for the other kinds.
TickInstruction32* AsMedium(TickInstruction* node);
// Gives a node back to the pool of its size kind; null is ignored.
void ReleaseTickInstruction(TickInstruction* node);
// Gives back a whole chain linked through next.
void ReleaseTickChain(TickInstruction* first);

// The wall-clock tick that stamps a new instruction: (now - gLevelStartTime) >> 5.
int32_t StampTick();
