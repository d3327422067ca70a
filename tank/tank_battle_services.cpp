// What the world core and the units reach of the tank, weapons and battlefield effects: the
// damage table, the effect-plus-flash call, the explosion launch, the missile spawn and the
// delivery of received tank commands.

#include "tank/damage_table.h"
#include "tank/explosion.h"
#include "tank/explosion_flash.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/projectile_kinds.h"
#include "tank/tank_makers.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/weapon_attrib.h"

// Puts a thin layer between the world code and the tank code, so callers can handle tanks,
// missiles and explosions as plain GameObject pointers. Calls that create an object check the
// class of what the bank returned, set the object up, and only then give it to a player slot.
// Calls on a tank check its class first, so a null or another kind of object gets a plain fallback
// instead of a bad cast. InstallTankBattleServices registers the one shared instance.
float TankBattleServices::LookupDamageFactor(int damageType, int armourType) {
  return ::LookupDamageFactor(damageType, armourType);
}

void TankBattleServices::SpawnEffectAndFlash(int multiEffect, const Vector3& position) {
  SpawnEffectAndFlashAt(multiEffect, position);
}

GameObject* TankBattleServices::LaunchExplosion(int slot, const Vector3& point, UnitAttrib* explosion, int effectKind,
                                                GameObject* attached, int mode) {
  if (!explosion) return nullptr;
  GameObject* object = ObBank::CreateObject(kTypeExplosion);
  if (!object) return nullptr;
  // The cast below is valid only for this class, so any other object goes back to the bank instead
  // of leaking. The GUID is allocated after this check, so a failed launch uses none up.
  if (!object->IsKindOf(kClassExplosion)) {
    ObBank::Recycle(object);
    return nullptr;
  }
  auto* blast = static_cast<ExplosionObject*>(object);
  blast->Explode(Players().AllocLocalGUID(slot), point, explosion, effectKind, attached, mode);
  Players().AddObject(slot, blast);
  return blast;
}

GameObject* TankBattleServices::SpawnMissile(WeaponAttrib* weapon, GameObject* launcher, const Placement& placement) {
  GameObject* object = ObBank::CreateObject(kTypeHeatSeekingMissile);
  if (!object) return nullptr;
  if (!object->IsKindOf(kClassHeatSeekingMissile)) {
    ObBank::Recycle(object);
    return nullptr;
  }
  // Without a launcher the missile goes to slot kNumHumanSlots, the first one past the human
  // players.
  const int slot = launcher ? launcher->OwnerSlot() : kNumHumanSlots;
  static_cast<HeatSeekingMissileObject*>(object)->Spawn(Players().AllocLocalGUID(slot), placement, weapon, launcher);
  Players().AddObject(slot, object);
  return object;
}

// Takes over the node: it is either released here or handed to the tank, so the caller must not
// use it afterwards.
void TankBattleServices::QueueTankCommand(GameObject* tank, TickInstruction* node) {
  if (!node) return;
  if (!tank || !tank->IsKindOf(kClassHumanTank)) {
    ReleaseTickInstruction(node);
    return;
  }
  // No lockstep: a received command runs in the receiver's tick that runs next.
  node->m_tick = gGameTick;
  static_cast<HumanTankObject*>(tank)->InsertByTick(node);
}

namespace {

HumanTankObject* AsTank(GameObject* tank) {
  return tank && tank->IsKindOf(kClassHumanTank) ? static_cast<HumanTankObject*>(tank) : nullptr;
}

}  // namespace

void TankBattleServices::KillTank(GameObject* tank) {
  if (HumanTankObject* t = AsTank(tank)) {
    t->Kill();
  } else if (tank) {
    // Other objects have no Kill of the tank's kind to run, so they only lose their hit points.
    tank->m_hitPoints = 0;
  }
}

void TankBattleServices::RespawnTank(GameObject* tank, const Vector3& point, int16_t yaw) {
  if (HumanTankObject* t = AsTank(tank)) t->RespawnAt(point, yaw);
}

void TankBattleServices::BeginDeathView(GameObject* tank) {
  if (HumanTankObject* t = AsTank(tank)) t->BeginDeathView();
}

int32_t TankBattleServices::TankDeathTick(GameObject* tank) {
  // The players read 0 as "not lost"; a loss at tick 0 still reads as a loss.
  HumanTankObject* t = AsTank(tank);
  if (!t || t->m_deathTick == -1) return 0;
  // For example, -1 gives 0, tick 0 gives 1 and tick 500 gives 500.
  return t->m_deathTick > 0 ? t->m_deathTick : 1;
}

// For a tank this is the last dry position that CheckWater recorded, so one lost in water does not
// come back in the water.
Vector3 TankBattleServices::TankRespawnPoint(GameObject* tank) {
  if (HumanTankObject* t = AsTank(tank)) return t->m_lastLandPosition;
  return tank ? tank->m_placement.position : Vector3{};
}

void TankBattleServices::ResetPrediction(GameObject* tank) {
  if (HumanTankObject* t = AsTank(tank)) t->ResetPrediction();
}

void TankBattleServices::SetTankTarget(GameObject* tank, GameObject* target, int32_t targetGUID) {
  if (HumanTankObject* t = AsTank(tank)) {
    t->m_target = target;
    // A null target always stores id 0, whatever id the caller passed, so the pair cannot
    // disagree.
    t->m_targetGUID = target ? targetGUID : 0;
  }
}

// The leading :: picks the free function; without it the name would find this method and call
// itself.
void TankBattleServices::SavePowerupSettings(SaveStream& file) { ::SavePowerupSettings(file); }
bool TankBattleServices::LoadPowerupSettings(SaveStream& file) { return ::LoadPowerupSettings(file); }

GameObject* TankBattleServices::CreatePowerup(int kind, const Vector3& point, int argument) {
  return ::CreatePowerup(GetPowerupAttrib(kind), false, point, argument);
}

TankBattleServices& TheTankBattleServices() {
  // Built on the first call and kept until the program ends, so the registered pointer stays
  // valid.
  static TankBattleServices services;
  return services;
}

void InstallTankBattleServices() { SetBattleServices(&TheTankBattleServices()); }
