#pragma once
// The one path planner of the computer units: a walkability bitmap of the 256 x 256 terrain
// cells (set bit = blocked), built at level load from the cell flags and the slopes and
// changed by the buildings that stand on it, and an A* search over a 64 x 64-cell window
// between two cells, spread over calls of bounded work. One search exists at a time; the
// planner's state, a search in progress included, is part of a saved game.

#include <cstdint>

#include "units/path.h"
#include "units/path_queue.h"

class SaveStream;

// Height differences between neighbouring cells above which the cells between are blocked.
extern const float kPlannerStraightSlope;  // 371.99 (cells of one row or column)
extern const float kPlannerDiagonalSlope;  // 526.07
// Queue steps of one ContinueSearch call.
constexpr int kPlannerWorkPerCall = 180;
// The m_remaining of a search that failed outright.
constexpr float kPlannerFailedRemaining = 65.0f;

class PathPlanner {
 public:
  PathPlanner();

  // Start-up, exit and level start: the search state, the walkability bitmap and the scratch
  // path cleared.
  void Reset();
  // The walkability bitmap from the terrain cells (level load, after the terrain).
  void BuildWalkabilityMap();
  // Outside 0..255 counts as blocked.
  bool IsCellBlocked(int x, int z) const;
  // A building's footprint cells.
  void SetCellBlocked(int x, int z, bool blocked);
  // The walkability setters of the buildings and gates: mode 0 clears the bit (walkable), 2
  // toggles it, any other mode sets it (blocked). SetWalkableAt takes the cell of a world point
  // (rounded, shifted right by 9, low 8 bits) and answers 1; SetWalkableCell answers 0 without
  // change for a cell outside 0..255, else 1.
  int SetWalkableAt(float x, float z, int mode);
  int SetWalkableCell(int cx, int cz, int mode);
  // Non-zero (the search number) while a search runs.
  int32_t IsBusy() const { return m_activeSearch; }
  // A caller that gives up its search.
  void Abandon(int32_t search);

  // From the goal (world coordinates) toward the start; 0 when finished (the result holds the
  // path, m_remaining <= 1 on success), else the search number for ContinueSearch. A negative
  // cost limit sets none.
  int32_t StartSearch(float goalX, float goalZ, float startX, float startZ, Path* result, float costLimit);
  int32_t ContinueSearch(int32_t search, Path* result);
  // A flood over the four neighbours inside the window of the two cells.
  bool IsReachable(int fromX, int fromZ, int toX, int toZ);

  void Save(SaveStream& file);
  // False when the record is damaged (the planner is then idle).
  bool Load(SaveStream& file);

  Path& ScratchPath() { return m_scratchPath; }

  // The window of the last search: x0 <= x < x1, z0 <= z < z1.
  int32_t WindowX0() const { return m_windowX0; }
  int32_t WindowZ0() const { return m_windowZ0; }
  int32_t SearchCounter() const { return m_searchCounter; }

 private:
  void ResetSearch();
  void SetWindow(int ax, int az, int bx, int bz);
  bool IsClosed(int x, int z) const;
  void Close(int x, int z);
  bool InWindow(int x, int z) const;
  void Finish();
  int32_t Fail(Path* result);

  uint8_t m_closed[256 * 32];
  int32_t m_searchCounter = 1;
  int32_t m_activeSearch = 0;
  int32_t m_reserved = 0;
  int32_t m_windowX0 = 0, m_windowZ0 = 0, m_windowZ1 = 0, m_windowX1 = 0;
  int32_t m_floodGoalX = 0, m_floodGoalZ = 0;
  float m_costLimit = 0.0f;
  PlannerQueue m_queue;
  uint8_t m_walkable[256 * 32];
  Path m_scratchPath;
};

extern PathPlanner gPathPlanner;
