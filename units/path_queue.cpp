/*
 * Holds the open paths of a search in a doubly linked list sorted by f, and beside it a copy of
 * the path that came nearest the target. Insert works out h and f, so Reset must have set the
 * target before. Queued paths belong to the queue until PopFirst or Remove hands them back to the
 * caller. PopFirst goes through the virtual Remove, which lets PlannerQueue clear its table entry
 * on each way out.
 */
#include "units/path_queue.h"

#include <cmath>

namespace {
Path* Next(Path* p) { return static_cast<Path*>(p->m_next); }
Path* Prev(Path* p) { return static_cast<Path*>(p->m_prev); }
}  // namespace

// While the base destructor runs, the virtual Remove resolves to PathQueue's own, so the derived
// table, already gone, is not touched.
PathQueue::~PathQueue() {
  while (Path* p = PopFirst()) ReleasePath(p);
}

float PathQueue::Heuristic(const Path& path) const {
  int x = 0, z = 0;
  if (!path.LastWaypoint(&x, &z)) return 0.0f;
  // The straight distance in cells: offsets 3 and 4 give 5, while walking them costs 3 * 1.41421 +
  // 1 = 5.24. It doesn't overestimate, which A* needs to find the cheapest path.
  const float dx = float(x - m_goalX), dz = float(z - m_goalZ);
  return std::sqrt(dx * dx + dz * dz);
}

void PathQueue::Insert(Path* path) {
  path->m_remaining = Heuristic(*path);
  const float f = path->m_remaining + path->m_cost + float(path->m_extraCost);
  path->m_total = f;
  path->m_next = path->m_prev = nullptr;
  if (!m_first) {
    m_first = m_last = path;
  } else if (f < m_first->m_total) {
    path->m_next = m_first;
    m_first->m_prev = path;
    m_first = path;
  } else if (f > m_last->m_total) {
    path->m_prev = m_last;
    m_last->m_next = path;
    m_last = path;
  } else if (f - m_first->m_total < m_last->m_total - f) {
    // The walk starts from the end whose f is closer: with 10 first and 20 last, an f of 12 is
    // searched from the front.
    Path* p = m_first;
    while (p && p->m_total < f) p = Next(p);
    // p exists: the last path's f is at least f.
    path->m_next = p;
    path->m_prev = p->m_prev;
    if (p->m_prev) p->m_prev->m_next = path;
    else m_first = path;
    p->m_prev = path;
  } else {
    Path* p = Prev(m_last);
    while (p && p->m_total > f) p = Prev(p);
    if (p) {
      path->m_prev = p;
      path->m_next = p->m_next;
      p->m_next->m_prev = path;  // p is before the last, so it has a next
      p->m_next = path;
    } else {
      // Reached when the queue holds a single path with the same f; the new one goes ahead of it.
      path->m_next = m_first;
      m_first->m_prev = path;
      m_first = path;
    }
  }
  int bx = 0, bz = 0;
  // An empty best path has m_remaining 0, which no path could beat, so emptiness is tested on its
  // own. Equal distances are settled by the lower cost. The copy stays valid after the queued path
  // is released.
  const bool empty = !m_best.LastWaypoint(&bx, &bz);
  if (empty || path->m_remaining < m_best.m_remaining ||
      (path->m_remaining == m_best.m_remaining &&
       path->m_cost + float(path->m_extraCost) < m_best.m_cost + float(m_best.m_extraCost)))
    m_best.CopyFrom(*path);
}

void PathQueue::Remove(Path* path) {
  if (path->m_prev) path->m_prev->m_next = path->m_next;
  else m_first = Next(path);
  if (path->m_next) path->m_next->m_prev = path->m_prev;
  else m_last = Prev(path);
  path->m_next = path->m_prev = nullptr;
}

Path* PathQueue::PopFirst() {
  Path* p = m_first;
  if (p) Remove(p);
  return p;
}

int PathQueue::Count() const {
  int n = 0;
  for (Path* p = m_first; p; p = Next(p)) ++n;
  return n;
}

void PathQueue::Reset(int goalX, int goalZ, float, int) {
  while (Path* p = PopFirst()) ReleasePath(p);
  m_goalX = uint8_t(goalX);
  m_goalZ = uint8_t(goalZ);
  m_best.ReleaseChunks();
  m_best.m_cost = m_best.m_remaining = m_best.m_total = 0.0f;
  m_best.m_extraCost = 0;
}

void PlannerQueue::SetWindow(int x0, int z0, int x1, int z1) {
  m_originX = x0;
  m_originZ = z0;
  m_farX = x1;
  m_farZ = z1;
}

bool PlannerQueue::InWindow(int x, int z) const {
  return x >= m_originX && z >= m_originZ && x - m_originX < kPlannerWindow && z - m_originZ < kPlannerWindow;
}

Path* PlannerQueue::At(int x, int z) const {
  return InWindow(x, z) ? m_table[x - m_originX][z - m_originZ] : nullptr;
}

void PlannerQueue::Insert(Path* path) {
  int x = 0, z = 0;
  // A second path on the same cell would overwrite the entry, so the search removes the old one
  // first.
  if (path->LastWaypoint(&x, &z) && InWindow(x, z)) m_table[x - m_originX][z - m_originZ] = path;
  PathQueue::Insert(path);
}

void PlannerQueue::Remove(Path* path) {
  int x = 0, z = 0;
  // The entry is cleared only when it still points at this path, so removing an older path leaves
  // a newer one on the same cell findable.
  if (path->LastWaypoint(&x, &z) && InWindow(x, z) && m_table[x - m_originX][z - m_originZ] == path)
    m_table[x - m_originX][z - m_originZ] = nullptr;
  PathQueue::Remove(path);
}

void PlannerQueue::Reset(int goalX, int goalZ, float distance, int mode) {
  // The table first: the paths it points at go back to the pool below.
  for (auto& column : m_table)
    for (Path*& p : column) p = nullptr;
  PathQueue::Reset(goalX, goalZ, distance, mode);
}
