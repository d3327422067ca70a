// The makers of the tank subsystem's object types, and stand-ins for the battlefield effects
// that the tank and its weapons call before the code that owns them exists. Each stand-in is
// replaced (and removed from here) when its own code is written.

#include "app/memory.h"
#include "render/model_node.h"
#include "tank/explosion.h"
#include "tank/projectile_kinds.h"
#include "tank/splash.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/tank_makers.h"
#include "tank/wreckage_models.h"
#include "world/class_ids.h"
#include "world/obbank.h"
#include "world/object_types.h"


void RegisterTankMakers() {
  ObBank::SetMakers(kTypeHumanTank, &MakePrototypeOf<HumanTankObject>, &MakeCloneOf<HumanTankObject>);
  ObBank::SetMakers(kTypeLaser, &MakePrototypeOf<LaserObject>, &MakeCloneOf<LaserObject>);
  ObBank::SetMakers(kTypeStickyProjectile, &MakePrototypeOf<StickyProjectileObject>,
                    &MakeCloneOf<StickyProjectileObject>);
  ObBank::SetMakers(kTypeHeatSeekingMissile, &MakePrototypeOf<HeatSeekingMissileObject>,
                    &MakeCloneOf<HeatSeekingMissileObject>);
  ObBank::SetMakers(kTypePowerup, &MakePrototypeOf<PowerupObject>, &MakeCloneOf<PowerupObject>);
  ObBank::SetMakers(kTypeExplosion, &MakePrototypeOf<ExplosionObject>, &MakeCloneOf<ExplosionObject>);
  InstallTankBattleServices();
}

// Splashes belong to the battlefield effects; until they exist water swallows the round.
void SplashAt(GameObject*, const Vector3&) {}

namespace {
ModelNode** gWreckModels = nullptr;
int gWreckCount = 0;
int gWreckCapacity = 0;
}  // namespace

int16_t RegisterWreckageModel(ModelNode* part) {
  if (gWreckCount >= 32767) {
    delete part;
    return -1;
  }
  if (gWreckCount == gWreckCapacity) {
    const int capacity = gWreckCapacity ? 2 * gWreckCapacity : 16;
    auto** grown = static_cast<ModelNode**>(MemAlloc(sizeof(ModelNode*) * capacity));
    if (!grown) {
      delete part;
      return -1;
    }
    for (int i = 0; i < gWreckCount; ++i) grown[i] = gWreckModels[i];
    MemFree(gWreckModels);
    gWreckModels = grown;
    gWreckCapacity = capacity;
  }
  gWreckModels[gWreckCount] = part;
  return static_cast<int16_t>(gWreckCount++);
}

ModelNode* GetWreckageModel(int index) {
  return (index >= 0 && index < gWreckCount) ? gWreckModels[index] : nullptr;
}

int WreckageModelCount() { return gWreckCount; }

void InitWreckageBanks() {}

void FreeWreckageBanks() {
  for (int i = 0; i < gWreckCount; ++i) delete gWreckModels[i];
  MemFree(gWreckModels);
  gWreckModels = nullptr;
  gWreckCount = 0;
  gWreckCapacity = 0;
}

#include "tank/strike.h"

void SetStrikeMapEdgeByName(const char*) {}
void ClearPendingStrike() {}
