#pragma once
// Where a settings file's text comes from: a loose copy "fonts\<name>" in the game folder
// is read in place of the archive copy "text\<name>".

#include <cstddef>

struct SettingsSource {
  char* text = nullptr;  // the whole file (MemAlloc), not terminated
  std::size_t size = 0;
  char displayName[160] = "";  // the name followed by "(LOCAL)" or "(CLN)"
};

// Loads the text of the settings file name (a game path such as "attribs\Unit.txt");
// false when it is found neither loose nor in the archives.
bool LoadSettingsSource(const char* name, SettingsSource* source);
void FreeSettingsSource(SettingsSource* source);
