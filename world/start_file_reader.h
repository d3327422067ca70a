#pragma once
// The reader the sections of a start file share: data lines (the level file's rule, 512 bytes
// at most) with their line numbers, the file's size for bounding counts, and the messages of
// a section that does not parse.

#include <cstdio>

#include "app/core/orientation.h"
#include "world/level_file.h"

struct SlkReader {
  FILE* file = nullptr;
  char name[kLevelPathSize] = "";  // "grids\<file>", for messages
  long size = 0;                   // bytes in the file
  int lineNumber = 0;
  bool fatal = false;  // the failure ends the program

  char line[kLevelLineSize] = "";

  // The next data line into `line`; false at the end of the file.
  bool Next();
  // Next, with a message naming what was expected when the file ends first.
  bool Expect(const char* what);
  // Reports a line (or the end of the file) that does not give what the section needs; false.
  bool Fail(const char* what);
  // Whether a count read from the file can be right: not negative, and the file has at least
  // bytesPerItem bytes left for each item.
  bool CountFits(long count, long bytesPerItem);
  // Whether a position read from the current line lies inside the world; a line that puts what
  // it places outside is reported as a failure (the world could not take the object).
  bool InsideWorld(const Vector3& position, const char* what);
};

// A start-file position: x and z in terrain cells, y in world units.
inline Vector3 CellPoint(float x, float z, float y) { return Vector3{x * 512.0f, y, z * 512.0f}; }

// The sections after the citadels, in file order.
bool ReadSlkObjects(SlkReader& reader);
bool ReadSlkMovementPaths(SlkReader& reader);
bool ReadSlkTeleporters(SlkReader& reader);
// Frees the queued objects and teleporters.
void FreeSlkQueues();

// The first unit record of the object type joins the level's needed units (the records of the
// gate segments, checkpoint markers and teleporter parts).
void MarkStructureAttribNeeded(int objectType);
