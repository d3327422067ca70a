// What the world core and the units reach of the tank, weapons and battlefield effects: the
// damage table, the effect-plus-flash call, the explosion launch, the missile spawn and the
// delivery of received tank commands.

#include "tank/damage_table.h"
#include "tank/explosion.h"
#include "tank/explosion_flash.h"
#include "tank/hmntank.h"
#include "tank/projectile_kinds.h"
#include "tank/tank_makers.h"
#include "world/battle_services.h"
#include "world/class_ids.h"
#include "world/obbank.h"
#include "world/object_types.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/weapon_attrib.h"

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
  const int slot = launcher ? launcher->OwnerSlot() : kNumHumanSlots;
  static_cast<HeatSeekingMissileObject*>(object)->Spawn(Players().AllocLocalGUID(slot), placement, weapon, launcher);
  Players().AddObject(slot, object);
  return object;
}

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

TankBattleServices& TheTankBattleServices() {
  static TankBattleServices services;
  return services;
}

void InstallTankBattleServices() { SetBattleServices(&TheTankBattleServices()); }
