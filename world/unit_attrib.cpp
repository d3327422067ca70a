/*
 * Holds the unit records and turns the keyword lines of their blocks into fields. A keyword is
 * looked up in one of three tables, its value is read as that table says, and a setter stores it
 * under a key built from the row number. Weapons are resolved while a block is read, so they must
 * be declared earlier; units named by other units stay names until PatchUnitAttribPointers runs,
 * so they may be defined later. Parsing, EXPANDS copies and outside callers share the same
 * setters, with m_copying telling a copy from a parsed value.
 */
#include "world/unit_attrib.h"

#include <cstring>
#include <iterator>

#include "platform/os/debug.h"
#include "app/files/settings_parser.h"
#include "world/weapon_attrib.h"

namespace {

// Chooses how ReadIntValue turns the text of an integer keyword into its number: as a plain
// number, through a name lookup or as property bits.
enum IntReader {
  kIntNumber,
  kIntWeapon,
  kIntObjectType,
  kIntDamageType,
  kIntArmorType,
  kIntSound,
  kIntForceEffect,
  kIntEffect,
  kIntProperties,
  kIntAIType,
};

struct IntKeyword {
  const char* name;
  IntReader reader;
  int defaultValue;
};

// The row number is the index part of the field's key, so the rows must keep the order of the
// integer keys in the header. HIT_POINTS is row 3 and so kUAHitPoints. A row out of place would
// store values under the wrong field.
const IntKeyword kIntKeywords[kUANumIntFields] = {
    {"WEAPON_SYSTEM", kIntWeapon, 0},
    {"EXTRA_WEAPON_SYSTEM", kIntWeapon, 0},
    {"OBJECT_TYPE", kIntObjectType, 0},
    {"HIT_POINTS", kIntNumber, 0},
    {"DAMAGE", kIntNumber, 0},
    {"DAMAGE_TYPE", kIntDamageType, 0},
    {"ARMOR", kIntNumber, 0},
    {"ARMOR_TYPE", kIntArmorType, 0},
    {"MIN_WRECKAGE_TIME", kIntNumber, 0},
    {"MAX_WRECKAGE_TIME", kIntNumber, 0},
    {"GENERATION_DELAY", kIntNumber, 580},
    {"SOUND_ENTERWORLD", kIntSound, -1},
    {"SOUND_DEATH", kIntSound, -1},
    {"SOUND_MOVING", kIntSound, -1},
    {"SOUND_MOVING2", kIntSound, -1},
    {"SOUND_IMPACT", kIntSound, -1},
    {"SOUND_GROUND", kIntSound, -1},
    {"FORCE_EFFECT", kIntForceEffect, 0},
    {"EFFECT_GLOW", kIntEffect, 0},
    {"EFFECT_MOVE", kIntEffect, 0},
    {"EFFECT_GROUND", kIntEffect, 0},
    {"EFFECT_IMPACT", kIntEffect, 0},
    {"EFFECT_DEATH", kIntEffect, 0},
    {"PROPERTIES", kIntProperties, 0},
    {"INTELLIGENCE", kIntNumber, 99},
    {"AGGRESSION", kIntNumber, 50},
    {"FIRING_ACCURACY", kIntNumber, 99},
    {"SENSOR_ACCURACY", kIntNumber, 99},
    {"DISCIPLINE", kIntNumber, 99},
    {"IMPORTANCE", kIntNumber, 51},
    {"TARGETS_GROUND", kIntNumber, 1},
    {"TARGETS_AIR", kIntNumber, 1},
    {"REGENERATION_RATE", kIntNumber, 0},
    {"REGENERATION_AMOUNT", kIntNumber, 0},
    {"LIFESPAN", kIntNumber, -1},
    {"AI_TYPE", kIntAIType, 0},
    {"VISIBLE_IN_WORLD", kIntNumber, 1},
    {"VISIBLE_ON_RADAR", kIntNumber, 1},
};

struct FloatKeyword {
  const char* name;
  float defaultValue;
};

// Rows follow the order of the float keys, as the integer rows do theirs.
const FloatKeyword kFloatKeywords[kUANumFloatFields] = {
    {"SPEED", 0.0f},
    {"FLIGHT_DISTANCE", 0.0f},
    {"TURRET_YAW_SPEED", 0.0f},
    {"TURRET_PITCH_SPEED", 0.0f},
    {"TURRET_MAX_PITCH", -90.0f},
    {"TURRET_MIN_PITCH", 30.0f},
    {"TURRET_YAW_RANGE", 360.0f},
    {"TURRET_MIN_YAW", 0.0f},
    {"VISUAL_RANGE", 8192.0f},
    {"TURNING_SPEED", 5.0f},
    {"ATTACK_STRAFE_DIST_MIN", 5000.0f},
    {"WORLD_SIZE", 0.0f},
};

// The string keywords; true for the values that run to the end of their line.
struct StringKeyword {
  const char* name;
  bool restOfLine;
};

// Rows follow the order of the string keys. The two texts that may contain spaces take the rest of
// their line.
const StringKeyword kStringKeywords[kUANumStringFields] = {
    {"ART_FILE", false},
    {"EXTRA_ART_FILE", false},
    {"DESCRIPTION", true},
    {"UNIT_FOR_EXPLOSION", false},
    {"UNIT_TO_PRODUCE", false},
    {"EXTRA_UNIT_TO_PRODUCE", false},
    {"TARGET_NAME", true},
    {"EXTRA_INFO", false},
};

// The unit records of the level.
AttribTable<UnitAttrib> gUnits;

// An unknown weapon is reported and becomes index 0, so the unit gets the first weapon record, if
// there is one, rather than none.
int WeaponNameToIndex(const char* name) {
  int index = FindWeaponAttribIndex(name);
  if (index >= 0) return index;
  DebugPrintf("UnitAttrib:  Unknown Weapon name (weapon declaration has to be before this one.) - %s\n", name);
  return 0;
}

int ReadIntValue(IntReader reader, const char* value) {
  switch (reader) {
    case kIntNumber: return ParseSettingInt(value);
    case kIntWeapon: return WeaponNameToIndex(value);
    case kIntObjectType: return ObjectTypeNameToIndex(value, "UNIT ATTRIB");
    case kIntDamageType: return DamageTypeToIndex(value);
    case kIntArmorType: return ArmorTypeToIndex(value);
    case kIntSound: return SoundNameToIndex(value);
    case kIntForceEffect: return ForceEffectToIndex(value);
    case kIntEffect: return MultiEffectNameToIndex(value);
    case kIntProperties: return PropertiesToBits(value);
    case kIntAIType: return AITypeToIndex(value);
  }
  return 0;
}

}  // namespace

