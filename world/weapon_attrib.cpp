/*
 * Keeps the level's weapon records and turns keyword lines into their fields. A keyword's row in
 * one of three tables is also its field index, so parsing finds the row, converts the value,
 * builds the key and goes through the setter, where the gunport keywords also build a list.
 * EXPANDS copies an earlier record through the same setters. The projectile unit is stored first
 * as a name and becomes a pointer in a later step, once the unit records exist.
 */
#include "world/weapon_attrib.h"

#include <cstring>
#include <iterator>

#include "platform/os/debug.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"

namespace {

// How the text of an integer field becomes a number: parsed directly, or looked up as a name by
// the matching reader.
enum IntReader { kIntNumber,
                 kIntSystemType,
                 kIntDamageType,
                 kIntSound,
                 kIntMuzzleFlash,
                 kIntEffect };

struct IntKeyword {
  const char* name;
  IntReader reader;
  int defaultValue;
};

// Rows must stand in the order of the integer keys in the header: FIRE_SOUND is row 10 and
// kWAFireSound is index 10. Its default of -1 is the value that SILENCE reads as.
const IntKeyword kIntKeywords[kWANumIntFields] = {
    {"SYSTEM_TYPE", kIntSystemType, 0},
    {"DAMAGE", kIntNumber, 0},
    {"DAMAGE_TYPE", kIntDamageType, 0},
    {"RECOILS", kIntNumber, 0},
    {"RECOIL_AMOUNT", kIntNumber, 0},
    {"AMMO", kIntNumber, 0},
    {"AMMO_DROP_SIZE", kIntNumber, 0},
    {"BURST_RATE", kIntNumber, 0},
    {"PULSE_RATE", kIntNumber, 0},
    {"PULSES", kIntNumber, 0},
    {"FIRE_SOUND", kIntSound, -1},
    {"GUNPORT", kIntNumber, 0},
    {"EXTRA_GUNPORT", kIntNumber, 0},
    {"STAGGER_FIRE", kIntNumber, 0},
    {"CONVERGE_SHOTS", kIntNumber, 0},
    {"RECHARGE_RATE", kIntNumber, 0},
    {"RECHARGE_AMOUNT", kIntNumber, 0},
    {"HEAT_SEEKS_AIR", kIntNumber, 1},
    {"HEAT_SEEKS_GROUND", kIntNumber, 1},
    {"MUZZLE_FLASH_TYPE", kIntMuzzleFlash, 0},
    {"MUZZLE_FLASH_DELTA_ANGLE", kIntNumber, 0},
    {"MUZZLE_FLASH_DELAY", kIntNumber, 0},
    {"EFFECT_FIRE", kIntEffect, 0},
};

struct FloatKeyword {
  const char* name;
  float defaultValue;
};

const FloatKeyword kFloatKeywords[kWANumFloatFields] = {
    {"SPEED", 0.0f},
    {"FLIGHT_DISTANCE", 0.0f},
    {"HEAT_SEEKING_POWER", 5.0f},
};

// restOfLine is what ParseStringKeyword answers for the row when the parser asks how much text the
// value takes; a description contains spaces.
struct StringKeyword {
  const char* name;
  bool restOfLine;
};

const StringKeyword kStringKeywords[kWANumStringFields] = {
    {"DESCRIPTION", true},
    {"UNIT_NAME", false},
    {"MUZZLE_FLASH_ART", false},
};

// The order matches kProjectileWeaponSystem (0) and kNonWeaponSystem (1).
const char* const kSystemTypes[] = {"PROJECTILE_WEAPON_SYSTEM", "NON_WEAPON_SYSTEM"};
const char* const kDamageTypes[] = {"NONE", "L_GUN", "M_GUN", "H_GUN", "VH_GUN", "L_ATGM",
                                    "M_ATGM", "H_ATGM", "L_AGM", "M_AGM", "H_AGM", "L_SAM",
                                    "M_SAM", "H_SAM", "L_EXPL", "M_EXPL", "H_EXPL"};
const char* const kMuzzleFlashTypes[] = {"MUZZLE_FLASH_NONE", "MUZZLE_FLASH_RANDOM", "MUZZLE_FLASH_SPIN"};

// The weapon records of the level.
AttribTable<WeaponAttrib> gWeapons;

// Names that are not found come back differently: 0 for system and damage types, a negative value
// for sounds, muzzle flashes and effects.
int ReadIntValue(IntReader reader, const char* value) {
  switch (reader) {
    case kIntNumber: return ParseSettingInt(value);
    case kIntSystemType: return SystemTypeToIndex(value);
    case kIntDamageType: return DamageTypeToIndex(value);
    case kIntSound: return SoundNameToIndex(value);
    case kIntMuzzleFlash: return MuzzleFlashTypeToIndex(value);
    case kIntEffect: return MultiEffectNameToIndex(value);
  }
  return 0;
}

}  // namespace

int SystemTypeToIndex(const char* name) {
  int i = FindAttribTableName(kSystemTypes, 2, name);
  if (i >= 0) return i;
  DebugPrintf("WeaponAttrib:  Unknown Weapon System Type - %s\n", name);
  return 0;
}

