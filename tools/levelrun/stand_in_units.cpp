#include "tools/levelrun/stand_in_units.h"

#include "units/convoy_truck.h"
#include "units/soldier.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

namespace {

// Only for a type whose own class is not there.
template <class T>
void Install(int type) {
  if (!ObBank::HasMakers(type)) ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

}  // namespace

void RegisterStandInUnits() {
  // Computer tanks, gunships, bombers, turrets, buildings, props and teleporter parts are the
  // units' own classes; the convoy truck and the soldier move by their own classes too.
  Install<ConvoyTruckObject>(kTypeConvoyTruck);
  Install<SoldierObject>(kTypeSoldier);
}
