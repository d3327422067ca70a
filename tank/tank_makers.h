#pragma once
// The object bank's makers of the object types whose classes the tank subsystem owns, installed
// once at start-up before any level makes its prototypes, and the battle services the world
// core reaches them through.

#include "world/battle_services.h"

void RegisterTankMakers();

// The damage table, effects and flashes, explosions, missiles, the human players' tanks (their
// received commands, destruction, respawn and death view), the power-up settings, the mission
// script's fixed power-ups, and the battlefield effects with the strikes.
class TankBattleServices : public BattleServices {
 public:
  float LookupDamageFactor(int damageType, int armourType) override;
  void SpawnEffectAndFlash(int multiEffect, const Vector3& position) override;
  GameObject* LaunchExplosion(int slot, const Vector3& point, UnitAttrib* explosion, int effectKind,
                              GameObject* attached, int mode) override;
  GameObject* SpawnMissile(WeaponAttrib* weapon, GameObject* launcher, const Placement& placement) override;
  void QueueTankCommand(GameObject* tank, TickInstruction* node) override;
  void KillTank(GameObject* tank) override;
  void RespawnTank(GameObject* tank, const Vector3& point, int16_t yaw) override;
  void BeginDeathView(GameObject* tank) override;
  int32_t TankDeathTick(GameObject* tank) override;
  Vector3 TankRespawnPoint(GameObject* tank) override;
  void ResetPrediction(GameObject* tank) override;
  void SetTankTarget(GameObject* tank, GameObject* target, int32_t targetGUID) override;
  void SavePowerupSettings(SaveStream& file) override;
  bool LoadPowerupSettings(SaveStream& file) override;
  GameObject* CreatePowerup(int kind, const Vector3& point, int argument) override;

  // The battlefield effects: wrecks, particle groups, fires, debris, bombs and the strikes.
  void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) override;
  void SetWreckBurst(GameObject* wreck, int32_t pieceCount, const void* pieces, Model* owner, int sound,
                     const Vector3& offset) override;
  void SpawnParticleGroup(const Vector3& point, const Vector3& velocity, float size, ParticleSpray* spray, int yaw,
                          int pitch, int roll) override;
  ParticleSpray* TeleporterSpray() override;
  void SetSprayYawLimits(ParticleSpray* spray, float low, float high) override;
  void Extinguish(GridEntry* fire) override;
  bool LaunchDebris(const Vector3& position, int16_t yaw, int set, int index, float scale, const Vector3& velocity,
                    int32_t bounces, int32_t sourceGUID, int modeBits) override;
  GameObject* SpawnBomb(UnitAttrib* unit, const Placement& placement, GameObject* launcher) override;
  void FreeExplosionTemplates() override;
  void FreeBankResources() override;
  int SupportStrikeUnits(GameObject* tank, int kind, UnitAttrib** units, int capacity) override;
  GameObject* CallAirStrike(Player* player, UnitAttrib* unit, GameObject* target) override;
  GameObject* CallFamStrike(Player* player, UnitAttrib* unit, const Vector3& target) override;
  GameObject* CallMlrsStrike(Player* player, UnitAttrib* unit, const Vector3& target) override;
};

TankBattleServices& TheTankBattleServices();
// Installs them (start-up; RegisterTankMakers does it too).
void InstallTankBattleServices();
