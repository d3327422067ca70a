// Player: identities, the three owner lists, the per-tick update and the lookups through the
// owner.

#include "world/player.h"
#include "world/level_state.h"

#include <initializer_list>

#include "platform/os/debug.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/player_records.h"
#include "world/tick_instruction.h"
#include "world/unit_attrib.h"
#include "world/unit_services.h"

Player* gPlayerArray[kNumPlayerSlots] = {};
int32_t gAllianceMatrix[kNumPlayerSlots][kNumPlayerSlots] = {};
// While not 0, the identity AllocGUID hands out next in place of one from the player's own
// counter.
int32_t usenewGUID = 0;
// Set only while a player's Update runs, null otherwise.
Player* gCurrentPlayer = nullptr;
int32_t gSpawnAnywhere = 0;

namespace {

// The colour sets of the start slots, four palette indices each.
constexpr uint8_t kSlotColours[10][4] = {
    {243, 244, 243, 244},
    {254, 254, 168, 168},
    {163, 160, 16, 192},
    {253, 251, 91, 85},
    {169, 167, 104, 98},
    {249, 250, 61, 55},
    {233, 224, 159, 156},
    {151, 147, 151, 147},
    {151, 147, 151, 147},
    {10, 15, 10, 15},
};

// slot | counter << 6 without signed overflow (a counter that large never occurs in play).
int32_t MakeGUID(int slot, int32_t counter) {
  // The slot sits in the low six bits and the counter above them: slot 3 with counter 2 gives 3 |
  // 128 = 131. Successive identities of one player are therefore 64 apart.
  return static_cast<int32_t>(static_cast<uint32_t>(slot) | (static_cast<uint32_t>(counter) << 6));
}

}  // namespace

Player::Player(int slot) : m_slot(static_cast<uint16_t>(slot)) {
  // The records are made before any level fills the command pools.
  InstallTickInstructionMakers();
  InstallPlayerRecordServices();
  if (Net().IsNetworkGame()) m_lives = 0;
  m_stats.Reset();
}

Player::~Player() {
  // The sentinels' destructors unlink themselves; what is still listed stays in the bank.
  for (GameObject* head : {&m_mobileList, &m_orderedList, &m_staticList}) {
    while (GameObject* o = head->m_ownerNext) o->UnlinkFromOwner();
  }
}

void Player::Update() {
  gCurrentPlayer = this;
  // Order steps first, whatever the units' hit points.
  for (GameObject* o = m_orderedList.m_ownerNext; o; o = o->m_ownerNext) Units().DispatchOrder(o);
  for (GameObject* head : {&m_mobileList, &m_orderedList, &m_staticList}) {
    // The next object is looked up after o->Update() returns, so o must still be readable then,
    // even if its update took it out of play.
    for (GameObject* o = head->NextLive(); o; o = o->NextLive()) o->Update();
  }
  gCurrentPlayer = nullptr;
}

GameObject* Player::FindObject(int32_t guid) {
  for (GameObject* head : {&m_mobileList, &m_orderedList, &m_staticList}) {
    for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) {
      if (o->m_GUID == guid) return o;
    }
  }
  return nullptr;
}

void Player::SetSlot(int startSlot) {
  // A slot outside 0 to 9 takes the colours of row 9, while m_startSlot still keeps the number
  // given: 12 uses row 9 and is stored as 12.
  const int row = startSlot >= 0 && startSlot < 10 ? startSlot : 9;
  m_startSlot = static_cast<uint16_t>(startSlot);
  for (int i = 0; i < 4; ++i) m_baseColours[i] = m_colours[i] = kSlotColours[row][i];
}

void Player::ResetGUIDCounter() {
  // Restarting the counter also makes the player inactive, so FindObjectByGUID no longer finds its
  // objects.
  m_active = 0;
  m_guidCounter = 1;
}

void Player::Reset() {
  m_lives = 5;
  ClearLists();
}

void Player::ClearLists() {
  for (GameObject* head : {&m_mobileList, &m_orderedList, &m_staticList}) {
    // The head is read afresh each time because unlinking takes the object out of the list.
    while (GameObject* o = head->m_ownerNext) {
      o->QueueForRemoval();
      o->UnlinkFromOwner();
    }
  }
}

void Player::ResetMissionState() {}

// One ordered object is enough, a static one needs OF_ASSET, and the mobile list does not count.
bool Player::HasLiveAssets() {
  if (m_orderedList.m_ownerNext) return true;
  for (GameObject* o = m_staticList.m_ownerNext; o; o = o->m_ownerNext) {
    if (o->m_flags & OF_ASSET) return true;
  }
  return false;
}

bool Player::IsInGame() { return HasLiveAssets(); }

