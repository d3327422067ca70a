#pragma once
// The player profile ("settings\settings.cfg"): the one record of user settings kept between
// runs, the counted-string helpers of the settings files, and the global player name.

#include <cstdint>
#include <cstdio>

#include "app/core/player_profile.h"

// At most 31 characters and the terminating zero.
constexpr int kPlayerNameSize = 32;
extern char gPlayerName[kPlayerNameSize];

// The profile file, and the byte size of its fixed fields (the three texts come on top).
constexpr const char* kProfileFileName = "settings\\settings.cfg";
constexpr int kProfileFixedBytes = 152;

// Creates the profile when needed, reads "settings\settings.cfg" and fills gPlayerName.
// Returns 1.
int LoadPlayerProfile();
// Stores the player name in the profile, writes the file and frees the profile; 0 when no
// profile is loaded, else 1.
int SaveAndFreePlayerProfile();
// Frees the profile without writing it (a headless run that must leave the file alone).
void FreePlayerProfile();

// Counted strings of the settings files: an int32 byte count, then the bytes (a null text is
// the count 0 alone). The reader never takes more bytes than the file has left: a count
// beyond them (or negative) is a damaged file, and the text is left as it was, with false.
bool WriteCountedString(const char* text, FILE* file);
// The old text (when any) is replaced by a fresh buffer of the read length.
bool ReadCountedString(char** text, FILE* file);
void FreeCountedString(char** text);
