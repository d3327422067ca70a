#include "tools/levelrun/stand_in_units.h"

#include <initializer_list>

#include "app/lookup_tables.h"
#include "world/game_object.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/object_types.h"
#include "world/world_grid.h"

namespace {

constexpr float kStandInSpeed = 12.0f;  // world units per tick

// A moving unit: turns by a rate its identity chooses and drives forward; at the edge of the
// world it turns about.
class StandInUnit : public MobileObject {
 public:
  StandInUnit() { m_flags |= OF_ORDERED; }
  StandInUnit(const StandInUnit& prototype) : MobileObject(prototype) {}

  void Move() override {
    const int turn = int((uint32_t(m_GUID) >> 6) % 7u) - 3;
    m_placement.yaw = int16_t((m_placement.yaw + turn) & kAngleMask);
    Vector3 next = m_placement.position;
    next.x += TableSin(m_placement.yaw) * kStandInSpeed;
    next.z += TableCos(m_placement.yaw) * kStandInSpeed;
    if (!IsPointInWorld(next)) {
      m_placement.yaw = int16_t((m_placement.yaw + kAngleSteps / 2) & kAngleMask);
      return;
    }
    WorldGrid::Unregister(this);
    m_placement.position = next;
    WorldGrid::Register(this);
    BuildMatrix();
    Contact* contacts = nullptr;
    if (FindContacts(&contacts)) DispatchContacts(contacts);
  }
};

// A structure: stands and keeps its owner in the game.
class StandInStructure : public GameObject {
 public:
  StandInStructure() { m_flags |= OF_ASSET; }
  StandInStructure(const StandInStructure& prototype) : GameObject(prototype) {}
};

// A scenery object or a teleporter part: stands.
class StandInProp : public GameObject {
 public:
  StandInProp() = default;
  StandInProp(const StandInProp& prototype) : GameObject(prototype) {}
};

// Only for a type whose own class is not there.
template <class T>
void Install(int type) {
  if (!ObBank::HasMakers(type)) ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

}  // namespace

void RegisterStandInUnits() {
  for (int type : {kTypeHumanTank, kTypeSoldier, kTypeAITank, kTypeAAV, kTypeBomber, kTypeConvoyTruck}) {
    Install<StandInUnit>(type);
  }
  for (int type : {kTypeTurret, kTypeBasicBuilding}) Install<StandInStructure>(type);
  for (int type : {kTypeWorldObject, kTypeTeleporter, kTypeTeleporterBuilding}) Install<StandInProp>(type);
}