int DamageTypeToIndex(const char* name) {
  int i = FindAttribTableName(kDamageTypes, int(sizeof kDamageTypes / sizeof kDamageTypes[0]), name);
  if (i >= 0) return i;
  DebugPrintf("WeaponAttrib:  Unknown damage type - %s\n", name);
  return 0;
}

int MuzzleFlashTypeToIndex(const char* name) {
  return NameToIndex(kMuzzleFlashTypes, 3, name, "MUZZLE_FLASH_TYPE");
}

// The strings start as null because the copy, the getters and the projectile lookup all read null
// as not set.
WeaponAttrib::WeaponAttrib() {
  for (int i = 0; i < kWANumIntFields; ++i) m_ints[i] = kIntKeywords[i].defaultValue;
  for (int i = 0; i < kWANumFloatFields; ++i) m_floats[i] = kFloatKeywords[i].defaultValue;
  for (auto& text : m_strings) text = nullptr;
}

WeaponAttrib::~WeaponAttrib() {
  for (char* text : m_strings) MemFree(text);
  ClearGunports();
}

// The list holds plain pointers to gunports that this record created, so each is deleted before
// the list is emptied.
void WeaponAttrib::ClearGunports() {
  for (int i = 0; i < m_gunports.Count(); ++i) delete m_gunports[i];
  m_gunports.Clear();
}

int* WeaponAttrib::IntAttrib(int key) { return IntField(m_ints, kWANumIntFields, key); }

float* WeaponAttrib::FloatAttrib(int key) { return FloatField(m_floats, kWANumFloatFields, key); }

const char* WeaponAttrib::StringAttrib(int key) {
  int i = AttribKeyIndex(key);
  return i < kWANumStringFields ? m_strings[i] : nullptr;
}

// GUNPORT and EXTRA_GUNPORT carry a gunport index, but the GUNPORT field stores the count. GUNPORT
// 4 makes the list {4} and the field 1; EXTRA_GUNPORT 7 then makes them {4, 7} and 2, leaving its
// own field untouched. A GUNPORT line drops the gunports gathered before it, so extras must follow
// it.
void WeaponAttrib::SetIntAttrib(int key, int value) {
  int i = AttribKeyIndex(key);
  if (i >= kWANumIntFields) return;
  // During a copy the value is the parent's count, not an index, and must be stored as it is;
  // otherwise a count of 2 would create a gunport with index 2.
  if (!m_copying && key == kWANumGunports) {
    ClearGunports();
    m_gunports.Append(new GunportSpec(value));
    m_ints[i] = 1;
    return;
  }
  if (!m_copying && key == kWAExtraGunport) {
    m_gunports.Append(new GunportSpec(value));
    m_ints[AttribKeyIndex(kWANumGunports)] = m_gunports.Count();
    return;
  }
  m_ints[i] = value;
}

void WeaponAttrib::SetFloatAttrib(int key, float value) {
  int i = AttribKeyIndex(key);
  if (i < kWANumFloatFields) m_floats[i] = value;
}

void WeaponAttrib::SetStringAttrib(int key, const char* text) {
  SetTextField(m_strings, kWANumStringFields, key, text);
}

int WeaponAttrib::ParseIntKeyword(const char* word) {
  // The row index serves twice, to pick the reader and to form the key, so the value passes
  // through SetIntAttrib and its gunport handling.
  return ParseAttribKeyword(
      kIntKeywords, word, [](const IntKeyword&) { return false; },
      [this](int i, const char* value) {
        SetIntAttrib(AttribKey(kAttribWeaponInt, i), ReadIntValue(kIntKeywords[i].reader, value));
      });
}

int WeaponAttrib::ParseFloatKeyword(const char* word) {
  return ParseAttribKeyword(
      kFloatKeywords, word, [](const FloatKeyword&) { return false; },
      [this](int i, const char* value) {
        SetFloatAttrib(AttribKey(kAttribWeaponFloat, i), ParseSettingValue(value, nullptr, 0));
      });
}

int WeaponAttrib::ParseStringKeyword(const char* word) {
  return ParseAttribKeyword(
      kStringKeywords, word, [](const StringKeyword& k) { return k.restOfLine; },
      [this](int i, const char* value) { SetStringAttrib(AttribKey(kAttribWeaponString, i), value); });
}

// Numbers overwrite what the record had, so lines after EXPANDS win over inherited values. A
// string is copied only where the parent has one. The projectile pointer is not copied; it is
// found later from UNIT_NAME.
void WeaponAttrib::CopyFrom(const WeaponAttrib& parent) {
  if (&parent == this) return;
  m_copying = true;
  for (int i = 0; i < kWANumIntFields; ++i) SetIntAttrib(AttribKey(kAttribWeaponInt, i), parent.m_ints[i]);
  for (int i = 0; i < kWANumFloatFields; ++i) SetFloatAttrib(AttribKey(kAttribWeaponFloat, i), parent.m_floats[i]);
  for (int i = 0; i < kWANumStringFields; ++i)
    if (parent.m_strings[i]) SetStringAttrib(AttribKey(kAttribWeaponString, i), parent.m_strings[i]);
  int count = parent.m_ints[AttribKeyIndex(kWANumGunports)];
  // Each record gets gunport objects of its own, since its destructor deletes them. Only the index
  // is carried over; the offset starts at 0 again.
  for (int i = 0; i < count && i < parent.m_gunports.Count(); ++i)
    m_gunports.Append(new GunportSpec(parent.m_gunports[i]->Index()));
  // Must be cleared, or later GUNPORT lines of this block would be stored as plain numbers.
  m_copying = false;
}

