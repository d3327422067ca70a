#pragma once
// Unit attributes: the record of every kind of unit, building, projectile, explosion, wreck
// and power-up, read from the UNIT blocks of the attribute files. A record holds 38 integer,
// 12 float and 8 string fields reached by key, its weapon systems, its model files and the
// units it produces or explodes into. A block may start with EXPANDS <parent> to begin as a
// copy of an earlier block.

#include "app/sound/sound_name_lookup.h"
#include "world/attribs.h"

class WeaponAttrib;

constexpr int kUANumIntFields = 38;
constexpr int kUANumFloatFields = 12;
constexpr int kUANumStringFields = 8;

// Integer fields (key 0x10000 + index).
constexpr int kUANumWeapons = AttribKey(kAttribUnitInt, 0);  // WEAPON_SYSTEM: the weapon count
constexpr int kUAExtraWeaponSystem = AttribKey(kAttribUnitInt, 1);
constexpr int kUAObjectType = AttribKey(kAttribUnitInt, 2);
constexpr int kUAHitPoints = AttribKey(kAttribUnitInt, 3);
constexpr int kUADamage = AttribKey(kAttribUnitInt, 4);
constexpr int kUADamageType = AttribKey(kAttribUnitInt, 5);
constexpr int kUAArmor = AttribKey(kAttribUnitInt, 6);
constexpr int kUAArmorType = AttribKey(kAttribUnitInt, 7);
constexpr int kUAMinWreckageTime = AttribKey(kAttribUnitInt, 8);
constexpr int kUAMaxWreckageTime = AttribKey(kAttribUnitInt, 9);
constexpr int kUAGenerationDelay = AttribKey(kAttribUnitInt, 10);
constexpr int kUASoundEnterWorld = AttribKey(kAttribUnitInt, 11);
constexpr int kUASoundDeath = AttribKey(kAttribUnitInt, 12);
constexpr int kUASoundMoving = AttribKey(kAttribUnitInt, 13);
constexpr int kUASoundMoving2 = AttribKey(kAttribUnitInt, 14);
constexpr int kUASoundImpact = AttribKey(kAttribUnitInt, 15);
constexpr int kUASoundGround = AttribKey(kAttribUnitInt, 16);
constexpr int kUAForceEffect = AttribKey(kAttribUnitInt, 17);
constexpr int kUAEffectGlow = AttribKey(kAttribUnitInt, 18);
constexpr int kUAEffectMove = AttribKey(kAttribUnitInt, 19);
constexpr int kUAEffectGround = AttribKey(kAttribUnitInt, 20);
constexpr int kUAEffectImpact = AttribKey(kAttribUnitInt, 21);
constexpr int kUAEffectDeath = AttribKey(kAttribUnitInt, 22);
constexpr int kUAProperties = AttribKey(kAttribUnitInt, 23);
constexpr int kUAIntelligence = AttribKey(kAttribUnitInt, 24);
constexpr int kUAAggression = AttribKey(kAttribUnitInt, 25);
constexpr int kUAFiringAccuracy = AttribKey(kAttribUnitInt, 26);
constexpr int kUASensorAccuracy = AttribKey(kAttribUnitInt, 27);
constexpr int kUADiscipline = AttribKey(kAttribUnitInt, 28);
constexpr int kUAImportance = AttribKey(kAttribUnitInt, 29);
constexpr int kUATargetsGround = AttribKey(kAttribUnitInt, 30);
constexpr int kUATargetsAir = AttribKey(kAttribUnitInt, 31);
constexpr int kUARegenerationRate = AttribKey(kAttribUnitInt, 32);
constexpr int kUARegenerationAmount = AttribKey(kAttribUnitInt, 33);
constexpr int kUALifespan = AttribKey(kAttribUnitInt, 34);
constexpr int kUAAIType = AttribKey(kAttribUnitInt, 35);
constexpr int kUAVisibleInWorld = AttribKey(kAttribUnitInt, 36);
constexpr int kUAVisibleOnRadar = AttribKey(kAttribUnitInt, 37);

// Float fields (key 0x20000 + index).
constexpr int kUASpeed = AttribKey(kAttribUnitFloat, 0);
constexpr int kUAFlightDistance = AttribKey(kAttribUnitFloat, 1);
constexpr int kUATurretYawSpeed = AttribKey(kAttribUnitFloat, 2);
constexpr int kUATurretPitchSpeed = AttribKey(kAttribUnitFloat, 3);
constexpr int kUATurretMaxPitch = AttribKey(kAttribUnitFloat, 4);
constexpr int kUATurretMinPitch = AttribKey(kAttribUnitFloat, 5);
constexpr int kUATurretYawRange = AttribKey(kAttribUnitFloat, 6);
constexpr int kUATurretMinYaw = AttribKey(kAttribUnitFloat, 7);
constexpr int kUAVisualRange = AttribKey(kAttribUnitFloat, 8);
constexpr int kUATurningSpeed = AttribKey(kAttribUnitFloat, 9);
constexpr int kUAAttackStrafeDistMin = AttribKey(kAttribUnitFloat, 10);
constexpr int kUAWorldSize = AttribKey(kAttribUnitFloat, 11);

// String fields (key 0x30000 + index).
constexpr int kUAArtFile = AttribKey(kAttribUnitString, 0);
constexpr int kUAExtraArtFile = AttribKey(kAttribUnitString, 1);
constexpr int kUADescription = AttribKey(kAttribUnitString, 2);
constexpr int kUAUnitForExplosion = AttribKey(kAttribUnitString, 3);
constexpr int kUAUnitToProduce = AttribKey(kAttribUnitString, 4);
constexpr int kUAExtraUnitToProduce = AttribKey(kAttribUnitString, 5);
constexpr int kUATargetName = AttribKey(kAttribUnitString, 6);
constexpr int kUAExtraInfo = AttribKey(kAttribUnitString, 7);

