#pragma once
// Loads attribute texts the way a level start does: the declaration pass over the weapon
// text and the unit text, the definition pass over both, then the two pointer patches.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/debug.h"
#include "world/attribs.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

// The attribute set of the two texts, read as a level start reads its files.
inline void LoadAttribTexts(const std::string& weapons, const std::string& units) {
  FreeAttribs();
  ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDeclarePass);
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDeclarePass);
  ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDefinePass);
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDefinePass);
  PatchUnitAttribPointers();
  PatchWeaponAttribPointers();
}

class AttribsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAttribs();
    os::SetDebugCapture(&log);
  }
  void TearDown() override {
    os::SetDebugCapture(nullptr);
    FreeAttribs();
  }

  void Load(const std::string& weapons, const std::string& units) { LoadAttribTexts(weapons, units); }

  int Count(const std::string& needle) const {
    int n = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  UnitAttrib* Unit(const char* name) {
    int index = FindUnitAttribIndex(name);
    return index >= 0 ? UnitAttribAt(index) : nullptr;
  }
  WeaponAttrib* Weapon(const char* name) {
    int index = FindWeaponAttribIndex(name);
    return index >= 0 ? WeaponAttribAt(index) : nullptr;
  }

  std::string log;
};
