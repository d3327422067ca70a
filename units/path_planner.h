#pragma once
// The path planner of the computer units: its pools and the global planner.

// Makes the pools of path chunks and path nodes.
void AllocatePathPools(int pathChunks, int pathNodes);
// Deletes every pooled chunk and node (process exit); safe to repeat.
void FreePathPools();

class Path {
 public:
  // Frees the path's chunk chain.
  void ReleaseChunks();
};

class PathPlanner {
 public:
  // Clears the walkability map, the counters and flags, and empties the scratch path.
  void Reset();
  // The 256 x 256 walkability bitmap from the terrain cells (the start file calls it after
  // its terrain section).
  void BuildWalkabilityMap();
  Path& ScratchPath() { return m_scratchPath; }

 private:
  Path m_scratchPath;
};

extern PathPlanner gPathPlanner;