void WeaponAttrib::Parse() { ParseBody("WeaponAttrib"); }

// An unknown parent name yields the first record, so that one is copied after the report. If the
// first record is this one, CopyFrom returns at once.
void WeaponAttrib::ExpandFrom(const char* parentName) {
  if (WeaponAttrib* parent = WeaponNameToWeaponAttrib(parentName)) CopyFrom(*parent);
}

// Depends on the resolved pointer: before ResolveProjectileUnit or PatchPointers has set it, no
// unit is added and the result is 0.
int WeaponAttrib::MarkNeeded() { return m_projectileUnit ? AddNeededUnit(m_projectileUnit->Index()) : 0; }

int WeaponAttrib::UnitIntAttrib(int key) const { return m_projectileUnit ? *m_projectileUnit->IntAttrib(key) : 0; }

float WeaponAttrib::UnitFloatAttrib(int key) const {
  return m_projectileUnit ? *m_projectileUnit->FloatAttrib(key) : 0.0f;
}

const char* WeaponAttrib::ForceEffectName() const {
  // The leading :: picks the free function, which the member of the same name would otherwise
  // hide.
  return m_projectileUnit ? ::ForceEffectName(*m_projectileUnit->IntAttrib(kUAForceEffect)) : nullptr;
}

void WeaponAttrib::ResolveProjectileUnit() {
  const char* unitName = m_strings[AttribKeyIndex(kWAUnitName)];
  m_projectileUnit = unitName ? UnitAttribAt(UnitNameToUnitAttribIndex(unitName)) : nullptr;
}

void WeaponAttrib::PatchPointers() {
  const char* unitName = m_strings[AttribKeyIndex(kWAUnitName)];
  if (unitName) {
    m_projectileUnit = UnitNameToUnitAttrib(unitName);
  } else {
    m_projectileUnit = nullptr;
    DebugPrintf("WeaponAttrib::Patch Pointers (%s) No Unit Attrib.\n", Name() ? Name() : "");
  }
}

// The upper bits of a key give the kind and the rest the row: 0x40005 is kind 4, row 5, which is
// AMMO.
const char* WeaponAttribKeyword(int key) {
  int i = AttribKeyIndex(key);
  switch (key >> 16) {
    case kAttribWeaponInt: return i < int(std::size(kIntKeywords)) ? kIntKeywords[i].name : nullptr;
    case kAttribWeaponFloat: return i < int(std::size(kFloatKeywords)) ? kFloatKeywords[i].name : nullptr;
    case kAttribWeaponString: return i < int(std::size(kStringKeywords)) ? kStringKeywords[i].name : nullptr;
  }
  return nullptr;
}

void CountWeaponBlock() { gWeapons.CountBlock(); }

void DefineWeaponBlock(const char* name) { gWeapons.DefineBlock(name); }

int NumWeaponAttribs() { return gWeapons.Count(); }

WeaponAttrib* WeaponAttribAt(int index) { return gWeapons.At(index); }

WeaponAttrib* WeaponNameToWeaponAttrib(const char* name) {
  if (!name) name = "";
  for (int i = 0; i < gWeapons.Count(); ++i) {
    const char* recordName = gWeapons.At(i)->Name();
    // A nameless record is one not defined yet. Leaving the loop here also runs the general report
    // below, so a forward reference prints two messages and gets the first record.
    if (!recordName) {
      DebugPrintf(
          "WeaponNameToWeaponAttrib:  Using EXPANDS keyword for weapon attrib %s that hasn't been defined yet - %s\n",
          name, name);
      break;
    }
    if (std::strcmp(recordName, name) == 0) return gWeapons.At(i);
  }
  DebugPrintf("WeaponNameToWeaponAttrib:  Unknown weapon attrib - %s\n", name);
  return gWeapons.At(0);
}

// Unlike WeaponNameToWeaponAttrib, this neither reports a missing name nor falls back to the first
// record.
int FindWeaponAttribIndex(const char* name) {
  int index;
  return gWeapons.Find(name, &index) ? index : -1;
}

int AddNeededWeapon(int index) { return gWeapons.Needed().Add(index, gWeapons.Count()); }

void PatchWeaponAttribPointers() {
  for (int i = 0; i < gWeapons.Count(); ++i) gWeapons.At(i)->ResolveProjectileUnit();
}

NeededSet& NeededWeaponSet() { return gWeapons.Needed(); }

// Records are renumbered here, so a weapon index taken earlier may name another record and must be
// looked up again.
void KeepWeaponAttribs(const NeededSet& set) { gWeapons.Keep(set); }

void FreeWeaponAttribs() { gWeapons.Free(); }
