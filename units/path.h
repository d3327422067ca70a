#pragma once
// The planner's paths: chains of pooled chunks of 32 waypoints, each waypoint a cell (x, z)
// as two bytes, with the costs of the search that made them. Paths and chunks come from
// pools filled at start-up; a take from an empty pool allocates a new record, and released
// records always go back to their pool.

#include <cstdint>

#include "app/memory/list_link.h"
#include "app/memory/memory.h"

constexpr int kPathChunkWaypoints = 32;

class PathChunk : public ListLink, public MemObject {
 public:
  uint8_t m_readPos = 0;  // the next waypoint to read
  uint8_t m_count = 0;    // waypoints held, 0..32
  uint8_t m_x[kPathChunkWaypoints] = {};
  uint8_t m_z[kPathChunkWaypoints] = {};
};

class Path : public ListLink, public MemObject {
 public:
  Path() = default;
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;
  // Gives the chunks back to their pool.
  ~Path() override;

  // Adds a waypoint at the end; the step and extra costs add to the path's.
  void Append(int x, int z, float stepCost, int extraCost);
  // The same waypoints, read positions and costs as the other path.
  void CopyFrom(const Path& other);
  // Keeps only the first waypoint, each one where the step changes and the last one.
  void Straighten(int radius);
  // One empty chunk, costs 0.
  void Clear();
  // Gives every chunk back to the pool (no chunk left).
  void ReleaseChunks();

  int WaypointCount() const;
  // Waypoint i (0 = the first), false outside.
  bool Waypoint(int i, int* x, int* z) const;
  // The last waypoint; false when the path is empty.
  bool LastWaypoint(int* x, int* z) const;
  // The next unread waypoint (advancing the chunk's read position); false at the end.
  bool ReadWaypoint(int* x, int* z);

  PathChunk* m_head = nullptr;
  PathChunk* m_tail = nullptr;
  float m_cost = 0.0f;       // g: the summed step costs
  float m_remaining = 0.0f;  // h: the heuristic distance of the last waypoint to the goal
  float m_total = 0.0f;      // f = h + g + extra
  int32_t m_extraCost = 0;
};

// Fills the pools (start-up): paths first, then chunks.
void AllocatePathPools(int paths, int chunks);
// Deletes every record on both pools (process exit); safe to repeat.
void FreePathPools();
Path* AcquirePath();
void ReleasePath(Path* path);
PathChunk* AcquireChunk();
void ReleaseChunk(PathChunk* chunk);

// Records made and records waiting in each pool, for checks that nothing is lost.
struct PathPoolCounts {
  int pathsMade = 0, pathsFree = 0, chunksMade = 0, chunksFree = 0;
};
PathPoolCounts GetPathPoolCounts();
