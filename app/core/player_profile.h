#pragma once
// The player profile's record: the user settings kept between runs that the game reads
// everywhere, from the sound and the key map up to the front end. Its file is read and
// written by the front end (shell/profile.h), which holds the profile's life.

#include <cstdint>

#include "app/memory/memory.h"

// The fields in the record's order; the file stores them in its own order (profile.cpp).
struct PlayerProfile : MemObject {
  char* playerName = nullptr;     // owned (MemAlloc)
  char* lastLevelName = nullptr;  // owned; the item text of the level last chosen, null none
  // Words 0 to 5: detail options 0, 2, 3, 4, 5 (the view distance) and 6.
  int32_t detailA[6] = {0, 0, 0, 0, 0, 0};
  int32_t sound3D = 0;            // word 6: hardware 3D sound on
  int32_t environmentEffect = 0;  // word 7: environmental reverb on
  // Words 8 to 14: detail options 7 to 13 (word 9, option 8, at most 2).
  int32_t detailB[7] = {0, 0, 0, 0, 0, 0, 0};
  int32_t detail14 = 0;        // word 15: detail option 14
  int32_t viewPercent = 100;   // word 16: detail option 1 times 100
  int32_t hudDisplay = 1;      // word 17: the HUD display level
  int32_t reserved18 = 0;      // word 18
  int32_t reserved19 = 14000;  // word 19
  int32_t keyToggle = 0;       // word 20: the key-assignment screen's toggle option
  // Mouse steering, copied into the input layer at each level start.
  float mouseScale = 0.5f;          // the first mouse factor
  float mouseAcceleration = 0.25f;  // the second mouse factor
  int32_t stickLayout = 1;          // word 21: the stick's button layout; 0 once a built-in key map is chosen
  float cdVolume = 0.5f;            // word 22: 0 to 1
  int32_t waveVolume = 32767;       // word 23: 0 to 65535 (-1 is replaced at start-up)
  int32_t difficulty = 1;           // word 24: 0 easy, 1 normal, 2 hard
  int32_t detail15 = 2;             // word 25: detail option 15 (the in-game resolution mode)
  int32_t cdMusicOn = 1;            // word 26
  // Words 27 to 32: environment values (reverb volume, decay time, damping) of the cockpit and
  // chase views; all zero = the view's preset.
  float cockpitEnvironment[3] = {0.0f, 0.0f, 0.0f};
  float chaseEnvironment[3] = {0.0f, 0.0f, 0.0f};
  int32_t soundNotProbed = 1;  // 1 in a new profile, 0 once a profile file was opened
  char* extraText = nullptr;   // owned; stored and read back only

  // The file's reading and writing (shell/profile.cpp). The reader: a missing file gives the defaults (nothing applied); a file cut anywhere
  // keeps what it holds and defaults the rest. Returns 1.
  int Read();
  // Writes the file through a temporary file renamed over the old one. 0 (logged) when it
  // cannot be written; the old file is then left as it was.
  int Write();
  // Replaces lastLevelName by a copy of the text (null clears it).
  void SetLastLevel(const char* text);
  // Frees the three texts.
  void FreeTexts();
};

// Null while no profile is loaded.
extern PlayerProfile* gPlayerProfile;
