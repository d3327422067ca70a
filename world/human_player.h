#pragma once
// The owner in slots 0 to 7: a human player (local, remote or empty seat).

#include "world/player.h"

class HumanPlayer : public Player {
 public:
  explicit HumanPlayer(int slot) : Player(slot) {}
};
