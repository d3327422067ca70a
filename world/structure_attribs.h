#pragma once
// The attribute record that gate segments, checkpoint markers and teleporter parts take: the
// first unit record of their object type, or null (the default unit) when the level has none.

class UnitAttrib;

UnitAttrib* StructureAttrib(int objectType);
