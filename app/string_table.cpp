/*
 * Holds the string files' counts and paths, two arrays indexed by the same file number, and the
 * global table pointer, which starts null.
 */
#include "app/string_table.h"

// Entry 2 holds 153 in its lower half: line indexes 0 to 152.
const uint32_t kStringFileCounts[kStringFileCount] = {
    84, 3, (2u << 16) | 153, (3u << 16) | 183, (4u << 16) | 232,
    (5u << 16) | 429, (6u << 16) | 21, (7u << 16) | 65};
const char* const kStringFileNames[kStringFileCount] = {
    "fonts\\strcamp.txt", "fonts\\strerror.txt", "fonts\\strgame.txt", "fonts\\strhud.txt",
    "fonts\\strshell.txt", "fonts\\strtech.txt", "fonts\\strtaunt.txt", "fonts\\strohm.txt"};

StringTable* gStringTable = nullptr;

StringTable::StringTable() : files_{} {}
StringTable::~StringTable() {}
const char* StringTable::GetString(uint32_t) { return ""; }
void StringTable::Preload(int) {}
void StringTable::CreateFiles() {}
