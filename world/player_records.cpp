/*
 * Answers the world objects' questions about their owners from gPlayerArray. Most calls look the
 * slot up afresh, so no player pointer is kept and a freed record simply stops answering.
 */
#include "world/player_records.h"

#include "world/human_player.h"
#include "world/player.h"
#include "world/player_services.h"

namespace {

// Null for a slot outside 0 to 8 and for an empty one; callers turn that into null, 0, false or no
// action.
Player* At(int slot) { return slot >= 0 && slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr; }

class PlayerRecordServices : public PlayerServices {
 public:
  const uint8_t* TeamColours(int slot) override {
    Player* p = At(slot);
    return p ? p->m_colours : nullptr;
  }
  void CountLoss(int slot, int type) override {
    if (Player* p = At(slot)) p->m_stats.CountLoss(type);
  }
  void CountKill(int slot, int type) override {
    if (Player* p = At(slot)) p->m_stats.CountKill(type);
  }
  void CountKillWith(int slot, int type) override {
    if (Player* p = At(slot)) p->m_stats.CountKillWith(type);
  }
  bool IsLocalOwner(int slot) override { return ::IsLocalOwner(slot); }
  int LocalSlot() override { return gLocalPlayer ? gLocalPlayer->Slot() : 0; }
  int32_t AllocLocalGUID(int slot) override {
    Player* p = At(slot);
    return p ? p->AllocLocalGUID() : 0;
  }
  void AddObject(int slot, GameObject* object) override {
    if (Player* p = At(slot)) p->AddObject(object);
  }
  bool TankPosition(int slot, Vector3* out) override {
    Player* p = At(slot);
    if (!p || !p->IsHuman()) return false;
    // The cast holds because IsHuman limits the slot to 0 to 7. On false, out is left unwritten.
    GameObject* tank = static_cast<HumanPlayer*>(p)->m_tank;
    if (!tank || tank->m_hitPoints <= 0) return false;
    *out = tank->m_placement.position;
    return true;
  }
};

PlayerRecordServices gRecords;

}  // namespace

void InstallPlayerRecordServices() { SetPlayerServices(&gRecords); }
