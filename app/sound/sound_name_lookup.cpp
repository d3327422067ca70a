/*
 * Keeps one global lookup pointer; installing another replaces it, null removes it.
 */
#include "app/sound/sound_name_lookup.h"

namespace {
SoundNameLookup gSoundLookup = nullptr;
}  // namespace

void SetSoundNameLookup(SoundNameLookup lookup) { gSoundLookup = lookup; }
SoundNameLookup InstalledSoundNameLookup() { return gSoundLookup; }
