#pragma once
// The strike map edge: the edge of the map the support strikes come in from. The level file
// and the mission script set it; it starts at SOUTH and keeps its last value from level to
// level.

#include "app/core/orientation.h"

constexpr int kStrikeMapEdges = 8;
constexpr int kDefaultStrikeMapEdge = 4;  // SOUTH
// Strikes begin 4000 units in from the edge, 140 high.
constexpr float kStrikeEdgeInset = 4000.0f;
constexpr float kStrikeStartHeight = 140.0f;

// The names in index order: "NORTH" ... "NORTHWEST"; null outside 0..7.
const char* StrikeMapEdgeName(int index);
// The index of a name (exact match), -1 for any other.
int StrikeMapEdgeToIndex(const char* name);
// The current edge, and its setters: an index outside 0..7 keeps the edge as it is, with a
// diagnostic.
int StrikeMapEdge();
void SetStrikeMapEdge(int index);
void SetStrikeMapEdgeByName(const char* name);
// Where a strike from the current edge starts.
Vector3 StrikeStartPoint();
