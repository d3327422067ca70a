// The model names of the attribute records, for the model templates of the renderer.

#include "render/model_name_services.h"
#include "world/attribs.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// Hands out names in table order without removing repeats: art shared by two records is mentioned
// twice. An empty slot in either table is passed over.
class AttribModelNames : public ModelNameServices {
 public:
  void ForEachModelMention(void (*mention)(const char* name)) override {
    for (int u = 0; u < NumUnitAttribs(); ++u) {
      UnitAttrib* unit = UnitAttribAt(u);
      for (int a = 0; unit && a < unit->NumArtFiles(); ++a) mention(unit->ArtFile(a));
    }
    for (int w = 0; w < NumWeaponAttribs(); ++w) {
      WeaponAttrib* weapon = WeaponAttribAt(w);
      if (weapon) mention(weapon->StringAttrib(kWAMuzzleFlashArt));
    }
  }
};

// A static object, since the renderer's side is given its address rather than a copy.
AttribModelNames gAttribModelNames;

}  // namespace

void InstallAttribModelNames() { SetModelNameServices(&gAttribModelNames); }
