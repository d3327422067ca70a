#pragma once
// What the world core needs of the tank, weapons and battlefield effects: the damage table,
// death effects, wreckage, and the release of the effect resources that the bank's prototypes
// loaded. Installed with SetBattleServices; the neutral services answer a damage factor of 1
// and do nothing else.

#include <cstdint>

#include "app/orientation.h"

class GameObject;

// How a wreckage piece is started (the wreckage class's spawn operation).
struct WreckageSpawn {
  int32_t guid = 0;
  Placement placement;
  int32_t variant = 0;
  int32_t lifeTicks = 0;
  uint32_t flags = 0;
  int32_t sourceGUID = 0;
  int16_t wreckModel = 0;  // index into the wreckage model registry
};

// Wreckage flag bits that the world core reads.
constexpr uint32_t kWreckPlayerTank = 0x200;   // keeps its owner's tint
constexpr uint32_t kWreckHarmless = 0x8000;    // does no damage

// The explosion flag bit that spares the explosion's own owner.
constexpr uint32_t kExplosionSparesOwner = 0x4;

class BattleServices {
 public:
  virtual ~BattleServices() = default;
  // The entry [damage type][armour type] of the damage factor table.
  virtual float LookupDamageFactor(int damageType, int armourType);
  // Starts a multi-effect (and its flash light) at a position.
  virtual void SpawnEffectAndFlash(int multiEffect, const Vector3& position);
  // Starts a WRECKAGE object that the bank made.
  virtual void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn);
  // Level end, before the bank deletes its objects: the explosion templates, the smoke
  // sequences, the flash pools, the multi-effect table, the fire sprites, the debris
  // templates and the wreckage banks, in this order.
  virtual void FreeBankResources();
};

void SetBattleServices(BattleServices* services);
BattleServices& Battle();
