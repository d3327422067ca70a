// The movement paths of a start file. In a level with a mission script a path named "gate..."
// becomes a chain of gate segments and one named "cp_..." a checkpoint route (any case); every
// other path is a movement path the script looks up by name.

#include <cstring>
#include <strings.h>

#include "app/memory.h"
#include "platform/os/debug.h"
#include "script/movement_path.h"
#include "units/checkpoint_route.h"
#include "units/gate_chain.h"
#include "world/game_object.h"
#include "world/level_file.h"
#include "world/start_file.h"
#include "world/start_file_reader.h"

// The scanf width of a path name: kSlkPathNameSize - 1 characters.
#define SLK_PATH_NAME "%31s"
static_assert(kSlkPathNameSize == 32, "SLK_PATH_NAME must match kSlkPathNameSize");

MovementPath** gMovementPaths = nullptr;
int gNumMovementPaths = 0;
GateChain** gGateChains = nullptr;
int gNumGateChains = 0;
CheckpointRoute** gCheckpointRoutes = nullptr;
int gNumCheckpointRoutes = 0;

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

template <class T>
void FreeTable(T*** table, int* count) {
  for (int i = 0; i < *count; ++i) delete (*table)[i];
  MemFree(*table);
  *table = nullptr;
  *count = 0;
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
    auto* chain = new GateChain;
    BuildGateChain(chain, points, count, name);
    MemFree(points);
    AppendRecord(&gGateChains, &gNumGateChains, chain);
  } else if (scripted && strncasecmp(name, "cp_", 3) == 0) {
    auto* route = new CheckpointRoute;
    CreateCheckpointRoute(route, points, count, name);
    MemFree(points);
    AppendRecord(&gCheckpointRoutes, &gNumCheckpointRoutes, route);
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

void FreeSlkTables() {
  FreeSlkQueues();
  FreeTable(&gMovementPaths, &gNumMovementPaths);
  FreeTable(&gGateChains, &gNumGateChains);
  FreeTable(&gCheckpointRoutes, &gNumCheckpointRoutes);
}
