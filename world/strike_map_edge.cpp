/*
 * Keeps one current map edge as an index into a table of eight, and works out from it where a
 * strike starts. Every change ends in SetStrikeMapEdge, whose range check lets the other functions
 * index the table unchecked.
 */
#include "world/strike_map_edge.h"

#include <cstdint>
#include <cstring>

#include "platform/os/debug.h"

namespace {

struct EdgeRow {
  const char* name;
  int32_t x, z;    // the edge point
  int32_t dx, dz;  // inwards
};

// Rows stand in index order, so row 4 must stay SOUTH to match the default. The signs show that z
// grows to the north and x to the west.
constexpr EdgeRow kEdges[kStrikeMapEdges] = {
    {"NORTH", 65535, 131071, 0, -1},
    {"NORTHEAST", 1, 131071, 1, -1},
    {"EAST", 1, 65535, 1, 0},
    {"SOUTHEAST", 1, 1, 1, 1},
    {"SOUTH", 65535, 1, 0, 1},
    {"SOUTHWEST", 131071, 1, -1, 1},
    {"WEST", 131071, 65535, -1, 0},
    {"NORTHWEST", 131071, 131071, -1, -1},
};

int gStrikeMapEdge = kDefaultStrikeMapEdge;

}  // namespace

const char* StrikeMapEdgeName(int index) { return index >= 0 && index < kStrikeMapEdges ? kEdges[index].name : nullptr; }

int StrikeMapEdgeToIndex(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kStrikeMapEdges; ++i)
    if (std::strcmp(name, kEdges[i].name) == 0) return i;
  return -1;
}

int StrikeMapEdge() { return gStrikeMapEdge; }

void SetStrikeMapEdge(int index) {
  if (index < 0 || index >= kStrikeMapEdges) {
    DebugPrintf("Strike Map Edge: index %d is none of the eight edges; the edge stays %s\n", index,
                kEdges[gStrikeMapEdge].name);
    return;
  }
  gStrikeMapEdge = index;
}

void SetStrikeMapEdgeByName(const char* name) {
  const int index = StrikeMapEdgeToIndex(name);
  if (index < 0) {
    DebugPrintf("Strike Map Edge: unknown name '%s'\n", name ? name : "");
    return;
  }
  SetStrikeMapEdge(index);
}

// For SOUTH the row (65535, 1) with direction (0, 1) gives x 65535, height 140 and z 1 + 4000 =
// 4001.
Vector3 StrikeStartPoint() {
  const EdgeRow& e = kEdges[gStrikeMapEdge];
  return Vector3{float(e.x) + kStrikeEdgeInset * float(e.dx), kStrikeStartHeight,
                 float(e.z) + kStrikeEdgeInset * float(e.dz)};
}
