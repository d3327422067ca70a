#pragma once
// The owners of the world's objects: nine player records, slots 0 to 7 human players and
// slot 8 the world player.

#include "app/memory.h"

constexpr int kNumPlayerSlots = 9;
constexpr int kWorldPlayerSlot = 8;

// Player records live in MemAlloc memory (new and delete go through the one pair).
class Player : public MemObject {
 public:
  explicit Player(int slot) : m_slot(slot) {}
  virtual ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int Slot() const { return m_slot; }

 private:
  int m_slot;
};

// The owner of everything that belongs to no human player.
class WorldPlayer : public Player {
 public:
  explicit WorldPlayer(int slot) : Player(slot) {}
};

// Slots 0 to 7 hold a HumanPlayer each, slot 8 the WorldPlayer; null before start-up makes
// them and after shutdown frees them.
extern Player* gPlayerArray[kNumPlayerSlots];