// PROPERTIES bits.
constexpr int kUAPropGroup = 0x1;  // with the group number shifted left by 1
constexpr int kUAPropPowerupAmmo = 0x8;
constexpr int kUAPropPowerupHealth = 0x10;
constexpr int kUAPropPowerupStrike = 0x20;

class UnitAttrib : public AttribBase {
 public:
  UnitAttrib();  // every field at its default
  ~UnitAttrib() override;

  int* IntAttrib(int key) override;
  const char* StringAttrib(int key) override;
  float* FloatAttrib(int key) override;
  void SetIntAttrib(int key, int value) override;
  void SetStringAttrib(int key, const char* text) override;
  void SetFloatAttrib(int key, float value) override;
  void Parse() override;
  int MarkNeeded() override;
  int ParseIntKeyword(const char* word) override;
  int ParseFloatKeyword(const char* word) override;
  int ParseStringKeyword(const char* word) override;
  void ExpandFrom(const char* parentName) override;

  // Fills this record from another (EXPANDS): fields that are set, the weapons, the art
  // files and the production names.
  void CopyFrom(const UnitAttrib& parent);

  // The weapon systems, one per WEAPON_SYSTEM / EXTRA_WEAPON_SYSTEM entry; the count is
  // the kUANumWeapons field.
  int NumWeapons() const { return m_weapons.Count(); }
  WeaponAttrib* Weapon(int i) const { return (i >= 0 && i < m_weapons.Count()) ? m_weapons[i] : nullptr; }
  // The model files: the first is the main model.
  int NumArtFiles() const { return m_artFiles.Count(); }
  const char* ArtFile(int i) const { return (i >= 0 && i < m_artFiles.Count()) ? m_artFiles[i] : nullptr; }
  // The resolved UNIT_FOR_EXPLOSION (null when none) and production units.
  UnitAttrib* ExplosionUnit() const { return m_explosionUnit; }
  int NumProductionUnits() const { return m_productionUnits.Count(); }
  UnitAttrib* ProductionUnit(int i) const {
    return (i >= 0 && i < m_productionUnits.Count()) ? m_productionUnits[i] : nullptr;
  }
  // The production names until PatchUnitAttribPointers resolves them.
  int NumProductionNames() const { return m_productionNames.Count(); }
  const char* ProductionName(int i) const {
    return (i >= 0 && i < m_productionNames.Count()) ? m_productionNames[i] : nullptr;
  }

  // Resolves UNIT_FOR_EXPLOSION and the production names to records.
  void PatchPointers();
  // After the set was cut down: the explosion unit, the production units and the weapon
  // entries found again by name.
  void RelinkByName();

 private:
  void ClearArtFiles();
  void ClearProductionNames();

  int m_ints[kUANumIntFields];
  float m_floats[kUANumFloatFields];
  char* m_strings[kUANumStringFields];
  AttribList<UnitAttrib*> m_productionUnits;
  UnitAttrib* m_explosionUnit = nullptr;
  AttribList<WeaponAttrib*> m_weapons;
  AttribList<char*> m_artFiles;
  AttribList<char*> m_productionNames;
  bool m_copying = false;
};

// The keyword of a field key of this record kind, null for another key.
const char* UnitAttribKeyword(int key);

// Block handlers of the settings parser.
void CountUnitBlock();
void DefineUnitBlock(const char* name);

// The unit records of the level, in definition order.
int NumUnitAttribs();
UnitAttrib* UnitAttribAt(int index);

// Lookups by name. An absent name is reported and gives the first record (null when there
// is none) or index 0; FindUnitAttribIndex answers -1 without a message.
UnitAttrib* UnitNameToUnitAttrib(const char* name);
int UnitNameToUnitAttribIndex(const char* name);
int FindUnitAttribIndex(const char* name);

// Adds the unit to the pending needed set unless it is in a needed set already; 1 when
// added. An index outside the records is refused.
int AddNeededUnit(int index);
int AddNeededUnit(const char* name);

// After all files are defined: the explosion units and production units by name.
void PatchUnitAttribPointers();

// Deletes the unit records, the unit name dictionary and the needed unit sets.
void FreeUnitAttribs();

// The needed unit set of the level, and the step of LoadNeededAttribs that keeps only its
// done records, in done order (indices and the name dictionary made anew).
NeededSet& NeededUnitSet();
void KeepUnitAttribs(const NeededSet& set);

// Value readers of the attribute keywords (names upper case). Each absent name is reported.
int ObjectTypeNameToIndex(const char* name, const char* context);                           // absent: 0
int NameToIndex(const char* const* table, int count, const char* word, const char* label);  // absent: -1
int MultiEffectNameToIndex(const char* name);                                               // absent: -1
int AITypeToIndex(const char* name);                                                        // absent: -1
int ArmorTypeToIndex(const char* name);                                                     // absent: -1
int ForceEffectToIndex(const char* name);                                                   // absent: -1
int SoundNameToIndex(const char* name);                                                     // "SILENCE" and absent: -1
int PropertiesToBits(const char* text);

// The name of a force effect index ("FORCE_LASER", "FORCE_CLICK"), null outside.
const char* ForceEffectName(int index);

// Sound names resolve through the sound manager's lookup (app/sound/sound_name_lookup.h); without
// one every name but "SILENCE" is reported as unknown.
