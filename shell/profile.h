#pragma once
// The player profile ("settings\settings.cfg") and the global player name.

struct PlayerProfile {
  float cdVolume = 1.0f;  // 0 to 1
  int waveVolume = -1;    // -1 = not set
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
