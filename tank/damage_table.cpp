#include "tank/damage_table.h"

// Columns: NONE, L_AIR, M_AIR, H_AIR, L_VEH, M_VEH, H_VEH, VH_VEH, L_BUILD, M_BUILD, H_BUILD.
const float kDamageFactors[kNumDamageTypes * kNumArmourTypes] = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,  // NONE
    1.0f, 0.9f, 0.8f, 0.7f, 1.0f, 0.8f, 0.5f, 0.2f, 1.2f, 1.8f, 1.9f,  // L_GUN
    1.0f, 1.0f, 1.0f, 1.0f, 1.2f, 1.0f, 0.9f, 0.7f, 1.0f, 0.8f, 0.7f,  // M_GUN
    1.0f, 1.0f, 1.0f, 1.0f, 1.2f, 1.2f, 1.0f, 0.8f, 0.9f, 1.8f, 0.7f,  // H_GUN
    1.0f, 1.0f, 1.0f, 1.0f, 1.6f, 1.4f, 1.2f, 1.0f, 0.5f, 0.4f, 0.8f,  // VH_GUN
    1.0f, 0.2f, 0.1f, 0.1f, 1.0f, 0.9f, 0.7f, 0.5f, 1.0f, 0.9f, 0.7f,  // L_ATGM
    1.0f, 0.3f, 0.2f, 0.1f, 1.0f, 1.0f, 0.8f, 0.6f, 1.0f, 0.9f, 0.8f,  // M_ATGM
    1.0f, 0.4f, 0.3f, 0.2f, 1.0f, 1.0f, 1.0f, 0.6f, 1.0f, 1.3f, 0.8f,  // H_ATGM
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.7f, 0.5f, 0.7f, 1.0f, 0.9f, 0.8f,  // L_AGM
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 1.0f, 0.9f, 0.8f,  // M_AGM
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.8f,  // H_AGM
    1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,  // L_SAM
    1.0f, 1.0f, 1.0f, 1.0f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,  // M_SAM
    1.0f, 1.0f, 1.0f, 1.0f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f,  // H_SAM
    1.0f, 0.6f, 0.6f, 0.6f, 1.0f, 0.9f, 0.8f, 0.4f, 1.0f, 0.8f, 0.5f,  // L_EXPL
    1.0f, 0.6f, 0.6f, 0.6f, 1.0f, 1.0f, 0.9f, 0.5f, 1.2f, 1.0f, 0.8f,  // M_EXPL
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.7f, 1.0f, 1.0f, 1.0f,  // H_EXPL
};

float LookupDamageFactor(int damageType, int armourType) {
  // An attribute value outside the table (a type the reader reported, or -1 for an unknown
  // name) weighs the damage by 1 rather than reading past the table.
  if (damageType < 0 || damageType >= kNumDamageTypes || armourType < 0 || armourType >= kNumArmourTypes) return 1.0f;
  return kDamageFactors[damageType * kNumArmourTypes + armourType];
}
