// Stand-ins for the player tank's operations that the rendering core calls before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "app/memory.h"
#include "render/model_node.h"
#include "tank/command_queue.h"
#include "tank/hmntank.h"
#include "tank/tank_makers.h"
#include "tank/wreckage_models.h"
#include "world/class_ids.h"
#include "world/obbank.h"
#include "world/object_types.h"
#include "world/stand_on_ground.h"

void CommandQueue::Post(int code) { PostByte(code, -1); }

void CommandQueue::PostByte(int code, int byte) {
  ++m_postedCount;
  m_lastCode = code;
  m_lastByte = byte;
}

HumanTankObject::HumanTankObject(const HumanTankObject& prototype) : MobileObject(prototype) {}

bool HumanTankObject::IsKindOf(const int& id) const {
  return id == kClassHumanTank || MobileObject::IsKindOf(id);
}

int HumanTankObject::ClassId() const { return kClassHumanTank; }

float HumanTankObject::GetDriveSpeed() const { return m_hull.ForwardSpeed(); }
void HumanTankObject::IssueCommand(int, int32_t*) {}
void HumanTankObject::StopEngineSounds() {}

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
}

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

#include "tank/explosion_flash.h"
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
void UpdateExplosionFlashes() {}
void ResetExplosionFlashes() {}
