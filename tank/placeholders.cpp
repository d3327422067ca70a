// Stand-ins for the player tank's operations that the rendering core calls before the code
// that owns them exists, and the makers of the tank subsystem's object types. Each stand-in is
// replaced (and removed from here) when its own code is written.

#include "app/memory.h"
#include "render/model_node.h"
#include "tank/explosion.h"
#include "tank/projectile_kinds.h"
#include "tank/splash.h"
#include "tank/hmntank.h"
#include "tank/tank_makers.h"
#include "tank/wreckage_models.h"
#include "world/class_ids.h"
#include "world/obbank.h"
#include "world/object_types.h"
#include "world/stand_on_ground.h"

namespace {

// Until the tank drives, the player's tank stands where it is placed: its hull is its
// placement, set down on the ground, so that the cameras that follow the hull see the level
// from the start slot.
class StandingHumanTank : public StandOnGround<HumanTankObject> {
 public:
  StandingHumanTank() = default;
  StandingHumanTank(const StandingHumanTank& prototype) : StandOnGround<HumanTankObject>(prototype) {}

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override {
    StandOnGround<HumanTankObject>::AddToWorld(guid, attrib, placement);
    m_hull = m_placement;
    CopyMatrixToModel();
  }
};

}  // namespace

void RegisterTankMakers() {
  ObBank::SetMakers(kTypeHumanTank, &MakePrototypeOf<StandingHumanTank>, &MakeCloneOf<StandingHumanTank>);
  ObBank::SetMakers(kTypeLaser, &MakePrototypeOf<LaserObject>, &MakeCloneOf<LaserObject>);
  ObBank::SetMakers(kTypeStickyProjectile, &MakePrototypeOf<StickyProjectileObject>,
                    &MakeCloneOf<StickyProjectileObject>);
  ObBank::SetMakers(kTypeHeatSeekingMissile, &MakePrototypeOf<HeatSeekingMissileObject>,
                    &MakeCloneOf<HeatSeekingMissileObject>);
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

#include <cstring>

#include "tank/powerup.h"
#include "tank/strike.h"

namespace {
constexpr int kNumPowerupKinds = 5;
int gPowerupSettings[kNumPowerupKinds][2];
}  // namespace

int GetPowerupIndex(const char* name) {
  static const char* const kNames[kNumPowerupKinds] = {"PU_NONE", "PU_LIVES", "PU_HEALTH", "PU_AMMO", "PU_STRIKE"};
  for (int i = 0; i < kNumPowerupKinds; ++i) {
    if (name && std::strcmp(name, kNames[i]) == 0) return i;
  }
  return 0;
}
void ResetPowerupSettings() {
  for (auto& pair : gPowerupSettings) {
    pair[0] = 1;
    pair[1] = 100;
  }
}
void SetPowerupSetting(int kind, int which, int value) {
  if (kind >= 0 && kind < kNumPowerupKinds && (which == 0 || which == 1)) gPowerupSettings[kind][which] = value;
}
int GetPowerupSetting(int kind, int which) {
  return (kind >= 0 && kind < kNumPowerupKinds && (which == 0 || which == 1)) ? gPowerupSettings[kind][which] : 0;
}
void SetStrikeMapEdgeByName(const char*) {}
void ClearPendingStrike() {}
