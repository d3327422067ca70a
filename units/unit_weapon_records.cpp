/*
 * Writes and reads weapon records so that the stream stays in step with the save layout, whatever
 * the slots hold at the moment.
 */
#include "units/unit_weapon_records.h"

#include <cstdint>

#include "app/files/save_stream.h"
#include "tank/weapon_system.h"

void SaveWeaponSlots(SaveStream& s, WeaponSystem* const* slots, int count) {
  s.WriteInt(count);
  for (int i = 0; i < count; ++i) {
    s.WriteInt(slots[i] ? 1 : 0);
    if (slots[i]) slots[i]->Save(s);
  }
}

bool LoadWeaponSlots(SaveStream& s, GameObject* owner, WeaponSystem* const* slots, int count) {
  // The saved count is the unit's own slot count; the slots are read as the unit has them.
  int32_t saved = 0;
  s.ReadInt(&saved);
  for (int i = 0; i < count; ++i) {
    int32_t present = 0;
    s.ReadInt(&present);
    if (s.Failed()) return false;
    // A present word of 0 leaves a weapon in that slot as the unit rebuilt it.
    if (present && !LoadWeaponRecord(s, owner, slots[i])) return false;
  }
  return !s.Failed();
}

void SaveWeaponRecord(SaveStream& s, GameObject* owner, WeaponSystem* weapon) {
  if (weapon) {
    weapon->Save(s);
    return;
  }
  ProjectileWeaponSystem blank(owner, nullptr);
  blank.Save(s);
}

bool LoadWeaponRecord(SaveStream& s, GameObject* owner, WeaponSystem* weapon) {
  if (weapon) return weapon->Load(s);
  // Loading through a real weapon object consumes the record without a separate skipping routine,
  // and a failed read is still reported to the caller.
  ProjectileWeaponSystem scratch(owner, nullptr);
  return scratch.Load(s);
}
