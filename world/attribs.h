#pragma once
// The attribute set of a level: the unit and weapon records read from the attribute files.

// Frees every unit and weapon record, the name dictionaries and the needed sets. Safe to
// call when nothing is loaded (before the attribute files are read, at level end and at
// shutdown).
void FreeAttribs();
