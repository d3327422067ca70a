#pragma once
// The object bank's makers of the object types whose classes the units subsystem owns (the
// units, structures, scenery and teleporter parts), installed once at start-up before any level
// makes its prototypes. A type that already has makers keeps them.

void RegisterUnitMakers();
