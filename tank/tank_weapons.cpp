// The player tank's weapon list, its flare block and the three cycle slots.

#include "app/memory/memory.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

// Null means either an index outside the list or an entry without a weapon system, so callers must
// test the result.
WeaponSystem* HumanTankObject::WeaponAt(int index) const {
  return (m_weapons && index >= 0 && index < m_numWeapons) ? m_weapons[index] : nullptr;
}

// Reads the attributes, not the weapon systems, so BuildWeapons can use it before an entry's
// system exists, as long as m_numWeapons is already set. An entry without a projectile gives -1.
int HumanTankObject::WeaponProjectileType(int index) const {
  WeaponAttrib* w = m_attrib && index >= 0 && index < m_numWeapons ? m_attrib->Weapon(index) : nullptr;
  return w && w->ProjectileUnit() ? w->UnitIntAttrib(kUAObjectType) : -1;
}

// Frees the old list first, so it can be called again; an early return then leaves the tank with
// an empty list.
void HumanTankObject::BuildWeapons() {
  FreeWeapons();
  if (!m_attrib) return;
  int count = *m_attrib->IntAttrib(kUANumWeapons);
  if (count > m_attrib->NumWeapons()) count = m_attrib->NumWeapons();
  if (count <= 0) return;
  m_weapons = static_cast<WeaponSystem**>(MemAlloc(sizeof(WeaponSystem*) * size_t(count)));
  if (!m_weapons) return;
  m_numWeapons = count;
  // Entries of other system types stay null for good, so code walking the list must expect gaps.
  for (int i = 0; i < count; ++i) m_weapons[i] = nullptr;
  const int gunports = Render().GunportCount(m_model);
  if (gunports > 0) {
    m_gunportParts = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * size_t(gunports)));
    if (m_gunportParts) {
      m_numGunportParts = gunports;
      // Gunport 0 rides on gun part 0, every later one on gun part 1.
      for (int j = 0; j < gunports; ++j) m_gunportParts[j] = j == 0 ? 0 : 1;
    }
  }
  bool flareFound = false;
  // Here -1 is the mark for a list without flares. The block's bounds then span the whole list and
  // mean nothing, so test this field before using them.
  m_currentFlareSlot = -1;
  m_minFlareSlot = 0;
  m_maxFlareSlot = count - 1;
  for (int i = 0; i < count; ++i) {
    WeaponAttrib* w = m_attrib->Weapon(i);
    if (!w) continue;
    // The first flare opens the block and later entries extend it whatever their type, so flares
    // belong at the end of the list. Flares at 2 and 3 of four entries give a block from 2 to 3.
    if (!flareFound && WeaponProjectileType(i) == kProjectileFlare) {
      m_currentFlareSlot = m_minFlareSlot = i;
      flareFound = true;
    } else if (flareFound) {
      m_maxFlareSlot = i;
    }
    const int used = *w->IntAttrib(kWANumGunports) < w->NumGunports() ? *w->IntAttrib(kWANumGunports) : w->NumGunports();
    for (int g = 0; g < used; ++g) {
      GunportSpec* port = w->Gunport(g);
      // A gunport the model lacks reads as gunport 0.
      int index = port->Index();
      if (index < 0 || index >= gunports) index = 0;
      const Vector3 at = gunports > 0 ? GetGunportPosition(index) : Vector3{};
      const int part = index >= 1 ? 1 : 0;
      // Relative to the pivot of the gun part that carries the gunport.
      const Vector3& pivot = m_parts[part].pivot;
      // Taking off the turret's offset and pivot as well leaves the position in the gun part's own
      // frame: x 50 with pivot 5, turret offset 10 and turret pivot 15 gives 20.
      port->SetOffset({at.x - pivot.x - m_turretOffset.x - m_turretPivot.x, at.y - pivot.y - m_turretOffset.y - m_turretPivot.y,
                       at.z - pivot.z - m_turretOffset.z - m_turretPivot.z});
    }
    if (*w->IntAttrib(kWASystemType) == kProjectileWeaponSystem) m_weapons[i] = new ProjectileWeaponSystem(this, w);
  }
  if (flareFound && m_maxFlareSlot < m_minFlareSlot) m_maxFlareSlot = m_minFlareSlot;
  m_slotWeapons[kPrimaryCycleSlot] = WeaponAt(0);
  m_slotWeapons[kMainWeaponCycleSlot] = WeaponAt(1);
  // Without flares the slot shows weapon 0, so a filled slot alone doesn't prove there are flares.
  m_slotWeapons[kFlareCycleSlot] = flareFound ? WeaponAt(m_currentFlareSlot) : WeaponAt(0);
}

// The list owns the weapon systems and the slots only point into it, so the slots are cleared too,
// or they would dangle.
void HumanTankObject::FreeWeapons() {
  for (int i = 0; i < m_numWeapons; ++i) delete m_weapons[i];
  MemFree(m_weapons);
  MemFree(m_gunportParts);
  m_weapons = nullptr;
  m_gunportParts = nullptr;
  m_numWeapons = 0;
  m_numGunportParts = 0;
  for (WeaponSystem*& w : m_slotWeapons) w = nullptr;
}

// An empty slot also gives 0, which can't be told from weapon 0.
int HumanTankObject::CurrentWeaponIndex(int slot) const {
  if (slot < 0 || slot >= kNumCycleSlots || !m_slotWeapons[slot]) return 0;
  for (int i = 0; i < m_numWeapons; ++i)
    if (m_weapons[i] == m_slotWeapons[slot]) return i;
  return 0;
}

