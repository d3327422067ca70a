#pragma once
// The 29 numbered object types of the world. The number is an object's type byte, the index
// into the object bank, the OBJECT_TYPE attribute, the type tag of an object record in a save
// game and the key of the players' kill and loss statistics.

#include <cstdint>

class GridEntry;

enum ObjectType : uint8_t {
  kTypeLaser = 0,
  kTypeStickyProjectile = 1,
  kTypeHeatSeekingMissile = 2,
  kTypeHumanTank = 3,
  kTypeSoldier = 4,
  kTypeAITank = 5,
  kTypeAAV = 6,
  kTypeBomber = 7,
  kTypeTurret = 8,
  kTypeBasicBuilding = 9,
  kTypeConvoyTruck = 10,
  kTypeTransportShip = 11,
  kTypeExplosion = 12,
  kTypeParticleGroup = 13,
  kTypeSmoke = 14,
  kTypeLatentFire = 15,
  kTypeTeleporter = 16,
  kTypeTeleporterBuilding = 17,
  kTypeGate = 18,
  kTypeBomb = 19,
  kTypeMLRS = 20,
  kTypeDebris = 21,
  kTypeWreckage = 22,
  kTypeKillerSatAttack = 23,
  kTypePowerup = 24,
  kTypeFlash = 25,
  kTypeMovingFx = 26,
  kTypeCheckpoint = 27,
  kTypeWorldObject = 28,
};
constexpr int kNumObjectTypes = 29;

// Statistics categories of the players' kill and loss counts.
enum StatsCategory : int32_t {
  kStatsNone = -1,
  kStatsInfantry = 0,
  kStatsTank = 1,
  kStatsAAV = 2,
  kStatsBomber = 3,
  kStatsCitadel = 4,
  kStatsTurret = 5,
  kStatsHeavyTank = 6,
  kStatsBuilding = 7,
  kStatsHumanTank = 8,
  kStatsConvoyTruck = 9,
};
constexpr int kNumStatsCategories = 10;

struct ObjectTypeEntry {
  const char* name;       // the type keyword
  int32_t statsCategory;  // kStatsNone when kills and losses of the type are not counted
  GridEntry* prototype;   // the type's prototype and head of its recycle list; null until made
};

extern ObjectTypeEntry gObjectTypes[kNumObjectTypes];

// Fills the type table: keywords, statistics categories, no prototypes.
void InitObjectTypes();

// The keyword of a type ("LASER" ... "WORLD_OBJECT"), null outside 0..28.
const char* ObjectTypeName(int type);
// The statistics category of a type, kStatsNone outside 0..28.
int32_t ObjectTypeStatsCategory(int type);
// The effect-entity types (13, 14, 15, 21, 25, 26); every other type with a class is a
// GameObject.
bool IsEffectEntityType(int type);
