#pragma once
// The game's seats: the player array's records (human players in slots 0..7, the world player
// in slot 8), the local player's slot, a human record's chat line (its 128-byte address text).

#include "net/net_seats.h"

namespace net {

class PlayerArraySeats : public SeatView {
 public:
  bool Exists(int slot) override;
  // The world player is always seated.
  bool InUse(int slot) override;
  bool Active(int slot) override;
  int32_t NetId(int slot) override;
  void SetNetId(int slot, int32_t id) override;
  char* ChatText(int slot) override;
  int LocalSlot() override;
};

}  // namespace net
