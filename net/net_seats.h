#pragma once
// How the network layer sees the eight human player records of its machine (and the world
// player's, slot 8): whether a record exists and is seated, its network id and its chat line.
// The game's view reads the player array; tests give each machine a table of its own.

#include <cstdint>

namespace net {

constexpr int kPeerSlots = 8;    // human player slots 0..7
constexpr int kWorldSlot = 8;    // the world player's record
constexpr int kChatChars = 128;  // a chat line buffer, terminator included

class SeatView {
 public:
  virtual ~SeatView() = default;
  // The slot (0..8) has a player record.
  virtual bool Exists(int slot) = 0;
  virtual bool InUse(int slot) = 0;
  virtual bool Active(int slot) = 0;
  // The record's network id (-1: none).
  virtual int32_t NetId(int slot) = 0;
  virtual void SetNetId(int slot, int32_t id) = 0;
  // The record's 128-byte chat line.
  virtual char* ChatText(int slot) = 0;
  // The slot of the player at this machine.
  virtual int LocalSlot() = 0;
};

// Seats held in a table of their own (tests and tools); the world player's is always there.
class TableSeats : public SeatView {
 public:
  TableSeats() { seats[kWorldSlot].exists = seats[kWorldSlot].inUse = seats[kWorldSlot].active = true; }
  struct Seat {
    bool exists = false;
    bool inUse = false;
    bool active = false;
    int32_t netId = -1;
    char chat[kChatChars] = "";
  };
  bool Exists(int slot) override { return Valid(slot) && seats[slot].exists; }
  bool InUse(int slot) override { return Exists(slot) && seats[slot].inUse; }
  bool Active(int slot) override { return Exists(slot) && seats[slot].active; }
  int32_t NetId(int slot) override { return Valid(slot) ? seats[slot].netId : -1; }
  void SetNetId(int slot, int32_t id) override {
    if (Valid(slot)) seats[slot].netId = id;
  }
  char* ChatText(int slot) override { return Valid(slot) ? seats[slot].chat : nullptr; }
  int LocalSlot() override { return local; }
  // Seats a player in the slot (exists, in use, active).
  void Occupy(int slot, int32_t netId) {
    if (!Valid(slot)) return;
    seats[slot].exists = seats[slot].inUse = seats[slot].active = true;
    seats[slot].netId = netId;
  }

  Seat seats[kPeerSlots + 1];
  int local = 0;

 private:
  static bool Valid(int slot) { return slot >= 0 && slot <= kWorldSlot; }
};

}  // namespace net
