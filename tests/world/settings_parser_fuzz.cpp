// Fuzz entry of the settings-file reader: the input is read as a settings file holding unit,
// weapon and effect blocks (both passes), the pointers are patched, the set is cut down to
// what the first unit needs and listed. Built as a libFuzzer target with -DSARNHOLD_FUZZ=ON
// (clang); the world tests replay it over fixed seeds in every build.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "world/attribs.h"
#include "app/files/settings_object.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/unit_attrib_dump.h"
#include "world/weapon_attrib.h"

namespace {

// An effect object with a few variables, as the effect blocks have.
class FuzzEffect : public SettingsObject {
 public:
  FuzzEffect() : SettingsObject(kSymbols, 2) {}
  void SetVariable(const char* name, float value) override {
    if (name[0] == 'S') size = SettingsInt(value);
    else if (name[0] == 'R') rate = SettingsTurnRate(value);
    else SettingsObject::SetVariable(name, value);
  }
  int size = 0;
  float rate = 0.0f;

 private:
  static constexpr SettingSymbol kSymbols[2] = {{"BIG", 100.0f}, {"SMALL", 1.0f}};
};

void DefineEffect(const char*) {
  FuzzEffect* effect = new FuzzEffect;
  effect->ParseBlock();
  delete effect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  RegisterSettingsBlockType("SMOKE", nullptr, DefineEffect);
  FreeAttribs();
  ReadSettingsText(reinterpret_cast<const char*>(data), size, "fuzz.txt", kSettingsBothPasses);
  PatchUnitAttribPointers();
  PatchWeaponAttribPointers();
  for (int i = 0; i < NumWeaponAttribs(); ++i) {
    WeaponAttrib* weapon = WeaponAttribAt(i);
    (void)weapon->UnitIntAttrib(kUAObjectType);
    (void)weapon->ForceEffectName();
  }
  if (FILE* sink = std::fopen("/dev/null", "w")) {
    DumpAttribs(sink);
    AddNeededUnit(NumUnitAttribs() - 1);
    LoadNeededAttribs(size & 1);
    DumpAttribs(sink);
    std::fclose(sink);
  }
  FreeAttribs();
  RegisterSettingsBlockType("SMOKE", nullptr, nullptr);
  return 0;
}
