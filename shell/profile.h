#pragma once
// The player profile ("settings\settings.cfg") and the global player name.

#include <cstdint>

struct PlayerProfile {
  float cdVolume = 1.0f;  // 0 to 1
  int waveVolume = -1;    // -1 = not set
  // Mouse steering, copied into the input layer at each level start.
  float mouseScale = 0.45f;
  float mouseAcceleration = 0.2f;
  int32_t sound3D = 0;            // the 3D-sound option, non-zero = on
  int32_t environmentEffect = 0;  // the environment-effect option, non-zero = on
  int32_t soundNotProbed = 1;     // 1 in a new profile, 0 in one read from the file
  // Environment values (reverb volume, decay time, damping) of the cockpit and chase views;
  // all zero = the view's preset.
  float cockpitEnvironment[3] = {0.0f, 0.0f, 0.0f};
  float chaseEnvironment[3] = {0.0f, 0.0f, 0.0f};
  int32_t stickLayout = 1;  // the stick's button layout (0 to 2); 0 once a built-in key map is chosen
  int32_t difficulty = 1;   // 0 easy, 1 normal, 2 hard
  int32_t hudDisplay = 1;   // the HUD display level: 0 off, else shown
};

// Null while no profile is loaded.
extern PlayerProfile* gPlayerProfile;

// At most 31 characters and the terminating zero.
constexpr int kPlayerNameSize = 32;
extern char gPlayerName[kPlayerNameSize];

// Creates the profile when needed and reads "settings\settings.cfg" (defaults when missing).
void LoadPlayerProfile();
// Stores the player name in the profile, writes the file and frees the profile; nothing when
// no profile is loaded.
void SaveAndFreePlayerProfile();
