#include "net/player_seats.h"

#include "world/human_player.h"

namespace net {

static_assert(kPlayerAddressChars == kChatChars, "the chat line lives in the address text");

namespace {

Player* Record(int slot) { return slot >= 0 && slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr; }

HumanPlayer* Human(int slot) {
  Player* p = Record(slot);
  return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
}

}  // namespace

bool PlayerArraySeats::Exists(int slot) { return Record(slot) != nullptr; }

bool PlayerArraySeats::InUse(int slot) {
  if (HumanPlayer* h = Human(slot)) return h->InUse();
  return Record(slot) != nullptr;
}

bool PlayerArraySeats::Active(int slot) {
  Player* p = Record(slot);
  return p && p->IsActive();
}

int32_t PlayerArraySeats::NetId(int slot) {
  HumanPlayer* h = Human(slot);
  return h ? h->m_networkId : -1;
}

void PlayerArraySeats::SetNetId(int slot, int32_t id) {
  if (HumanPlayer* h = Human(slot)) h->m_networkId = id;
}

char* PlayerArraySeats::ChatText(int slot) {
  HumanPlayer* h = Human(slot);
  return h ? h->m_addressText : nullptr;
}

int PlayerArraySeats::LocalSlot() { return gLocalPlayer ? gLocalPlayer->m_slot : 0; }

}  // namespace net
