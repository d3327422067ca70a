/*
 * Writes every weapon record and then every unit record to an open stream as text. One template
 * prints the keyed fields of both classes, then each loop adds the lists and the linked records,
 * which appear by name. A weapon's projectile unit must be resolved beforehand, or it prints as a
 * dash.
 */
#include "world/unit_attrib_dump.h"

#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

const char* NameOf(const AttribBase* record) { return record && record->Name() ? record->Name() : "-"; }

// The fields of the three kinds of a record, one "  KEYWORD value" line each.
template <class Record>
void DumpFields(FILE* out, Record* record, int intKind, int numInts, int numFloats, int numStrings,
                const char* (*keyword)(int)) {
  for (int i = 0; i < numInts; ++i) {
    int key = AttribKey(intKind, i);
    std::fprintf(out, "  %s %d\n", keyword(key), *record->IntAttrib(key));
  }
  for (int i = 0; i < numFloats; ++i) {
    // A class numbers its integer, float and string kinds in a row, so adding 1 and 2 to intKind
    // reaches the other two.
    int key = AttribKey(intKind + 1, i);
    std::fprintf(out, "  %s %g\n", keyword(key), double(*record->FloatAttrib(key)));
  }
  for (int i = 0; i < numStrings; ++i) {
    int key = AttribKey(intKind + 2, i);
    // An unset string is null and gets no line; numbers are printed even at their default.
    if (const char* text = record->StringAttrib(key)) std::fprintf(out, "  %s %s\n", keyword(key), text);
  }
}

}  // namespace

void DumpAttribs(FILE* out) {
  for (int w = 0; w < NumWeaponAttribs(); ++w) {
    WeaponAttrib* weapon = WeaponAttribAt(w);
    std::fprintf(out, "WEAPON %d %s\n", w, NameOf(weapon));
    DumpFields(out, weapon, kAttribWeaponInt, kWANumIntFields, kWANumFloatFields, kWANumStringFields,
               WeaponAttribKeyword);
    // The GUNPORT field above holds the count, this line the indices: GUNPORT 4 and EXTRA_GUNPORT
    // 7 in the file give GUNPORT 2 and GUNPORTS 4 7.
    std::fprintf(out, "  GUNPORTS");
    for (int g = 0; g < weapon->NumGunports(); ++g) std::fprintf(out, " %d", weapon->Gunport(g)->Index());
    std::fprintf(out, "\n  PROJECTILE %s\n", NameOf(weapon->ProjectileUnit()));
  }
  for (int u = 0; u < NumUnitAttribs(); ++u) {
    UnitAttrib* unit = UnitAttribAt(u);
    std::fprintf(out, "UNIT %d %s\n", u, NameOf(unit));
    DumpFields(out, unit, kAttribUnitInt, kUANumIntFields, kUANumFloatFields, kUANumStringFields, UnitAttribKeyword);
    std::fprintf(out, "  WEAPONS");
    for (int i = 0; i < unit->NumWeapons(); ++i) std::fprintf(out, " %s", NameOf(unit->Weapon(i)));
    std::fprintf(out, "\n  ART_FILES");
    for (int i = 0; i < unit->NumArtFiles(); ++i) std::fprintf(out, " %s", unit->ArtFile(i));
    std::fprintf(out, "\n  PRODUCES");
    for (int i = 0; i < unit->NumProductionUnits(); ++i) std::fprintf(out, " %s", NameOf(unit->ProductionUnit(i)));
    std::fprintf(out, "\n  EXPLOSION %s\n", NameOf(unit->ExplosionUnit()));
  }
}
