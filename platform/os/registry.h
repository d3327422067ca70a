#pragma once
// A small registry of named string values under keys, kept in one text file (one
// "key<TAB>name<TAB>value" line per value). Only what the programs need: set, get, delete.
// The file is $SARNHOLD_REGISTRY, else $XDG_CONFIG_HOME/sarnhold/registry.txt, else
// $HOME/.config/sarnhold/registry.txt; tests point it elsewhere.

#include <string>

namespace os {

// Key and value names compare without regard to case, as on the desktop.
bool RegSetString(const std::string& key, const std::string& name, const std::string& value);
bool RegGetString(const std::string& key, const std::string& name, std::string* value);
bool RegDeleteValue(const std::string& key, const std::string& name);

// The file used (tests: set before any other call; empty restores the default).
void SetRegistryPath(const std::string& path);
std::string RegistryPath();

}  // namespace os
