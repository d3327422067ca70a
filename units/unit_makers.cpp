/*
 * Gives the object bank a prototype maker and a clone maker for each type listed here, once the
 * unit services are installed. The template builds both makers from the class, and the type number
 * is the key they are stored under.
 */
#include "units/unit_makers.h"

#include "units/aav.h"
#include "units/ai_tank.h"
#include "units/bomber.h"
#include "units/checkpoint_route.h"
#include "units/convoy_truck.h"
#include "units/gate.h"
#include "units/prop.h"
#include "units/soldier.h"
#include "units/static_object.h"
#include "units/teleporter.h"
#include "units/transport_ship.h"
#include "units/turret.h"
#include "units/unit_services_impl.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

namespace {

template <class T>
void InstallIfMissing(int type) {
  // Makers set for a type beforehand win over the ones here.
  if (!ObBank::HasMakers(type)) ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

}  // namespace

void RegisterUnitMakers() {
  InstallUnitServices();
  // Class and number must belong together: TransportShipObject, for one, writes kTypeTransportShip
  // into its own m_type.
  InstallIfMissing<BomberObject>(kTypeBomber);
  InstallIfMissing<TransportShipObject>(kTypeTransportShip);
  InstallIfMissing<AAVObject>(kTypeAAV);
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
