/*
 * Overwrites the round counts of a tank's leading weapons instead of topping them up, so a count
 * above the attribute value comes down to it.
 */
#include "tank/weapon_refill.h"

#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "world/weapon_attrib.h"

namespace {
constexpr int kRefreshedWeapons = 4;
}

void RefillTankWeapons(HumanTankObject* tank) {
  if (!tank) return;
  const int n = tank->NumWeapons() < kRefreshedWeapons ? tank->NumWeapons() : kRefreshedWeapons;
  for (int i = 0; i < n; ++i) {
    WeaponSystem* weapon = tank->WeaponAt(i);
    if (!weapon || !weapon->Attrib()) continue;
    const int ammo = weapon->IntAttrib(kWAAmmo);
    if (ammo != -1) weapon->m_ammo = ammo;
  }
}
