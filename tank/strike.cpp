/*
 * Puts support units into the world on a player's behalf. CallAirStrike makes the object first and
 * then chooses its entry by class, while the FAM and MLRS calls share Drop and differ in height
 * and voice cue. On both paths TakeStrike must agree before anything is placed; the object then
 * enters with a GUID allocated from the player and is registered under the player's slot. A
 * refused call gives null.
 */
#include "tank/strike.h"

#include <cstring>

#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "tank/bomb.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/unit_order.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"
#include "world/view_services.h"
#include "world/weapon_attrib.h"

int32_t gFreeSupport = 0;

namespace {

// Strikes never start outside the area that the edge points leave inside the world.
constexpr float kStrikeMin = 1.0f + kStrikeEdgeInset;
constexpr float kStrikeMax = 131071.0f - kStrikeEdgeInset;

float HoldInside(float v) { return v < kStrikeMin ? kStrikeMin : (v > kStrikeMax ? kStrikeMax : v); }

bool IsLocal(Player* player) { return player && player->Slot() == Players().LocalSlot(); }

// Strikes of players in other slots run without a sound here.
void Cue(Player* player, int sound) {
  if (IsLocal(player)) View().PlayCentredSound(sound);
}

// The first step of every strike: the stock pays for it, or the strike is refused.
bool TakeStrike(Player* player) {
  // Free support is tested before the stock, so a strike goes through even at zero and the stock
  // is not touched.
  if (gFreeSupport) return true;
  if (player->m_lives <= 0) {
    Cue(player, kSoundNoStrike);
    return false;
  }
  --player->m_lives;
  return true;
}

// Gives null for a non-human player, a slot past the human ones, or a tank that is missing or of
// another class. CallAirStrike then leaves its gunship at the strike start point.
HumanTankObject* ControlledTank(Player* player) {
  if (!player->IsHuman() || player->Slot() >= kNumHumanSlots) return nullptr;
  GameObject* tank = static_cast<HumanPlayer*>(player)->m_tank;
  return tank && tank->IsKindOf(kClassHumanTank) ? static_cast<HumanTankObject*>(tank) : nullptr;
}

// The borders themselves are outside: a coordinate of exactly 0 or 131072 is refused.
bool InsideWorld(const Vector3& p) { return p.x > 0.0f && p.x < 131072.0f && p.z > 0.0f && p.z < 131072.0f; }

// A drop from the height over the point: the BOMB's (or MLRS's) spawn, any other unit added.
GameObject* Drop(Player* player, UnitAttrib* unit, const Vector3& point, float height, int cue) {
  // Checked ahead of TakeStrike, so a point outside the world costs no strike.
  if (!player || !unit || !InsideWorld(point)) return nullptr;
  if (!TakeStrike(player)) return nullptr;
  Cue(player, cue);
  GameObject* object = ObBank::CreateObject(ReadAttribInt(unit, kUAObjectType));
  if (!object) return nullptr;
  Placement placement;
  placement.position = Vector3{point.x, height, point.z};
  if (object->IsKindOf(kClassBomb)) {
    static_cast<BombObject*>(object)->Spawn(player->AllocGUID(), unit, placement, nullptr);
  } else {
    object->AddToWorld(player->AllocGUID(), unit, placement);
  }
  Players().AddObject(player->Slot(), object);
  return object;
}

}  // namespace

void ClearPendingStrike() {}

GameObject* CallAirStrike(Player* player, UnitAttrib* unit, GameObject* target) {
  if (!player || !unit) return nullptr;
  GameObject* object = ObBank::CreateObject(ReadAttribInt(unit, kUAObjectType));
  if (!object) return nullptr;
  if (!TakeStrike(player)) {
    // The object was made before the payment, so a refusal has to hand it back to the bank.
    ObBank::Recycle(object);
    return nullptr;
  }
  Placement placement;
  // Of the target's placement only the orientation is kept, because the position is replaced next.
  if (target) placement = target->m_placement;
  placement.position = StrikeStartPoint();

  if (object->IsKindOf(kClassBomber)) {
    Cue(player, kSoundFighterDeployed);
    static_cast<BomberObject*>(object)->EnterForBombingRun(player->AllocGUID(), unit, placement, 0.0f, 0.0f, target);
  } else if (object->IsKindOf(kClassAAV)) {
    if (HumanTankObject* tank = ControlledTank(player)) {
      // Hull yaw plus turret yaw, wrapped to 0..2047: 1500 + 1000 = 2500 becomes 452.
      const int16_t aim = int16_t((tank->m_placement.yaw + tank->m_turretYaw) & 2047);
      // Steps back against the aim. At aim 0 the sine is 0 and the cosine 1, so x stays and z
      // drops by kGunshipBehindTank, held at the strike area's border if it would pass it.
      placement.position.x = HoldInside(tank->m_placement.position.x - TableSin(aim) * kGunshipBehindTank);
      placement.position.z = HoldInside(tank->m_placement.position.z - TableCos(aim) * kGunshipBehindTank);
      placement.yaw = aim;
    }
    Cue(player, kSoundChopperDeployed);
    auto* gunship = static_cast<AAVObject*>(object);
    gunship->AddToWorld(player->AllocGUID(), unit, placement);
    // ATTACK heads the list; RETURN_TO_BASE follows it.
    gunship->AddSimpleOrder(kClanPriority, kOrderReturnToBase, nullptr);
    gunship->AddSimpleOrder(kClanPriority, kOrderAttack, target);
  } else if (object->IsKindOf(kClassBomb)) {
    ObBank::Recycle(object);
    return target ? CallFamStrike(player, unit, target->m_placement.position) : nullptr;
  } else {
    object->AddToWorld(player->AllocGUID(), unit, placement);
  }
  Players().AddObject(player->Slot(), object);
  return object;
}

GameObject* CallFamStrike(Player* player, UnitAttrib* unit, const Vector3& point) {
  return Drop(player, unit, point, kFamDropHeight, kSoundFamDeployed);
}

GameObject* CallMlrsStrike(Player* player, UnitAttrib* unit, const Vector3& point) {
  return Drop(player, unit, point, kMlrsDropHeight, kSoundMlrsDeployed);
}

int SupportStrikeUnits(GameObject* object, int kind, UnitAttrib** units, int capacity) {
  if (!object || !object->IsKindOf(kClassHumanTank) || kind < 0 || !units) return 0;
  auto* tank = static_cast<HumanTankObject*>(object);
  // Kind counts from the first flare slot: with m_minFlareSlot 3, kind 2 reads slot 5.
  const int slot = tank->m_minFlareSlot + kind;
  if (slot > tank->m_maxFlareSlot || slot < 0 || slot >= tank->NumWeapons() || !tank->m_weapons) return 0;
  WeaponSystem* flare = tank->m_weapons[slot];
  WeaponAttrib* weapon = flare ? flare->Attrib() : nullptr;
  UnitAttrib* projectile = weapon ? weapon->ProjectileUnit() : nullptr;
  if (!projectile) return 0;
  int n = 0;
  // A null entry is skipped without using up capacity, so the result equals the number of entries
  // written.
  for (int i = 0; i < projectile->NumProductionUnits() && n < capacity; ++i)
    if (UnitAttrib* unit = projectile->ProductionUnit(i)) units[n++] = unit;
  return n;
}