UnitAttrib::UnitAttrib() {
  // Defaults are written straight to the arrays. Through SetIntAttrib the 0 of WEAPON_SYSTEM would
  // be taken as a weapon index instead of a count of none.
  for (int i = 0; i < kUANumIntFields; ++i) m_ints[i] = kIntKeywords[i].defaultValue;
  for (int i = 0; i < kUANumFloatFields; ++i) m_floats[i] = kFloatKeywords[i].defaultValue;
  for (auto& text : m_strings) text = nullptr;
}

// The record owns its texts and the names in its two lists. The unit and weapon records it points
// to belong to their tables and are not deleted here.
UnitAttrib::~UnitAttrib() {
  for (char* text : m_strings) MemFree(text);
  ClearArtFiles();
  ClearProductionNames();
}

void UnitAttrib::ClearArtFiles() {
  for (int i = 0; i < m_artFiles.Count(); ++i) MemFree(m_artFiles[i]);
  m_artFiles.Clear();
}

void UnitAttrib::ClearProductionNames() {
  for (int i = 0; i < m_productionNames.Count(); ++i) MemFree(m_productionNames[i]);
  m_productionNames.Clear();
}

int* UnitAttrib::IntAttrib(int key) { return IntField(m_ints, kUANumIntFields, key); }

float* UnitAttrib::FloatAttrib(int key) { return FloatField(m_floats, kUANumFloatFields, key); }

const char* UnitAttrib::StringAttrib(int key) {
  int i = AttribKeyIndex(key);
  return i < kUANumStringFields ? m_strings[i] : nullptr;
}

// Outside a copy, the value of the two weapon keys is a weapon index, while field 0 holds the
// number of weapons. WEAPON_SYSTEM starts the list again and EXTRA_WEAPON_SYSTEM adds to it: one
// of each gives a count of 2. This lets a block replace the weapons it got through EXPANDS. An
// index with no weapon record adds nothing.
void UnitAttrib::SetIntAttrib(int key, int value) {
  int i = AttribKeyIndex(key);
  if (i >= kUANumIntFields) return;
  // During a copy the value is the parent's count, not a weapon index, so it must be stored as it
  // is.
  if (!m_copying && (key == kUANumWeapons || key == kUAExtraWeaponSystem)) {
    if (key == kUANumWeapons) {
      m_weapons.Clear();
      m_ints[0] = 0;
    }
    if (WeaponAttrib* weapon = WeaponAttribAt(value)) {
      m_weapons.Append(weapon);
      m_ints[0] = m_weapons.Count();
    }
    return;
  }
  m_ints[i] = value;
}