// A laser at index 0 is kept for the primary slot, while a laser further down the list may serve
// as a main weapon. An entry without a projectile passes as a main weapon too, which is why the
// cycling also checks for a weapon system.
bool HumanTankObject::WeaponFitsSlot(int slot, int index) const {
  const int type = WeaponProjectileType(index);
  switch (slot) {
    case kPrimaryCycleSlot:
      return index == 0 && type == kProjectileLaser;
    case kMainWeaponCycleSlot:
      return type != kProjectileFlare && !(type == kProjectileLaser && index == 0);
    case kFlareCycleSlot:
      return type == kProjectileFlare;
    default:
      return false;
  }
}

void HumanTankObject::CycleWeaponNext(int slot) {
  if (slot == kFlareCycleSlot) {
    CycleFlareNext(slot);
    return;
  }
  if (slot != kMainWeaponCycleSlot || m_numWeapons == 0) return;
  // The old weapon must stop before the slot lets go of it, since CeaseFireSlot reaches only the
  // weapon now in the slot.
  if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
  const bool flares = m_currentFlareSlot >= 0;
  int i = CurrentWeaponIndex(slot) + 1;
  if (i == m_numWeapons) i = 0;
  // At most one pass over the list.
  for (int steps = 0; i < m_numWeapons && steps < m_numWeapons; ++steps) {
    // With a laser at 0, main weapons at 1 and 2 and flares at 3 and 4, going on from 2 meets the
    // block at 3, jumps to 0, rejects the laser and selects 1.
    if (flares && i == m_minFlareSlot) {
      // Over the flare block; past the list's end the scan goes on at its start.
      i = m_maxFlareSlot >= m_numWeapons - 1 ? 0 : m_maxFlareSlot + 1;
      continue;
    }
    if (m_weapons[i] && WeaponFitsSlot(slot, i)) {
      m_slotWeapons[slot] = m_weapons[i];
      return;
    }
    ++i;
  }
}

void HumanTankObject::CycleWeaponPrev(int slot) {
  if (slot == kFlareCycleSlot) {
    CycleFlarePrev(slot);
    return;
  }
  if (slot != kMainWeaponCycleSlot || m_numWeapons == 0) return;
  if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
  int j = CurrentWeaponIndex(slot) - 1;
  // Weapon 0 is passed over here when it doesn't fit, because the scan below only goes down and
  // never wraps. In the same five-entry list, going back from 1 gives 4, which the flare test
  // turns into 2.
  if (j < 0 || (j == 0 && !WeaponFitsSlot(slot, 0))) j = m_numWeapons - 1;
  // Below the flare block (only a list with flares has one).
  if (m_currentFlareSlot >= 0 && j >= m_minFlareSlot && j <= m_maxFlareSlot) j = m_minFlareSlot - 1;
  // If nothing fits, the slot keeps its weapon.
  for (; j >= 0; --j) {
    if (m_weapons[j] && WeaponFitsSlot(slot, j)) {
      m_slotWeapons[slot] = m_weapons[j];
      return;
    }
  }
}

// Steps forward inside the block, skipping other types, and wraps from the last entry to the
// first. A block of one entry has nothing to cycle.
void HumanTankObject::CycleFlareNext(int) {
  if (m_currentFlareSlot < 0 || m_minFlareSlot == m_maxFlareSlot) return;
  if (m_slotWeapons[kFlareCycleSlot]) m_slotWeapons[kFlareCycleSlot]->CeaseFire();
  int next = m_currentFlareSlot + 1;
  if (next > m_maxFlareSlot) {
    next = m_minFlareSlot;
  } else {
    while (next < m_maxFlareSlot && WeaponProjectileType(next) != kProjectileFlare) ++next;
  }
  // The index and the slot pointer change together, because the next step starts from the index.
  m_currentFlareSlot = next;
  m_slotWeapons[kFlareCycleSlot] = WeaponAt(m_currentFlareSlot);
}

// The mirror of CycleFlareNext: stepping back from the first entry wraps to the last.
void HumanTankObject::CycleFlarePrev(int) {
  if (m_currentFlareSlot < 0 || m_minFlareSlot == m_maxFlareSlot) return;
  if (m_slotWeapons[kFlareCycleSlot]) m_slotWeapons[kFlareCycleSlot]->CeaseFire();
  int previous = m_currentFlareSlot - 1;
  if (previous < m_minFlareSlot) {
    previous = m_maxFlareSlot;
  } else {
    while (previous > m_minFlareSlot && WeaponProjectileType(previous) != kProjectileFlare) --previous;
  }
  m_currentFlareSlot = previous;
  m_slotWeapons[kFlareCycleSlot] = WeaponAt(m_currentFlareSlot);
}

// Takes the index as given, without asking WeaponFitsSlot, so the caller must choose one that
// suits the slot.
void HumanTankObject::SelectWeapon(int slot, int index) {
  if (slot < 0 || slot >= kNumCycleSlots) return;
  if (m_slotWeapons[slot]) m_slotWeapons[slot]->CeaseFire();
  // An entry outside the list, or one without a weapon system, gives weapon 0.
  WeaponSystem* chosen = WeaponAt(index);
  m_slotWeapons[slot] = chosen ? chosen : WeaponAt(0);
}
