// What the world, strike, power-up and weapon statements do when they run.

#include <string>

#include "script/script_env.h"
#include "script/script_exec.h"
#include "script/script_statements.h"
#include "script/script_units.h"
#include "tank/hmntank.h"
#include "tank/strike.h"
#include "tank/weapon_system.h"
#include "units/gate_chain.h"
#include "units/teleporter.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "render/render_services.h"
#include "tank/weapon_refill.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// Null for a null object as well as for one of another class, so a caller can pass what
// ScriptUnitObject gives without testing it first.
TeleporterObject* Teleporter(GameObject* object) {
  return object && object->IsKindOf(kClassTeleporter) ? static_cast<TeleporterObject*>(object) : nullptr;
}

// The cast is made only after the class test; a player without a tank and a null player both give
// null.
HumanTankObject* Tank(HumanPlayer* player) {
  GameObject* tank = player ? player->m_tank : nullptr;
  return tank && tank->IsKindOf(kClassHumanTank) ? static_cast<HumanTankObject*>(tank) : nullptr;
}

}  // namespace

// A chain that is not there, or is already in the wanted state, counts as done: the result is 1
// and nothing is sent. Only an unreadable value gives 0.
int SetGateAction::Execute() {
  int32_t value = 0;
  if (!m_value->Get(&value)) return 0;
  GateChain* chain = ScriptGateChain(m_gate.get());
  if (!chain || value == chain->m_state) return 1;
  SetGateChain(chain, value);
  chain->m_state = value;
  if (ScriptNetHost()) Net().SendSetGate(chain->m_name, value);
  return 1;
}

// The peers get the unit's name and the setting whenever the unit has an object, before that
// object's class is looked at. The result is 1 in every case.
int SetTeleporterAction::Execute() {
  NamedScriptUnit* unit = m_teleporter->Unit();
  if (GameObject* object = ScriptUnitObject(unit)) {
    if (ScriptNetHost()) Net().SendSetTeleporter(unit->m_name, m_value);
    if (TeleporterObject* t = Teleporter(object)) t->SetEnabled(m_value);
  }
  return 1;
}

// An implicit owner operand takes the owner away: slot -1 is sent and SetOwner gets null. An
// operand that names a player but finds none gives 0 instead, so a failed lookup does not clear
// the owner.
int SetTportOwnerAction::Execute() {
  NamedScriptUnit* unit = m_teleporter->Unit();
  if (!unit) return 0;
  Player* owner = nullptr;
  if (!m_owner->IsImplicit()) {
    owner = m_owner->GetPlayer();
    if (!owner) return 0;
  }
  if (ScriptNetGame()) Net().SendSetTeleporterOwner(unit->m_name, owner ? owner->Slot() : -1);
  if (TeleporterObject* t = Teleporter(ScriptUnitObject(unit))) t->SetOwner(owner);
  return 1;
}

int CallAirStrikeAction::Execute() {
  NamedScriptUnit* target = m_target->Unit();
  if (!target) return 0;
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  // A script's strike neither needs nor uses up the player's strikes.
  const int32_t stock = player->m_lives;
  // With a stock of 0 the count is 1 during the call and 0 again after it; a stock of 3 is 3 again
  // whatever the call took off.
  if (player->m_lives == 0) player->m_lives = 1;
  Battle().CallAirStrike(player, UnitNameToUnitAttrib(ScriptNameText(m_type.get()).c_str()), ScriptUnitObject(target));
  player->m_lives = stock;
  return 1;
}

int SetStrikeEdgeAction::Execute() {
  SetStrikeMapEdgeByName(StrikeEdgeName(m_edge));
  return 1;
}

int KillerSatAction::Execute() { return 0; }

int NukeItAction::Execute() {
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  float at[3] = {};
  if (!m_location->Get(at)) return 0;
  // The height read from the operand is replaced by that of the ground under its x and z.
  at[1] = Render().GroundHeight(at[0], at[2]);
  if (ScriptNetGame()) Net().SendNuke(player->Slot(), at);
  return 1;
}

int CreatePowerUpAction::Execute() {
  const int kind = m_kind->Target().index;
  int32_t argument = 0;
  float at[3] = {};
  // Both operands are read before the falling case is tested, so an unreadable one gives 0 there
  // too.
  if (!m_argument->Get(&argument) || !m_location->Get(at)) return 0;
  if (m_distance) return 1;  // a falling power-up makes nothing
  GameObject* powerup = Battle().CreatePowerup(kind, Vector3{at[0], at[1], at[2]}, argument);
  if (!powerup) return 1;
  NamedScriptUnit* unit = m_name->Unit();
  if (!unit) return 0;
  BindScriptUnitObject(unit, powerup);
  return 1;
}

int RefreshWeaponsAction::Execute() {
  HumanPlayer* player = m_player->GetHumanPlayer();
  // In a net game the player must exist, and one other than the local player is told by message;
  // the tank found here is then refilled in either case. In a single game a missing player ends at
  // the tank test.
  if (ScriptNetGame()) {
    if (!player) return 0;
    if (player != gLocalPlayer) Net().SendRefreshWeapons(player->Slot());
  }
  HumanTankObject* tank = Tank(player);
  if (!tank || tank->m_hitPoints == 0) return 0;
  RefillTankWeapons(tank);
  return 1;
}

int CurrentWeaponAction::Execute() {
  int32_t* target = m_target->GetPtr(m_line);
  if (!target) return 0;
  HumanTankObject* tank = Tank(m_player->GetHumanPlayer());
  const int slot = m_side ? kMainWeaponCycleSlot : kPrimaryCycleSlot;
  // The target is written even when the result is 0: no tank or an empty slot stores 0, and so
  // does a negative projectile type below, though that one returns 1.
  if (!tank || !tank->m_slotWeapons[slot]) {
    *target = 0;
    return 0;
  }
  const int type = tank->WeaponProjectileType(tank->CurrentWeaponIndex(slot));
  *target = type < 0 ? 0 : type;
  return 1;
}
