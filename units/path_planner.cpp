/*
 * Plans ground paths with an A* search over the 256 x 256 cells and answers plain reachability
 * with a flood fill. The walkability bitmap is the lasting input; SetWindow copies the part around
 * two cells into m_closed, which both the search and the flood then mark as they go. StartSearch
 * puts the goal's cell on the queue and grows paths toward the start, so a finished path begins at
 * the goal. ContinueSearch pops the cheapest path, queues its neighbours and stops after a bounded
 * amount of work; a caller passes the search number back until it gets 0.
 */
#include "units/path_planner.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/terrain_grid.h"
#include "units/ai_geometry.h"

PathPlanner gPathPlanner;

// The rise over one 512-unit cell at 0.6283185 radians (36 degrees): 0.72654 * 512 = 371.99. A
// diagonal pair lies 1.41421 times farther apart, so its limit grows by the same factor to keep
// the same angle.
const float kPlannerStraightSlope = float(std::tan(0.6283185) * 512.0);
const float kPlannerDiagonalSlope = kPlannerStraightSlope * 1.41421f;

namespace {

struct Step {
  int dx, dz;
  float cost;
};
constexpr Step kSteps[8] = {{-1, 0, 1.0f}, {0, -1, 1.0f}, {1, 0, 1.0f}, {0, 1, 1.0f}, {-1, -1, 1.41421f}, {1, -1, 1.41421f}, {1, 1, 1.41421f}, {-1, 1, 1.41421f}};

constexpr int kFloodStackSize = 4096;

// One bit per cell, 32 bytes per row: cell (13, 2) is byte 2 * 32 + 1 = 65, bit 5. These three
// helpers don't check the range, so callers test Inside first or loop within it.
bool BitSet(const uint8_t* map, int x, int z) { return (map[z * 32 + (x >> 3)] >> (x & 7)) & 1; }
void SetBit(uint8_t* map, int x, int z) { map[z * 32 + (x >> 3)] |= uint8_t(1 << (x & 7)); }
void ClearBit(uint8_t* map, int x, int z) { map[z * 32 + (x >> 3)] &= uint8_t(~(1 << (x & 7))); }

bool Inside(int x, int z) { return x >= 0 && x < 256 && z >= 0 && z < 256; }

// Whether the height difference of the two cells is above the limit; a cell outside passes.
bool TooSteep(int ax, int az, int bx, int bz, float limit) {
  if (!Inside(ax, az) || !Inside(bx, bz) || !gTerrainGrid) return false;
  const int a = gTerrainGrid[TerrainCellIndex(ax, az)].height;
  const int b = gTerrainGrid[TerrainCellIndex(bx, bz)].height;
  return float(std::abs(a - b)) > limit;
}

}  // namespace

PathPlanner::PathPlanner() {
  std::memset(m_closed, 0, sizeof m_closed);
  std::memset(m_walkable, 0, sizeof m_walkable);
}

// Leaves the walkability bitmap alone, so Load can clear a search without losing the map built for
// the level.
void PathPlanner::ResetSearch() {
  m_searchCounter = 1;
  m_activeSearch = 0;
  m_reserved = 0;
  m_windowX0 = m_windowZ0 = m_windowZ1 = m_windowX1 = 0;
  m_floodGoalX = m_floodGoalZ = 0;
  m_costLimit = 0.0f;
  std::memset(m_closed, 0, sizeof m_closed);
  m_queue.SetWindow(0, 0, 0, 0);
  m_queue.Reset(0, 0, 0.0f, 0);
}

void PathPlanner::Reset() {
  ResetSearch();
  std::memset(m_walkable, 0, sizeof m_walkable);
  m_scratchPath.ReleaseChunks();
}

void PathPlanner::BuildWalkabilityMap() {
  std::memset(m_walkable, 0, sizeof m_walkable);
  const float s = kPlannerStraightSlope, d = kPlannerDiagonalSlope;
  for (int z = 0; z < 256; ++z) {
    for (int x = 0; x < 256; ++x) {
      bool blocked = false;
      // Either of the two flag bits blocks the cell whatever its slope.
      if (gTerrainGrid && (gTerrainGrid[TerrainCellIndex(x, z)].flags & 6)) {
        blocked = true;
      } else {
        // The heights of four neighbouring cells form a square. Its four edges are held to the
        // straight limit and its two diagonals to the diagonal one; a single pair that is too
        // steep blocks the cell.
        blocked = TooSteep(x, z, x + 1, z, s) || TooSteep(x, z, x, z + 1, s) || TooSteep(x, z, x + 1, z + 1, d) ||
                  TooSteep(x, z + 1, x + 1, z, d) || TooSteep(x, z + 1, x + 1, z + 1, s) ||
                  TooSteep(x + 1, z + 1, x + 1, z, s);
      }
      // The outermost ring is blocked on all four sides, whatever the terrain there.
      if (blocked || x == 0 || x == 255 || z == 0 || z == 255) SetBit(m_walkable, x, z);
    }
  }
}

