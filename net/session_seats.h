#pragma once
// The eight human player records as the session sees them: besides what the network layer
// reads (SeatView), the name, the ready mark, seating and vacating. The game's form is over
// the player array; SessionTableSeats keeps a table of its own (tests and tools run several
// machines in one process).

#include <cstdint>

#include "net/net_seats.h"

namespace net {

constexpr int kSeatNameChars = 36;

class SessionSeats : public SeatView {
 public:
  virtual const char* Name(int slot) = 0;
  // Copied bounded and terminated.
  virtual void SetName(int slot, const char* name) = 0;
  virtual int Ready(int slot) = 0;
  virtual void SetReady(int slot, int ready) = 0;
  // Seats a player: network id, name, an empty chat line, in use (nothing when the record is
  // in use with that id already).
  virtual void Occupy(int slot, int32_t netId, const char* name) = 0;
  // Network id -1, chat line, in use and ready cleared (the name stays).
  virtual void Vacate(int slot) = 0;
  // The record made inactive with its identity counter back to 1.
  virtual void ResetPlayer(int slot) = 0;
  // The local player's record (-1: none).
  virtual void SetLocalSlot(int slot) = 0;
};

class SessionTableSeats : public SessionSeats {
 public:
  struct Seat {
    bool inUse = false;
    bool active = false;
    int32_t netId = -1;
    int ready = 0;
    char name[kSeatNameChars] = "";
    char chat[kChatChars] = "";
  };
  bool Exists(int slot) override { return Valid(slot); }
  bool InUse(int slot) override { return Valid(slot) && seats[slot].inUse; }
  bool Active(int slot) override { return Valid(slot) && seats[slot].active; }
  int32_t NetId(int slot) override { return Valid(slot) ? seats[slot].netId : -1; }
  void SetNetId(int slot, int32_t id) override {
    if (Valid(slot)) seats[slot].netId = id;
  }
  char* ChatText(int slot) override { return Valid(slot) ? seats[slot].chat : nullptr; }
  int LocalSlot() override { return local < 0 ? 0 : local; }
  const char* Name(int slot) override { return Valid(slot) ? seats[slot].name : ""; }
  void SetName(int slot, const char* name) override;
  int Ready(int slot) override { return Valid(slot) ? seats[slot].ready : 0; }
  void SetReady(int slot, int ready) override {
    if (Valid(slot)) seats[slot].ready = ready;
  }
  void Occupy(int slot, int32_t netId, const char* name) override;
  void Vacate(int slot) override;
  void ResetPlayer(int slot) override {
    if (Valid(slot)) seats[slot].active = false;
  }
  void SetLocalSlot(int slot) override { local = slot; }

  Seat seats[kPeerSlots];
  int local = -1;

 private:
  static bool Valid(int slot) { return slot >= 0 && slot < kPeerSlots; }
};

// Copies text into a field of size bytes, cut and always terminated.
void CopyBounded(char* field, int size, const char* text);

}  // namespace net
