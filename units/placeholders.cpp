// Stand-ins for the units' operations that start-up and process exit call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "units/ai_object.h"
#include "world/class_ids.h"

AAVObject::AAVObject(const AAVObject& prototype) : AIObject(prototype) {}
bool AAVObject::IsKindOf(const int& id) const { return id == kClassAAV || AIObject::IsKindOf(id); }
int AAVObject::ClassId() const { return kClassAAV; }

#include "units/bomber.h"
#include "units/checkpoint_route.h"
#include "units/convoy_truck.h"
#include "units/gate_chain.h"
#include "units/teleporter.h"
#include "units/turret.h"
#include "world/game_object.h"

void ResetBomberGlobals() {}

// Until the bombers fly, a bomber called in for a bombing run just enters the world.
BomberObject::BomberObject(const BomberObject& prototype) : AIObject(prototype) {}
bool BomberObject::IsKindOf(const int& id) const { return id == kClassBomber || AIObject::IsKindOf(id); }
int BomberObject::ClassId() const { return kClassBomber; }
void BomberObject::EnterForBombingRun(int32_t guid, UnitAttrib* attrib, const Placement& placement, float, float,
                                      GameObject*) {
  AddToWorld(guid, attrib, placement);
}

#include <initializer_list>

#include "units/ai_tank.h"
#include "units/gate.h"
#include "units/prop.h"
#include "units/soldier.h"
#include "units/static_object.h"
#include "units/unit_makers.h"
#include "units/unit_services_impl.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/object_types.h"
#include "world/stand_on_ground.h"

namespace {

// Until the units move and fight, what the start file places stands where it is placed, so
// that the level shows its units, structures and scenery; the units take orders all the same.
template <class Base>
using Standing = StandOnGround<Base>;

template <class T>
void InstallIfMissing(int type) {
  if (!ObBank::HasMakers(type)) ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

}  // namespace

void RegisterUnitMakers() {
  InstallUnitServices();
  // The strikes' bomber and gunship: their own classes, standing where they enter.
  InstallIfMissing<Standing<BomberObject>>(kTypeBomber);
  InstallIfMissing<Standing<AAVObject>>(kTypeAAV);
  for (int type : {kTypeAAV, kTypeBomber}) InstallIfMissing<Standing<AIObject>>(type);
  InstallIfMissing<SoldierObject>(kTypeSoldier);
  InstallIfMissing<ConvoyTruckObject>(kTypeConvoyTruck);
  InstallIfMissing<AITankObject>(kTypeAITank);
  InstallIfMissing<TurretObject>(kTypeTurret);
  InstallIfMissing<BasicBuildingObject>(kTypeBasicBuilding);
  InstallIfMissing<PropObject>(kTypeWorldObject);
  InstallIfMissing<TeleporterObject>(kTypeTeleporter);
  InstallIfMissing<GateObject>(kTypeGate);
  InstallIfMissing<CheckpointObject>(kTypeCheckpoint);
  InstallIfMissing<TeleporterBuildingObject>(kTypeTeleporterBuilding);
}
