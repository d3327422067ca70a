#pragma once
// The damage-factor table: by how much a hit of a damage type is weighed against an armour type.

constexpr int kNumDamageTypes = 17;
constexpr int kNumArmourTypes = 11;

// The factor of (damage type, armour type); 1.0 for a pair outside the table.
float LookupDamageFactor(int damageType, int armourType);
// The raw table, row by damage type.
extern const float kDamageFactors[kNumDamageTypes * kNumArmourTypes];