void UnitAttrib::SetFloatAttrib(int key, float value) {
  int i = AttribKeyIndex(key);
  if (i < kUANumFloatFields) m_floats[i] = value;
}

// The art file and production keys go to lists, not to m_strings: the plain key empties its list
// and falls through to append, the EXTRA key only appends. ART_FILE a, then EXTRA_ART_FILE b gives
// a, b; another ART_FILE c leaves only c.
void UnitAttrib::SetStringAttrib(int key, const char* text) {
  int i = AttribKeyIndex(key);
  if (i >= kUANumStringFields) return;
  switch (key) {
    case kUAArtFile: ClearArtFiles(); [[fallthrough]];
    case kUAExtraArtFile: m_artFiles.Append(CopyAttribText(text)); return;
    case kUAUnitToProduce: ClearProductionNames(); [[fallthrough]];
    case kUAExtraUnitToProduce: m_productionNames.Append(CopyAttribText(text)); return;
    default: SetTextField(m_strings, kUANumStringFields, key, text);
  }
}

// The first function passed in tells whether a row's value runs to the end of the line, here just
// for PROPERTIES; the second stores the value that was read.
int UnitAttrib::ParseIntKeyword(const char* word) {
  return ParseAttribKeyword(
      kIntKeywords, word, [](const IntKeyword& k) { return k.reader == kIntProperties; },
      [this](int i, const char* value) {
        SetIntAttrib(AttribKey(kAttribUnitInt, i), ReadIntValue(kIntKeywords[i].reader, value));
      });
}

int UnitAttrib::ParseFloatKeyword(const char* word) {
  return ParseAttribKeyword(
      kFloatKeywords, word, [](const FloatKeyword&) { return false; },
      [this](int i, const char* value) {
        SetFloatAttrib(AttribKey(kAttribUnitFloat, i), ParseSettingValue(value, nullptr, 0));
      });
}

int UnitAttrib::ParseStringKeyword(const char* word) {
  return ParseAttribKeyword(
      kStringKeywords, word, [](const StringKeyword& k) { return k.restOfLine; },
      [this](int i, const char* value) { SetStringAttrib(AttribKey(kAttribUnitString, i), value); });
}

void UnitAttrib::CopyFrom(const UnitAttrib& parent) {
  // Copying a record onto itself would never end, as each append to a list also moves the loop's
  // limit.
  if (&parent == this) return;
  m_copying = true;
  for (int i = 0; i < kUANumIntFields; ++i) SetIntAttrib(AttribKey(kAttribUnitInt, i), parent.m_ints[i]);
  for (int i = 0; i < kUANumFloatFields; ++i) SetFloatAttrib(AttribKey(kAttribUnitFloat, i), parent.m_floats[i]);
  // A null text is one the parent never set, so this record keeps its own.
  for (int i = 0; i < kUANumStringFields; ++i)
    if (parent.m_strings[i]) SetStringAttrib(AttribKey(kAttribUnitString, i), parent.m_strings[i]);
  // The lists are appended to, not replaced. The weapon count was already copied with the integer
  // fields, so it matches the list only when this record had no weapons before.
  for (int i = 0; i < parent.m_weapons.Count(); ++i) m_weapons.Append(parent.m_weapons[i]);
  // Names are duplicated because each record frees its own; weapon and unit pointers can be
  // shared.
  for (int i = 0; i < parent.m_artFiles.Count(); ++i) m_artFiles.Append(CopyAttribText(parent.m_artFiles[i]));
  for (int i = 0; i < parent.m_productionNames.Count(); ++i)
    m_productionNames.Append(CopyAttribText(parent.m_productionNames[i]));
  for (int i = 0; i < parent.m_productionUnits.Count(); ++i) m_productionUnits.Append(parent.m_productionUnits[i]);
  // Later lines of the block must be parsed with the flag off, or a WEAPON_SYSTEM line would store
  // its weapon index as the count.
  m_copying = false;
}

void UnitAttrib::Parse() { ParseBody("UnitAttrib"); }

