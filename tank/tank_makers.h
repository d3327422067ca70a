#pragma once
// The object bank's makers of the object types whose classes the tank subsystem owns, installed
// once at start-up before any level makes its prototypes, and the battle services the world
// core reaches them through.

#include "world/battle_services.h"

void RegisterTankMakers();

// The damage table, effects and flashes, explosions, missiles and the tanks' received commands;
// every other service is the neutral one.
class TankBattleServices : public BattleServices {
 public:
  float LookupDamageFactor(int damageType, int armourType) override;
  void SpawnEffectAndFlash(int multiEffect, const Vector3& position) override;
  GameObject* LaunchExplosion(int slot, const Vector3& point, UnitAttrib* explosion, int effectKind,
                              GameObject* attached, int mode) override;
  GameObject* SpawnMissile(WeaponAttrib* weapon, GameObject* launcher, const Placement& placement) override;
  void QueueTankCommand(GameObject* tank, TickInstruction* node) override;
};

TankBattleServices& TheTankBattleServices();
// Installs them (start-up; RegisterTankMakers does it too).
void InstallTankBattleServices();
