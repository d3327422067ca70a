#pragma once
// What the level file tells the terrain: the light settings and the names the terrain files
// are found by. The level-file reader fills it before the start file is read; the defaults
// are those of a level file that names none of them.

constexpr int kTerrainNameSize = 128;

struct TerrainLevelSettings {
  float lightLevel = 2.0f;      // "LIGHT_LEVEL:"; below 0.9 the level is dark
  float lightBumpiness = 0.5f;  // "LIGHT_BUMPYNESS:": strength of the light noise
  int lightingOn = 1;           // "LIGHTING_ON:"; 0 makes every computed light 0
  // "SLK_FILE:" (the tile packs are named after it, up to its first '.').
  char startFileName[kTerrainNameSize] = "";
  // The level file's name (the water-depth map is named after it).
  char levelFileName[kTerrainNameSize] = "";
};
extern TerrainLevelSettings gTerrainLevelSettings;

// Below this light level the frame's point lights brighten the ground.
constexpr float kDarkLevelLight = 0.9f;