bool PathPlanner::IsCellBlocked(int x, int z) const { return !Inside(x, z) || BitSet(m_walkable, x, z); }

void PathPlanner::SetCellBlocked(int x, int z, bool blocked) {
  if (!Inside(x, z)) return;
  if (blocked) SetBit(m_walkable, x, z);
  else ClearBit(m_walkable, x, z);
}

int PathPlanner::SetWalkableAt(float x, float z, int mode) {
  // A cell is 512 units wide, so x = 1300.4 gives 1300 >> 9 = 2. The mask wraps a point beyond the
  // grid round to the other side, so the cell passed on is inside.
  const int cx = (int(std::lround(x)) >> 9) & 255, cz = (int(std::lround(z)) >> 9) & 255;
  return SetWalkableCell(cx, cz, mode);
}

int PathPlanner::SetWalkableCell(int cx, int cz, int mode) {
  if (!Inside(cx, cz)) return 0;
  if (mode == 0) {
    ClearBit(m_walkable, cx, cz);
  } else if (mode == 2) {
    if (BitSet(m_walkable, cx, cz)) ClearBit(m_walkable, cx, cz);
    else SetBit(m_walkable, cx, cz);
  } else {
    SetBit(m_walkable, cx, cz);
  }
  return 1;
}

void PathPlanner::Abandon(int32_t search) {
  // A stale number does nothing, so a caller whose search was replaced can't end the search of
  // another.
  if (search != 0 && search == m_activeSearch) Finish();
}

void PathPlanner::SetWindow(int ax, int az, int bx, int bz) {
  // Centred on the two cells, then shifted so that both lie inside (they are at most 63
  // apart), then kept inside the grid.
  auto origin = [](int a, int b) {
    int o = (a + b) / 2 - 32;
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    // For cells 10 and 73 the centred origin is 41 - 32 = 9, and its window would end at 72; the
    // shift makes it 73 - 63 = 10, which holds both.
    if (hi >= o + kPlannerWindow) o = hi - (kPlannerWindow - 1);
    if (lo < o) o = lo;
    return o < 0 ? 0 : (o > 256 - kPlannerWindow ? 256 - kPlannerWindow : o);
  };
  m_windowX0 = origin(ax, bx);
  m_windowZ0 = origin(az, bz);
  m_windowX1 = m_windowX0 + kPlannerWindow;
  m_windowZ1 = m_windowZ0 + kPlannerWindow;
  std::memset(m_closed, 0, sizeof m_closed);
  // Whole bytes are copied, so when the window doesn't start on a multiple of 8 some bits beside
  // it come along. InWindow keeps the search from stepping there.
  for (int z = m_windowZ0; z < m_windowZ1; ++z)
    for (int b = m_windowX0 >> 3; b <= (m_windowX1 - 1) >> 3; ++b) m_closed[z * 32 + b] = m_walkable[z * 32 + b];
}

bool PathPlanner::InWindow(int x, int z) const {
  return x >= m_windowX0 && x < m_windowX1 && z >= m_windowZ0 && z < m_windowZ1;
}
bool PathPlanner::IsClosed(int x, int z) const { return !Inside(x, z) || BitSet(m_closed, x, z); }
void PathPlanner::Close(int x, int z) {
  if (Inside(x, z)) SetBit(m_closed, x, z);
}

void PathPlanner::Finish() {
  m_activeSearch = 0;
  // The queued paths go back to the pool; the window stays for the saved record.
  m_queue.Reset(m_queue.m_goalX, m_queue.m_goalZ, 0.0f, 0);
}

// The returned 0 is also what a finished search gives, so the caller has to tell the two apart by
// the result's m_remaining.
int32_t PathPlanner::Fail(Path* result) {
  result->Clear();
  result->m_remaining = kPlannerFailedRemaining;
  Finish();
  return 0;
}

int32_t PathPlanner::StartSearch(float goalX, float goalZ, float startX, float startZ, Path* result, float costLimit) {
  const int gx = WorldToCell(goalX), gz = WorldToCell(goalZ);
  const int sx = WorldToCell(startX), sz = WorldToCell(startZ);
  if (std::abs(gx - sx) >= kPlannerWindow || std::abs(gz - sz) >= kPlannerWindow) return Fail(result);
  SetWindow(gx, gz, sx, sz);
  // A fresh number makes the numbers handed out earlier invalid for ContinueSearch and Abandon.
  ++m_searchCounter;
  m_activeSearch = m_searchCounter;
  m_queue.SetWindow(m_windowX0, m_windowZ0, m_windowX1, m_windowZ1);
  // The queue's target is the start cell, because the search runs backward from the goal. Window
  // and target must be set before the first Insert, which uses them for the table slot and the
  // heuristic.
  m_queue.Reset(sx, sz, 0.0f, 0);
  Path* first = AcquirePath();
  first->Append(gx, gz, 0.0f, 0);
  m_queue.Insert(first);
  m_costLimit = costLimit >= 0.0f ? costLimit : FLT_MAX;
  if (gx == sx && gz == sz) {
    // Copied before Finish, which gives the queued first path back to the pool.
    result->CopyFrom(*first);
    Finish();
    return 0;
  }
  return ContinueSearch(m_activeSearch, result);
}

