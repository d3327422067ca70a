#include "tools/levelrun/stand_in_units.h"

#include <cmath>
#include <initializer_list>

#include "app/lookup_tables.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/convoy_truck.h"
#include "units/soldier.h"
#include "world/game_object.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/object_types.h"
#include "world/stand_on_ground.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

constexpr float kStandInSpeed = 12.0f;  // world units per tick, for units without a SPEED
constexpr float kStandInSight = 4096.0f;  // for units without a VISUAL_RANGE
constexpr float kStandInCloseRange = 2048.0f;  // an attacker stops this near its target

// A computer unit: while it guards it gives itself a MOVE_TO order to a point a few cells
// away (drawn from its own random stream), which the base handler carries out.
class StandInUnit : public AIObject {
 public:
  StandInUnit() = default;
  StandInUnit(const StandInUnit& prototype) : AIObject(prototype) {}

  // What it may attack comes from its attributes, as for the computer tanks.
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override {
    AIObject::AddToWorld(guid, attrib, placement);
    m_flags &= ~(OF_ATTACKS_GROUND | OF_ATTACKS_AIR);
    if (ReadAttribInt(attrib, kUATargetsGround)) m_flags |= OF_ATTACKS_GROUND;
    if (ReadAttribInt(attrib, kUATargetsAir)) m_flags |= OF_ATTACKS_AIR;
  }

  void DoGuardActive() override {
    const int angle = RandomInt(kAngleSteps);
    const float distance = 2000.0f + RandomFloat(4000.0f);
    auto inside = [](float v) { return v < 1024.0f ? 1024.0f : (v > 130048.0f ? 130048.0f : v); };
    const Vector3 target{inside(m_placement.position.x + TableSin(angle) * distance), 0.0f,
                         inside(m_placement.position.z + TableCos(angle) * distance)};
    AddOrder(0, kOrderMoveTo, nullptr, target, 0, 0, 0);
  }

  // The stand-in carries no weapons: it closes in on its target while the target is in the
  // world and within twice its sight, and gives the order up otherwise, so that it goes back to
  // the orders behind it.
  void DoAttack() override {
    const GameObject* t = m_orderObject;
    const float sight = m_visualRange > 0.0f ? m_visualRange : kStandInSight;
    const float distance = t ? ApproxDistance(m_placement.position.x, m_placement.position.z,
                                              t->m_placement.position.x, t->m_placement.position.z)
                             : 0.0f;
    if (!t || t->m_hitPoints <= 0 || distance > 2.0f * sight) {
      FinishOrder();
      return;
    }
    if (m_moveState != kMoveIdle || distance <= kStandInCloseRange) return;
    if (IsPathClear(t->m_placement.position.x, t->m_placement.position.z)) {
      SetMoveTarget(t->m_placement.position.x, t->m_placement.position.z);
    } else {
      FinishOrder();
    }
  }

  // The base MOVE_TO handler plans the way; each leg is walked in straight steps.
  void SetMoveTarget(float x, float z) override {
    AIObject::SetMoveTarget(x, z);
    const float dx = x - m_placement.position.x, dz = z - m_placement.position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (m_moveState != kMoveToPoint || length < 1.0f) return;
    const float speed = m_speed > 0.0f ? m_speed : kStandInSpeed;
    m_stepX = dx / length * speed;
    m_stepZ = dz / length * speed;
    m_placement.yaw = int16_t(AngleTo(dx, dz));
  }
};

// Only for a type whose own class is not there.
template <class T>
void Install(int type) {
  if (!ObBank::HasMakers(type)) ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

}  // namespace

void RegisterStandInUnits() {
  // Computer tanks, turrets, buildings, props and teleporter parts are the units' own classes.
  Install<StandInUnit>(kTypeAAV);
  // The convoy truck and the soldier move by their own classes.
  Install<ConvoyTruckObject>(kTypeConvoyTruck);
  Install<SoldierObject>(kTypeSoldier);
}
