#pragma once
// The open list of the planner's search: paths sorted by f = h + g + extra, lowest first,
// with the best partial path found so far; the planner's form also indexes the queued paths
// by their last cell within the search window.

#include <cstdint>

#include "units/path.h"

class PathQueue {
 public:
  PathQueue() = default;
  PathQueue(const PathQueue&) = delete;
  PathQueue& operator=(const PathQueue&) = delete;
  virtual ~PathQueue();

  // Sets h and f of the path and puts it in order; the best partial path follows it.
  virtual void Insert(Path* path);
  // Empties the queue (its paths back to the pool) and the best path; the new heuristic
  // target.
  virtual void Reset(int goalX, int goalZ, float distance, int mode);

  bool IsEmpty() const { return m_first == nullptr; }
  // Takes the first path off the queue (null when empty).
  Path* PopFirst();
  // Takes a queued path out.
  virtual void Remove(Path* path);
  int Count() const;
  float Heuristic(const Path& path) const;

  Path* m_first = nullptr;
  Path* m_last = nullptr;
  uint8_t m_goalX = 0, m_goalZ = 0;
  int32_t m_mode = 0;
  float m_weight = 0.0f, m_bias = -1.0f;  // heuristic parameters kept for the saved record
  Path m_best;                            // empty until a path is inserted
};

constexpr int kPlannerWindow = 64;

class PlannerQueue : public PathQueue {
 public:
  void Insert(Path* path) override;
  void Reset(int goalX, int goalZ, float distance, int mode) override;
  void Remove(Path* path) override;
  void SetWindow(int x0, int z0, int x1, int z1);
  // The queued path that ends on the cell, null when none or outside the window.
  Path* At(int x, int z) const;
  bool InWindow(int x, int z) const;

  int32_t m_originX = 0, m_originZ = 0, m_farX = 0, m_farZ = 0;

 private:
  Path* m_table[kPlannerWindow][kPlannerWindow] = {};
};
