// The movement paths of a start file. In a level with a mission script a path named "gate..."
// becomes a chain of gate segments and one named "cp_..." a checkpoint route (any case); every
// other path is a movement path the script looks up by name.

#include <cstring>
#include <strings.h>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "world/movement_path.h"
#include "world/game_object.h"
#include "app/core/object_types.h"
#include "world/unit_attrib.h"
#include "world/level_file.h"
#include "world/start_file.h"
#include "world/start_file_reader.h"
#include "world/unit_services.h"

// The scanf width of a path name: kSlkPathNameSize - 1 characters.
#define SLK_PATH_NAME "%31s"
static_assert(kSlkPathNameSize == 32, "SLK_PATH_NAME must match kSlkPathNameSize");

MovementPath** gMovementPaths = nullptr;
int gNumMovementPaths = 0;
GateChain** gGateChains = nullptr;
int gNumGateChains = 0;
CheckpointRoute** gCheckpointRoutes = nullptr;
int gNumCheckpointRoutes = 0;

// The first unit record of the object type joins the level's needed units.
void MarkStructureAttribNeeded(int objectType) {
  for (int i = 0; i < NumUnitAttribs(); ++i) {
    if (ReadAttribInt(UnitAttribAt(i), kUAObjectType) == objectType) {
      AddNeededUnit(i);
      return;
    }
  }
}

namespace {

constexpr long kMinPathLineBytes = 6;  // "0 0 0\n"

// Appends a record to a table of pointers grown in MemAlloc blocks.
template <class T>
void AppendRecord(T*** table, int* count, T* record) {
  T** grown = static_cast<T**>(MemAlloc(sizeof(T*) * std::size_t(*count + 1)));
  if (*count) std::memcpy(grown, *table, sizeof(T*) * std::size_t(*count));
  grown[*count] = record;
  MemFree(*table);
  *table = grown;
  ++*count;
}

// The units own the gate chains and checkpoint routes they made: they delete them.
void DeleteRecord(MovementPath* path) { delete path; }
void DeleteRecord(GateChain* chain) { Units().DeleteGateChain(chain); }
void DeleteRecord(CheckpointRoute* route) { Units().DeleteCheckpointRoute(route); }

template <class T>
void FreeTable(T*** table, int* count) {
  for (int i = 0; i < *count; ++i) DeleteRecord((*table)[i]);
  MemFree(*table);
  *table = nullptr;
  *count = 0;
}

// A gate chain or checkpoint route of the file, built once the model templates exist (before
// the start objects, also for a load), in file order.
struct PendingPath {
  GateChain* chain;
  CheckpointRoute* route;
  Vector3* points;
  int count;
  char name[kSlkPathNameSize];
};
PendingPath* gPendingPaths = nullptr;
int gNumPendingPaths = 0;

void AddPendingPath(GateChain* chain, CheckpointRoute* route, Vector3* points, int count, const char* name) {
  auto* grown = static_cast<PendingPath*>(MemAlloc(sizeof(PendingPath) * std::size_t(gNumPendingPaths + 1)));
  if (gNumPendingPaths) std::memcpy(grown, gPendingPaths, sizeof(PendingPath) * std::size_t(gNumPendingPaths));
  PendingPath& p = grown[gNumPendingPaths];
  p.chain = chain;
  p.route = route;
  p.points = points;
  p.count = count;
  std::snprintf(p.name, sizeof p.name, "%s", name);
  MemFree(gPendingPaths);
  gPendingPaths = grown;
  ++gNumPendingPaths;
}

void FreePendingPaths() {
  for (int i = 0; i < gNumPendingPaths; ++i) MemFree(gPendingPaths[i].points);
  MemFree(gPendingPaths);
  gPendingPaths = nullptr;
  gNumPendingPaths = 0;
}

bool ReadPathHeader(SlkReader& r, char* name, int* points, int* flags) {
  if (!r.Next()) return false;
  CutLongWords(r.line, kSlkPathNameSize - 1);
  return std::sscanf(r.line, "movement_paths " SLK_PATH_NAME " %d %d", name, points, flags) == 3 ||
         std::sscanf(r.line, SLK_PATH_NAME " %d %d", name, points, flags) == 3;
}

bool ReadPath(SlkReader& r) {
  char name[kSlkPathNameSize] = "";
  int count = 0, flags = 0;
  if (!ReadPathHeader(r, name, &count, &flags) || !r.CountFits(count, kMinPathLineBytes))
    return r.Fail("[movement_paths] name points flags");
  auto* points = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * std::size_t(count > 0 ? count : 1)));
  for (int i = 0; i < count; ++i) {
    float x, z, y;
    if (!r.Next() || std::sscanf(r.line, "%f %f %f", &x, &z, &y) != 3) {
      MemFree(points);
      return r.Fail("x z y");
    }
    points[i] = CellPoint(x, z, y);
    if (!GameObject::IsPointInWorld(points[i]))
      DebugPrintf("Movement path %s: point %d (%g, %g) outside the world\n", name, i, double(x), double(z));
  }

  const bool scripted = gMultiplayerSettings[kMpHasScript] != 0;
  if (scripted && strncasecmp(name, "gate", 4) == 0) {
    GateChain* chain = Units().NewGateChain();
    if (!chain) {
      MemFree(points);  // no units to make the chain of
      return true;
    }
    AppendRecord(&gGateChains, &gNumGateChains, chain);
    AddPendingPath(chain, nullptr, points, count, name);
    MarkStructureAttribNeeded(kTypeGate);
  } else if (scripted && strncasecmp(name, "cp_", 3) == 0) {
    CheckpointRoute* route = Units().NewCheckpointRoute();
    if (!route) {
      MemFree(points);
      return true;
    }
    AppendRecord(&gCheckpointRoutes, &gNumCheckpointRoutes, route);
    AddPendingPath(nullptr, route, points, count, name);
    MarkStructureAttribNeeded(kTypeCheckpoint);
  } else {
    AppendRecord(&gMovementPaths, &gNumMovementPaths, new MovementPath(points, count, flags, name));
  }
  return true;
}

}  // namespace

bool ReadSlkMovementPaths(SlkReader& r) {
  int n = 0;
  if (!r.Expect("movement_paths") || std::sscanf(r.line, "movement_paths %d", &n) != 1 ||
      !r.CountFits(n, kMinPathLineBytes))
    return r.Fail("movement_paths %d");
  for (int i = 0; i < n; ++i) {
    if (!ReadPath(r)) return false;
  }
  return true;
}

void BuildPendingPaths() {
  for (int i = 0; i < gNumPendingPaths; ++i) {
    PendingPath& p = gPendingPaths[i];
    if (p.chain) Units().BuildGateChain(p.chain, p.points, p.count, p.name);
    if (p.route) Units().BuildCheckpointRoute(p.route, p.points, p.count, p.name);
  }
  FreePendingPaths();
}

void FreeSlkTables() {
  FreePendingPaths();
  FreeSlkQueues();
  FreeTable(&gMovementPaths, &gNumMovementPaths);
  FreeTable(&gGateChains, &gNumGateChains);
  FreeTable(&gCheckpointRoutes, &gNumCheckpointRoutes);
}
