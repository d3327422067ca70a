#pragma once
// Weapon attributes: the record of every weapon system, read from the WEAPON blocks of
// "attribs\Weapon.txt": 23 integer, 3 float and 3 string fields reached by key, the gunports
// it fires from, and the unit record of the projectile it launches (UNIT_NAME).

#include "world/attribs.h"

class UnitAttrib;

constexpr int kWANumIntFields = 23;
constexpr int kWANumFloatFields = 3;
constexpr int kWANumStringFields = 3;

// Integer fields (key 0x40000 + index).
constexpr int kWASystemType = AttribKey(kAttribWeaponInt, 0);
constexpr int kWADamage = AttribKey(kAttribWeaponInt, 1);
constexpr int kWADamageType = AttribKey(kAttribWeaponInt, 2);
constexpr int kWARecoils = AttribKey(kAttribWeaponInt, 3);
constexpr int kWARecoilAmount = AttribKey(kAttribWeaponInt, 4);
constexpr int kWAAmmo = AttribKey(kAttribWeaponInt, 5);  // -1 = unlimited
constexpr int kWAAmmoDropSize = AttribKey(kAttribWeaponInt, 6);
constexpr int kWABurstRate = AttribKey(kAttribWeaponInt, 7);
constexpr int kWAPulseRate = AttribKey(kAttribWeaponInt, 8);
constexpr int kWAPulses = AttribKey(kAttribWeaponInt, 9);
constexpr int kWAFireSound = AttribKey(kAttribWeaponInt, 10);
constexpr int kWANumGunports = AttribKey(kAttribWeaponInt, 11);  // GUNPORT: the gunport count
constexpr int kWAExtraGunport = AttribKey(kAttribWeaponInt, 12);
constexpr int kWAStaggerFire = AttribKey(kAttribWeaponInt, 13);
constexpr int kWAConvergeShots = AttribKey(kAttribWeaponInt, 14);
constexpr int kWARechargeRate = AttribKey(kAttribWeaponInt, 15);
constexpr int kWARechargeAmount = AttribKey(kAttribWeaponInt, 16);
constexpr int kWAHeatSeeksAir = AttribKey(kAttribWeaponInt, 17);
constexpr int kWAHeatSeeksGround = AttribKey(kAttribWeaponInt, 18);
constexpr int kWAMuzzleFlashType = AttribKey(kAttribWeaponInt, 19);
constexpr int kWAMuzzleFlashDeltaAngle = AttribKey(kAttribWeaponInt, 20);
constexpr int kWAMuzzleFlashDelay = AttribKey(kAttribWeaponInt, 21);
constexpr int kWAEffectFire = AttribKey(kAttribWeaponInt, 22);

// Float fields (key 0x50000 + index).
constexpr int kWASpeed = AttribKey(kAttribWeaponFloat, 0);
constexpr int kWAFlightDistance = AttribKey(kAttribWeaponFloat, 1);
constexpr int kWAHeatSeekingPower = AttribKey(kAttribWeaponFloat, 2);

// String fields (key 0x60000 + index).
constexpr int kWADescription = AttribKey(kAttribWeaponString, 0);
constexpr int kWAUnitName = AttribKey(kAttribWeaponString, 1);
constexpr int kWAMuzzleFlashArt = AttribKey(kAttribWeaponString, 2);

// SYSTEM_TYPE values.
constexpr int kProjectileWeaponSystem = 0;
constexpr int kNonWeaponSystem = 1;

// A gunport a weapon fires from: the index of the gunport in the unit's model, and the
// offset in the unit's frame (0 when read from the file; the weapon code fills it in from
// the model).
class GunportSpec {
 public:
  struct Position {
    float x, y, z;
  };
  static void* operator new(std::size_t size) { return MemAlloc(size); }
  static void operator delete(void* block) { MemFree(block); }

  explicit GunportSpec(int index) : m_index(index) {}
  const Position& Offset() const { return m_offset; }
  int Index() const { return m_index; }
  void SetOffset(const Position& position) { m_offset = position; }

 private:
  Position m_offset = {0.0f, 0.0f, 0.0f};
  int m_index;
};

class WeaponAttrib : public AttribBase {
 public:
  WeaponAttrib();  // every field at its default
  ~WeaponAttrib() override;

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

  // Fills this record from another (EXPANDS): fields that are set and the gunports.
  void CopyFrom(const WeaponAttrib& parent);

  // The gunports, as many as the GUNPORT count says.
  int NumGunports() const { return m_gunports.Count(); }
  GunportSpec* Gunport(int i) const { return (i >= 0 && i < m_gunports.Count()) ? m_gunports[i] : nullptr; }

  // The projectile's unit record (null until resolved, and for a weapon without UNIT_NAME).
  UnitAttrib* ProjectileUnit() const { return m_projectileUnit; }
  // The projectile unit's integer or float field (0 without a projectile unit).
  int UnitIntAttrib(int key) const;
  float UnitFloatAttrib(int key) const;
  // "FORCE_LASER" or "FORCE_CLICK" for the projectile unit's FORCE_EFFECT (0, the default,
  // is FORCE_LASER); null without a projectile unit or for an unknown effect (-1).
  const char* ForceEffectName() const;

  // After the set was cut down: UNIT_NAME found again by name; a weapon without UNIT_NAME
  // is reported.
  void PatchPointers();
  // After all files are defined: the projectile unit by UNIT_NAME (none without one).
  void ResolveProjectileUnit();

 private:
  void ClearGunports();

  int m_ints[kWANumIntFields];
  float m_floats[kWANumFloatFields];
  char* m_strings[kWANumStringFields];
  AttribList<GunportSpec*> m_gunports;
  UnitAttrib* m_projectileUnit = nullptr;
  bool m_copying = false;
};

// The keyword of a field key of this record kind, null for another key.
const char* WeaponAttribKeyword(int key);

// Block handlers of the settings parser.
void CountWeaponBlock();
void DefineWeaponBlock(const char* name);

// The weapon records of the level, in definition order.
int NumWeaponAttribs();
WeaponAttrib* WeaponAttribAt(int index);

// The record of the name, by a search in definition order; a record not defined yet stops
// the search. An absent name is reported and gives the first record (null when none).
WeaponAttrib* WeaponNameToWeaponAttrib(const char* name);
// The weapon index of a name by the weapon name dictionary, or -1.
int FindWeaponAttribIndex(const char* name);

// Adds the weapon to the pending needed set unless it is in a needed set already; 1 when
// added. An index outside the records is refused.
int AddNeededWeapon(int index);

// After PatchUnitAttribPointers: every weapon's projectile unit.
void PatchWeaponAttribPointers();

// Deletes the weapon records, the weapon name dictionary and the needed weapon sets.
void FreeWeaponAttribs();

// The needed weapon set of the level, and the step of LoadNeededAttribs that keeps only
// its done records, in done order (indices and the name dictionary made anew).
NeededSet& NeededWeaponSet();
void KeepWeaponAttribs(const NeededSet& set);

// Value readers of the weapon keywords.
int SystemTypeToIndex(const char* name);       // absent: 0
int DamageTypeToIndex(const char* name);       // absent: 0 (units use the same table)
int MuzzleFlashTypeToIndex(const char* name);  // absent: -1