int32_t PathPlanner::ContinueSearch(int32_t search, Path* result) {
  if (search == 0 || search != m_activeSearch) {
    // Not the search in progress: nothing to continue.
    result->Clear();
    result->m_remaining = kPlannerFailedRemaining;
    return 0;
  }
  int work = 0;
  Path* answer = nullptr;
  while (!m_queue.IsEmpty()) {
    Path* p = m_queue.PopFirst();
    ++work;
    // Reaching the limit fails the whole search; the best partial path is not handed out in this
    // case.
    if (p->m_cost >= m_costLimit) {
      ReleasePath(p);
      return Fail(result);
    }
    // Distances between cell positions are 0, 1, 1.41 and up, so a value below 1 means the start
    // cell itself has been reached.
    if (p->m_remaining < 1.0f) {
      answer = p;
      break;
    }
    int x = 0, z = 0;
    p->LastWaypoint(&x, &z);
    // A cell is closed when its path leaves the queue, not when it is queued, so a cheaper path
    // can still replace a waiting one.
    Close(x, z);
    for (const Step& s : kSteps) {
      const int nx = x + s.dx, nz = z + s.dz;
      if (!InWindow(nx, nz) || IsClosed(nx, nz)) continue;
      // A diagonal step needs both cells it passes between to be open, so a path can't cut a
      // blocked corner.
      if (s.dx && s.dz && (IsClosed(x + s.dx, z) || IsClosed(x, z + s.dz))) continue;
      const float cost = p->m_cost + float(p->m_extraCost) + s.cost;
      if (Path* held = m_queue.At(nx, nz)) {
        // Keeps the waiting path unless the new one is cheaper by more than the rounding margin.
        // Removing the loser leaves at most one queued path for each cell, which the queue's table
        // relies on.
        if (held->m_cost + float(held->m_extraCost) <= cost + 0.000001f) continue;
        m_queue.Remove(held);
        ReleasePath(held);
      }
      Path* next = AcquirePath();
      next->CopyFrom(*p);
      next->Append(nx, nz, s.cost, 0);
      m_queue.Insert(next);
      ++work;
    }
    ReleasePath(p);
    // A pop and each insertion count as one, so a full expansion costs 9. The test comes after the
    // whole expansion, so a call can reach 188.
    if (work >= kPlannerWorkPerCall) break;
  }
  if (!answer && !m_queue.IsEmpty()) return m_activeSearch;
  if (answer) {
    result->CopyFrom(*answer);
    ReleasePath(answer);
  } else {
    // The queue ran dry without reaching the start; the result is the path that came nearest to
    // it, and its m_remaining tells how far it fell short.
    result->CopyFrom(m_queue.m_best);
  }
  Finish();
  return 0;
}

bool PathPlanner::IsReachable(int fromX, int fromZ, int toX, int toZ) {
  fromX &= 255;
  fromZ &= 255;
  toX &= 255;
  toZ &= 255;
  SetWindow(fromX, fromZ, toX, toZ);
  m_floodGoalX = toX;
  m_floodGoalZ = toZ;
  if (IsClosed(fromX, fromZ)) return false;
  // Each cell is closed when it is pushed, so no cell is pushed twice and the window's 4096
  // cells fit.
  static uint16_t stack[kFloodStackSize];
  int top = 0;
  Close(fromX, fromZ);
  // The cell is packed as z in the high byte and x in the low one: (5, 3) becomes 773, and 773 &
  // 255 = 5, 773 >> 8 = 3.
  stack[top++] = uint16_t(fromZ << 8 | fromX);
  constexpr int kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (top > 0) {
    const int cell = stack[--top];
    const int x = cell & 255, z = cell >> 8;
    for (const auto& n : kNeighbours) {
      const int nx = x + n[0], nz = z + n[1];
      if (!InWindow(nx, nz)) continue;
      // Tested before the closed map, so a blocked target counts as reached once a cell beside it
      // is.
      if (nx == m_floodGoalX && nz == m_floodGoalZ) return true;
      if (IsClosed(nx, nz) || top >= kFloodStackSize) continue;
      Close(nx, nz);
      stack[top++] = uint16_t(nz << 8 | nx);
    }
  }
  return false;
}