// For an unknown parent the lookup reports the name and returns the first record, which is then
// copied.
void UnitAttrib::ExpandFrom(const char* parentName) {
  if (UnitAttrib* parent = UnitNameToUnitAttrib(parentName)) CopyFrom(*parent);
}

// Works on resolved pointers, so PatchPointers must have run for the explosion and production
// units to be found. The result says whether anything new was added, not how many.
int UnitAttrib::MarkNeeded() {
  int added = 0;
  if (m_explosionUnit) added |= AddNeededUnit(m_explosionUnit->Index());
  for (int i = 0; i < m_productionUnits.Count(); ++i) added |= AddNeededUnit(m_productionUnits[i]->Index());
  for (int i = 0; i < m_ints[0] && i < m_weapons.Count(); ++i) added |= AddNeededWeapon(m_weapons[i]->Index());
  return added;
}

// Names become pointers here. An unknown production name is reported and resolves to the first
// record. The names are freed at the end, so a second call does not append the same units again.
void UnitAttrib::PatchPointers() {
  if (const char* explosion = m_strings[AttribKeyIndex(kUAUnitForExplosion)])
    m_explosionUnit = UnitNameToUnitAttrib(explosion);
  for (int i = 0; i < m_productionNames.Count(); ++i)
    if (UnitAttrib* unit = UnitAttribAt(UnitNameToUnitAttribIndex(m_productionNames[i])))
      m_productionUnits.Append(unit);
  ClearProductionNames();
}

// The production units and weapons are looked up by the names in the records they still point to,
// so those old records must be alive during this call. The explosion unit uses its stored text
// instead.
void UnitAttrib::RelinkByName() {
  const char* explosion = m_strings[AttribKeyIndex(kUAUnitForExplosion)];
  m_explosionUnit = explosion ? UnitNameToUnitAttrib(explosion) : nullptr;
  for (int i = 0; i < m_productionUnits.Count(); ++i)
    m_productionUnits[i] = UnitNameToUnitAttrib(m_productionUnits[i]->Name());
  for (int i = 0; i < m_weapons.Count(); ++i) m_weapons[i] = WeaponNameToWeaponAttrib(m_weapons[i]->Name());
}

const char* UnitAttribKeyword(int key) {
  int i = AttribKeyIndex(key);
  // The high half of the key is the record kind and the low half the row: 0x10003 is an integer
  // key, row 3, HIT_POINTS.
  switch (key >> 16) {
    case kAttribUnitInt: return i < int(std::size(kIntKeywords)) ? kIntKeywords[i].name : nullptr;
    case kAttribUnitFloat: return i < int(std::size(kFloatKeywords)) ? kFloatKeywords[i].name : nullptr;
    case kAttribUnitString: return i < int(std::size(kStringKeywords)) ? kStringKeywords[i].name : nullptr;
  }
  return nullptr;
}

void CountUnitBlock() { gUnits.CountBlock(); }

void DefineUnitBlock(const char* name) { gUnits.DefineBlock(name); }

int NumUnitAttribs() { return gUnits.Count(); }

UnitAttrib* UnitAttribAt(int index) { return gUnits.At(index); }

UnitAttrib* UnitNameToUnitAttrib(const char* name) {
  int index;
  if (gUnits.Find(name, &index)) return gUnits.At(index);
  DebugPrintf("UnitNameToUnitAttrib:  Unknown unit attrib - %s\n", name ? name : "");
  return gUnits.At(0);
}

int UnitNameToUnitAttribIndex(const char* name) {
  int index;
  if (gUnits.Find(name, &index)) return index;
  DebugPrintf("UnitNameToUnitAttribIndex:  Unknown unit attrib - %s\n", name ? name : "");
  return 0;
}

int FindUnitAttribIndex(const char* name) {
  int index;
  return gUnits.Find(name, &index) ? index : -1;
}

// The record count goes along as the limit that the index is checked against.
int AddNeededUnit(int index) { return gUnits.Needed().Add(index, gUnits.Count()); }

// An unknown name resolves to index 0, so the first record is marked as needed in its place.
int AddNeededUnit(const char* name) { return AddNeededUnit(UnitNameToUnitAttribIndex(name)); }

void PatchUnitAttribPointers() {
  for (int i = 0; i < gUnits.Count(); ++i) gUnits.At(i)->PatchPointers();
}

NeededSet& NeededUnitSet() { return gUnits.Needed(); }

void KeepUnitAttribs(const NeededSet& set) { gUnits.Keep(set); }

void FreeUnitAttribs() { gUnits.Free(); }
