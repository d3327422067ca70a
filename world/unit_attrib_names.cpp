// The value names of the unit keywords and their readers.

#include <cstdlib>
#include <cstring>

#include "app/sound/sound_name_lookup.h"
#include "platform/os/debug.h"
#include "app/core/object_types.h"
#include "world/unit_attrib.h"

namespace {

// A word's position is its value, so L_VEH reads as 4; a word inserted in the middle would
// renumber those after it.
const char* const kArmorTypes[] = {"NONE", "L_AIR", "M_AIR", "H_AIR", "L_VEH", "M_VEH",
                                   "H_VEH", "VH_VEH", "L_BUILD", "M_BUILD", "H_BUILD"};

// The multi-effect kinds, by index.
const char* const kMultiEffects[] = {
    "FX_NONE", "FX_MUZZLE_SML", "FX_MUZZLE_MID",
    "FX_MUZZLE_LRG", "FX_MTRAIL", "FX_MFIRE",
    "FX_LFIRE_SML", "FX_LFIRE_MID", "FX_LFIRE_LRG",
    "FX_EXPL_SML", "FX_EXPL_ALT", "FX_EXPL_MID",
    "FX_EXPL_LRG", "FX_EXPL_SUPER", "FX_SPARKS",
    "FX_DUST", "FX_FLARE_GRND", "FX_FLARE_OBJ",
    "FX_CG_GRND", "FX_CG_OBJ", "FX_MSL_GRND",
    "FX_MSL_OBJ", "FX_GUN_GRND", "FX_GUN_OBJ",
    "FX_GUN_OBJ_ALT", "FX_MLRS_GRND", "FX_MLRS_OBJ",
    "FX_MLRS_TRAIL", "FX_SABOT_GRND", "FX_SABOT_OBJ",
    "FX_WRECKAGE", "FX_POWERUP", "FX_DEBUG_EXPLOSION_RADIUS",
    "FX_TELEPORT", "FX_WRECKAGE_FIRE"};

const char* const kAITypes[] = {"LIGHT", "MEDIUM", "HEAVY"};
const char* const kForceEffects[] = {"FORCE_LASER", "FORCE_CLICK"};

template <std::size_t N>
constexpr int Count(const char* const (&)[N]) {
  return int(N);
}

// Folds ASCII a to z only. When one string is shorter, its final zero meets a character of the
// other and ends the loop.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

// The label only words the debug message; -1 tells the caller that the word is not in the table.
int NameToIndex(const char* const* table, int count, const char* word, const char* label) {
  int i = FindAttribTableName(table, count, word);
  if (i >= 0) return i;
  DebugPrintf("UnitAttrib:  Unknown %s Name - %s\n", label, word);
  return -1;
}

// Compares with exact case. An unknown name gives 0, which is also the first type's value, so only
// the debug message tells them apart.
int ObjectTypeNameToIndex(const char* name, const char* context) {
  for (int type = 0; type < kNumObjectTypes; ++type)
    if (std::strcmp(ObjectTypeName(type), name) == 0) return type;
  DebugPrintf("%s:  Unknown Game object type - %s\n", context, name);
  return 0;
}

int MultiEffectNameToIndex(const char* name) {
  return NameToIndex(kMultiEffects, Count(kMultiEffects), name, "Multi Effect");
}

int AITypeToIndex(const char* name) { return NameToIndex(kAITypes, Count(kAITypes), name, "AITypeToIndex"); }

int ArmorTypeToIndex(const char* name) { return NameToIndex(kArmorTypes, Count(kArmorTypes), name, "Armor Type"); }

int ForceEffectToIndex(const char* name) {
  return NameToIndex(kForceEffects, Count(kForceEffects), name, "Force Effect");
}

const char* ForceEffectName(int index) {
  return (index >= 0 && index < Count(kForceEffects)) ? kForceEffects[index] : nullptr;
}

int SoundNameToIndex(const char* name) {
  // SILENCE shares -1 with an unknown sound; testing it first keeps it from being looked up and
  // reported.
  if (EqualsIgnoringCase(name, "SILENCE")) return -1;
  const SoundNameLookup lookup = InstalledSoundNameLookup();
  int id = lookup ? lookup(name) : -1;
  if (id < 0) DebugPrintf("UnitAttrib:  Unknown %s Name - %s\n", "Sound", name);
  return id;
}

// Ors together the bits of the words it recognises and skips others without a report. GROUP 3
// gives 1 | (3 << 1) = 7: bit 0 marks that a group is set, and the number sits above it.
int PropertiesToBits(const char* text) {
  unsigned bits = 0;
  const char* p = text;
  char word[256];
  auto nextWord = [&]() {
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = 0;
    while (*p && *p != ' ' && *p != '\t') {
      // Leaves a byte for the terminator. A longer word is cut to 255 characters, but its rest is
      // still consumed, so it does not return as a separate word.
      if (n + 1 < sizeof word) word[n++] = *p;
      ++p;
    }
    word[n] = '\0';
    return n > 0;
  };
  while (nextWord()) {
    if (std::strstr(word, "GROUP")) {
      unsigned group = 0;
      // Takes the number out of the text, so the main loop does not test it as a keyword. With no
      // word left, the group stays 0.
      if (nextWord()) group = unsigned(std::strtoul(word, nullptr, 10));
      bits |= 1u | (group << 1);
    } else if (std::strstr(word, "POWERUP_AMMO")) {
      bits |= kUAPropPowerupAmmo;
    } else if (std::strstr(word, "POWERUP_HEALTH")) {
      bits |= kUAPropPowerupHealth;
    } else if (std::strstr(word, "POWERUP_STRIKE")) {
      bits |= kUAPropPowerupStrike;
    }
  }
  return int(bits);
}
