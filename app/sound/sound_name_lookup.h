#pragma once
// The sound table that sound names resolve through: the sound manager installs its lookup
// while it exists (name in upper case -> sound id, -1 when absent); the attribute records
// above resolve their sound names with it.

using SoundNameLookup = int (*)(const char* name);
void SetSoundNameLookup(SoundNameLookup lookup);
// The installed lookup; null while none is.
SoundNameLookup InstalledSoundNameLookup();
