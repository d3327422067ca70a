#pragma once
// The start file (grids\<name>.slk, named by the level file's "SLK_FILE:"): the level's
// terrain and where everything starts. A text file read in binary mode with the data-line
// rule of the level file; the terrain section is binary, at the offset the header gives.
//
//   header          "RIRAZ %f" (format version), "terrain %d" and "slots %d" (byte offsets of
//                   the terrain and slots sections from the start of the file)
//   terrain         read by the terrain loader
//   slots           "slots n", then n lines "x z yaw" (cells, cells, degrees)
//   extra block     versions 1.05 to 2.0 only: a word line, a 32-bit count c and c 32-bit
//                   integers (discarded)
//   citadels        "num_citadels n", each "citadel id k u [v]", k lines of 4 ints, a "claim"
//                   line and a line of 4 ints, "base x z yaw", an "upgrades" line and u lines
//                   "x z yaw v" (read for their form only)
//   objects         "objects n", n lines "unit owner x z y yaw script second linked a b c"
//                   (at least the first 11 fields)
//   movement paths  "movement_paths n", each "[movement_paths] name p flags" and p lines
//                   "x z y"
//   teleporters     "teleporters n", n lines "name yaw x z y destx destz desty"
//
// x and z are terrain cells of 512 units, y world units, angles degrees. "NULL" in a name
// field means none.

#include <cstddef>
#include <cstdint>

#include "app/core/orientation.h"

class CheckpointRoute;
class GateChain;
class MovementPath;

constexpr int kMaxStartLocations = 9;
// Unit attribute and script names of a start file, with their zero; longer ones are cut.
constexpr int kSlkNameSize = 64;
// Movement path, gate and checkpoint names, with their zero.
constexpr int kSlkPathNameSize = 32;

struct StartLocation {
  Vector3 position;
  int16_t yaw = 0;
};
// The players' start locations: entries beyond the file's count copy entry 0.
extern StartLocation gStartLocations[kMaxStartLocations];
extern int gNumStartLocations;

// The level's movement paths, gate chains and checkpoint routes, in file order; they own their
// records until FreeSlkTables.
extern MovementPath** gMovementPaths;
extern int gNumMovementPaths;
// Builds the gate chains and checkpoint routes the start file named (their segments and markers
// enter the world), in file order; run once the model templates exist, before the start objects.
void BuildPendingPaths();
extern GateChain** gGateChains;
extern int gNumGateChains;
extern CheckpointRoute** gCheckpointRoutes;
extern int gNumCheckpointRoutes;

// The 2048-step angle of degrees: (int)(degrees * 5.688889) & 2047 in 32-bit floats.
int16_t DegreesToAngle(float degrees);

// The tank a player drives: the unit attribute of a tank choice (0..4) for single play or a
// network game; choices outside 0..4 give choice 0.
const char* TankChoiceName(int choice, bool networkGame);

// Reads the level's start file: terrain, start locations, the needed tanks, the objects to
// create, the movement paths and the teleporters. 1 when the whole file was read; 0 when it
// cannot be opened or a header, section, line or start location does not parse (with a
// diagnostic).
int LoadSlkFile();
// Creates the objects and teleporters the start file queued (once the object bank has its
// prototypes and the attribute set is final), links the units the file links, frees the queue.
void CreateSlkObjects();
// The human players' tanks on their start slots.
void PlacePlayerTanks();
// The number of human start slots of a start file in the grids folder: 1 for a file of fewer
// than 2 slots, slots - 1 for 2 to 9 (one belongs to the world side). A file that cannot be
// opened, lacks a header line or has more than 9 slots ends the program (code 0).
int CountSlkSlots(const char* name);
// The same count without ending the program: false, and why says what, for a file that cannot
// be opened, lacks its slots section or has more than 9 slots.
bool ReadSlkSlotCount(const char* name, int* count, char* why, size_t whySize);
// Frees the queued objects (when CreateSlkObjects did not run) and the path tables.
void FreeSlkTables();
