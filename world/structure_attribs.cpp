/*
 * Scans the unit records in definition order, so the earliest one with the object type wins.
 */
#include "world/structure_attribs.h"

#include "world/game_object.h"
#include "world/unit_attrib.h"

UnitAttrib* StructureAttrib(int objectType) {
  for (int i = 0; i < NumUnitAttribs(); ++i) {
    UnitAttrib* attrib = UnitAttribAt(i);
    if (attrib && ReadAttribInt(attrib, kUAObjectType) == objectType) return attrib;
  }
  return nullptr;
}
