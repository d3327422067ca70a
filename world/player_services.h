#pragma once
// What the world's objects need of their owners (the nine player records): team colours,
// statistics, local identities, owner lists, the local player and the human players' tanks.
// The player records install their implementation with SetPlayerServices; the neutral one
// has slot 0 as the local player, counts nothing, hands out local identities from its own
// counters and knows no tanks.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;

constexpr int32_t PLAYER_INDEX_MASK = 63;
constexpr int kNumOwnerSlots = 9;
constexpr int kNumHumanSlots = 8;

inline int OwnerSlotOf(int32_t guid) { return guid & PLAYER_INDEX_MASK; }

class PlayerServices {
 public:
  virtual ~PlayerServices() = default;
  // The colour record of a slot's player (null when none).
  virtual const uint8_t* TeamColours(int slot);
  // Statistics of a slot's player.
  virtual void CountLoss(int slot, int type);
  virtual void CountKill(int slot, int type);
  virtual void CountKillWith(int slot, int type);
  // This machine runs the objects of the slot.
  virtual bool IsLocalOwner(int slot);
  // The local player's slot.
  virtual int LocalSlot();
  // slot | counter << 6 for objects made on every machine alike.
  virtual int32_t AllocLocalGUID(int slot);
  // Links an object into its owner's lists.
  virtual void AddObject(int slot, GameObject* object);
  // The position of a human player's tank while it is in the world.
  virtual bool TankPosition(int slot, Vector3* out);

 private:
  int32_t m_localCounters[kNumOwnerSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
};

void SetPlayerServices(PlayerServices* services);
PlayerServices& Players();