int Player::CountObjectsInGroup(int group) {
  int n = 0;
  for (GameObject* head : {&m_mobileList, &m_orderedList, &m_staticList}) {
    for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) {
      const int properties = ReadAttribInt(o->m_attrib, kUAProperties);
      // The group is held in bits 1 and 2, so only groups 0 to 3 can match, and kUAPropGroup must
      // be set as well.
      if ((properties & kUAPropGroup) && ((properties >> 1) & 3) == group) ++n;
    }
  }
  return n;
}

void Player::ResolveGUIDs() {
  for (GameObject* head : {&m_orderedList, &m_mobileList, &m_staticList}) {
    for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) o->ResolveGUIDs();
  }
}

int32_t Player::ReserveGUIDs(int count) {
  if (!Net().IsNetworkGame()) return 0;
  const int32_t first = MakeGUID(m_slot, m_guidCounter);
  // The caller gets the first of a block and steps by 64: slot 2, counter 5 and count 3 give 322,
  // 386 and 450, and the counter moves to 8.
  m_guidCounter += count;
  return first;
}

bool Player::IsKindOf(int id) const { return id == ClassId(); }
int Player::ClassId() const { return kClassPlayer; }

int32_t Player::AllocGUID() {
  int32_t guid;
  if (usenewGUID != 0) {
    guid = usenewGUID;
    usenewGUID = static_cast<int32_t>(static_cast<uint32_t>(usenewGUID) + 64u);
    // Keeps the player's own counter beyond the preset identities: from 131, usenewGUID becomes
    // 195 and the counter is raised to at least 4, past the 3 that 195 carries.
    const int32_t above = static_cast<int32_t>(static_cast<uint32_t>(usenewGUID) >> 6) + 1;
    if (m_guidCounter < above) m_guidCounter = above;
  } else {
    guid = MakeGUID(m_slot, m_guidCounter++);
  }
  // Two objects never share an identity: the older one leaves the world.
  if (GameObject* holder = FindObject(guid)) holder->RemoveFromWorld();
  return guid;
}

// Draws from the counter whatever usenewGUID holds, and does not look for an object already using
// the identity.
int32_t Player::AllocLocalGUID() { return MakeGUID(m_slot, m_guidCounter++); }

void Player::NoteIncomingGUID(int32_t guid) {
  // A negative value would give a useless counter below, so it is logged and dropped.
  if (guid < 0) {
    DebugPrintf("AHH Bad usenewGUID=%x\n", static_cast<unsigned>(guid));
    return;
  }
  // The counter only moves up: 131 raises it to at least 3, so later identities do not repeat the
  // incoming one.
  if (m_guidCounter < guid / 64 + 1) m_guidCounter = guid / 64 + 1;
}

GameObject* Player::SpawnUnit(const char* unitName, const Placement& placement) {
  UnitAttrib* attrib = UnitNameToUnitAttrib(unitName);
  GameObject* object = ObBank::CreateObject(ReadAttribInt(attrib, kUAObjectType));
  if (!object) return nullptr;
  // The identity is drawn only once the object exists, so a failed creation uses none up.
  object->AddToWorld(AllocGUID(), attrib, placement);
  AddObject(object);
  return object;
}

GameObject* ListForFlags(Player* player, uint32_t flags) {
  // OF_ORDERED has an effect only together with OF_MOBILE.
  if (!(flags & OF_MOBILE)) return player->StaticList();
  return (flags & OF_ORDERED) ? player->OrderedList() : player->MobileList();
}

// The list is chosen from the flags as they stand now, so they must be settled before this call.
void Player::AddObject(GameObject* object) { object->LinkAfter(ListForFlags(this, object->m_flags)); }

WorldPlayer::WorldPlayer(int slot) : Player(slot) {}

GameObject* FindObjectByGUID(int32_t guid) {
  // The identity itself names its owner, so only that player's lists are searched.
  const int slot = guid & PLAYER_INDEX_MASK;
  if (slot >= kNumPlayerSlots) return nullptr;
  Player* owner = gPlayerArray[slot];
  if (!owner || !owner->IsActive()) return nullptr;
  return owner->FindObject(guid);
}

bool IsLocalOwner(int slot) {
  if (gLocalPlayer && slot == gLocalPlayer->Slot()) return true;
  if (slot < kWorldPlayerSlot) return false;
  if (slot > kWorldPlayerSlot) return false;
  // Only the world player's slot gets here; it is local outside a network game, and on the host
  // within one.
  return !Net().IsNetworkGame() || Net().IsHost();
}

// The range test comes first because the shift needs a count that is not negative, and the mask
// has 16 bits.
bool PlayedLastLevel(int slot) { return slot >= 0 && slot < 16 && ((gActiveSlotMask >> slot) & 1u); }
