#pragma once
// The weapon records inside a unit's save record. A unit with a row of weapon slots saves the
// number of slots, then for each slot a word saying whether a weapon is there and, when one
// is, the weapon's record. A unit with fixed slots saves a record for each slot whatever it
// holds. On a load the unit has built its weapons again from its attributes first; a record
// whose slot holds no weapon now is read into a scratch weapon and dropped, so that the rest
// of the unit's record is read in step.

class GameObject;
class SaveStream;
class WeaponSystem;

// The slot count, then per slot the present word and the record of a weapon that is there.
void SaveWeaponSlots(SaveStream& s, WeaponSystem* const* slots, int count);
// Reads what SaveWeaponSlots wrote into the rebuilt slots; false on a short or broken record.
bool LoadWeaponSlots(SaveStream& s, GameObject* owner, WeaponSystem* const* slots, int count);

// One weapon record, a blank one when there is no weapon.
void SaveWeaponRecord(SaveStream& s, GameObject* owner, WeaponSystem* weapon);
// One weapon record into the weapon, or read and dropped when there is none.
bool LoadWeaponRecord(SaveStream& s, GameObject* owner, WeaponSystem* weapon);
