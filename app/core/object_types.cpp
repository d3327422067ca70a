/*
 * Ties each object type number to its keyword, statistics category and prototype slot. The
 * constant rows are the source, and InitObjectTypes copies them into the writable table.
 */
#include "app/core/object_types.h"

namespace {

struct TypeRow {
  const char* name;
  int32_t category;
};

// The type number is the index, so rows must keep the order of ObjectType: row 5 is kTypeAITank,
// counted as a heavy tank.
constexpr TypeRow kTypeRows[kNumObjectTypes] = {
    {"LASER", kStatsNone},
    {"STICKY_PROJECTILE", kStatsNone},
    {"HEAT_SEEKING_MISSILE", kStatsNone},
    {"HUMAN_TANK", kStatsHumanTank},
    {"SOLDIER", kStatsInfantry},
    {"AI_TANK", kStatsHeavyTank},
    {"AAV", kStatsAAV},
    {"BOMBER", kStatsBomber},
    {"TURRET", kStatsTurret},
    {"BASIC_BLDG", kStatsBuilding},
    {"CONVOY_TRUCK", kStatsConvoyTruck},
    {"TRANSPORT_SHIP", kStatsNone},
    {"EXPLOSION", kStatsNone},
    {"PARTICLE_GROUP", kStatsNone},
    {"SMOKE", kStatsNone},
    {"LATENT_FIRE", kStatsNone},
    {"TELEPORTER", kStatsNone},
    {"TELEPORTER_BLDG", kStatsNone},
    {"GATE", kStatsNone},
    {"BOMB", kStatsNone},
    {"MLRS", kStatsNone},
    {"DEBRIS", kStatsNone},
    {"WRECKAGE", kStatsNone},
    {"KILLER_SAT_ATTACK", kStatsNone},
    {"POWERUP", kStatsNone},
    {"FLASH", kStatsNone},
    {"MOVING_FX", kStatsNone},
    {"CHECKPOINT", kStatsNone},
    {"WORLD_OBJECT", kStatsNone},
};

}  // namespace

// Zeroed until InitObjectTypes runs; a category of 0 then reads as kStatsInfantry, not kStatsNone.
ObjectTypeEntry gObjectTypes[kNumObjectTypes] = {};

void InitObjectTypes() {
  for (int t = 0; t < kNumObjectTypes; ++t) {
    gObjectTypes[t].name = kTypeRows[t].name;
    gObjectTypes[t].statsCategory = kTypeRows[t].category;
    // Only clears the pointer and frees nothing, so existing prototypes must be released
    // beforehand.
    gObjectTypes[t].prototype = nullptr;
  }
}

const char* ObjectTypeName(int type) {
  // Reads the constant rows, so it works before InitObjectTypes.
  return (type >= 0 && type < kNumObjectTypes) ? kTypeRows[type].name : nullptr;
}

int32_t ObjectTypeStatsCategory(int type) {
  return (type >= 0 && type < kNumObjectTypes) ? kTypeRows[type].category : kStatsNone;
}

bool IsEffectEntityType(int type) {
  switch (type) {
    case kTypeParticleGroup:
    case kTypeSmoke:
    case kTypeLatentFire:
    case kTypeDebris:
    case kTypeFlash:
    case kTypeMovingFx:
      return true;
    default:
      return false;
  }
}
