#pragma once
// The variables a level file sets. The level file's reader above fills them; the renderer,
// the lowest layer that reads them (the sky, the sun, the light, the fog, the weather), owns
// them.

#include <cstdint>

// Each single-word text field of a level file, with its terminating zero; longer words are
// cut.
constexpr int kLevelTextSize = 64;
// A path built from a level file's word ("grids\palettes\<name>").
constexpr int kLevelPathSize = 96;

// The variables a level file sets.
struct LevelVariables {
  char slkFile[kLevelTextSize];     // start file in the grids folder (empty: none)
  char scriptFile[kLevelTextSize];  // mission script in the grids folder (empty: none)
  int32_t environment;              // EnvironmentType
  int32_t rain;                     // weather amounts
  int32_t snow;
  char mapText[kLevelTextSize];     // objectives text in the grids folder
  char sunTexture[kLevelTextSize];  // empty: no sun
  float sunSize;                    // stored halved
  char polySky2[kLevelTextSize];    // second sky texture
  char polySky[kLevelTextSize];     // the sky ("tempsky" when still empty at level start)
  char horizonMap[kLevelTextSize];
  float skySpeed;      // sky drift speed (its absolute value)
  float skyDriftStep;  // 0 after a negative sky speed
  float lightLevel;
  float lightBumpyness;
  char palette[kLevelPathSize];  // "grids\palettes\<name>", empty: the base palette only
  int32_t fogColor;
  uint32_t fog3DColor;  // red + green * 256 + blue * 65536
  float fog3DLevel;
  int32_t strikeRandomMode;
  int32_t ditherOn;
  int32_t lightingOn;  // 0: the terrain's computed light is 0
  int32_t randdcOn;
  int32_t initLives;
  int32_t missionSoundGroup;  // the level's sound group, 0 = none
  int32_t powerupRadiusMin;   // world units
  int32_t powerupRadiusMax;
  int32_t powerupFreqMin;  // ticks
  int32_t powerupFreqMax;
  int32_t powerupLifespan;  // ticks
  int32_t worldEdge[4];     // terrain cells
};
extern LevelVariables gLevelVars;
