// The planner's saved record: the counters and the window, and while a search runs its
// closed map and its queue with every queued path.

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "units/path_planner.h"

namespace {

// A path in a 64 x 64 window never holds more waypoints than the window has cells.
constexpr int kMaxSavedChunks = kPlannerWindow * kPlannerWindow / kPathChunkWaypoints + 1;
// The search keeps at most one queued path for each window cell, which bounds the count at 4096.
constexpr int kMaxSavedPaths = kPlannerWindow * kPlannerWindow;

void SavePath(SaveStream& s, const Path& p) {
  s.WriteFloat(p.m_cost).WriteFloat(p.m_remaining).WriteFloat(p.m_total).WriteInt(p.m_extraCost);
  int chunks = 0;
  for (const PathChunk* c = p.m_head; c; c = static_cast<const PathChunk*>(c->m_next)) ++chunks;
  // The chunk count goes ahead of the chunks because the loader needs it to know where the path
  // ends.
  s.WriteInt(chunks);
  for (const PathChunk* c = p.m_head; c; c = static_cast<const PathChunk*>(c->m_next)) {
    uint8_t bytes[2 * kPathChunkWaypoints];
    // All 32 slots are written whatever m_count says, so each chunk takes the same space: two
    // single values and 64 coordinate bytes.
    for (int i = 0; i < kPathChunkWaypoints; ++i) {
      bytes[i] = c->m_x[i];
      bytes[kPathChunkWaypoints + i] = c->m_z[i];
    }
    s.WriteChar(char(c->m_count)).WriteChar(char(c->m_readPos)).WriteBytes(bytes, sizeof bytes);
  }
}

// Rebuilds a path from the pool. After a false return the path may still hold the chunks read so
// far; the caller has to release it or reset the queue that owns it.
bool LoadPath(SaveStream& s, Path* p) {
  int32_t extra = 0, chunks = 0;
  float g = 0, h = 0, f = 0;
  s.ReadFloat(&g).ReadFloat(&h).ReadFloat(&f).ReadInt(&extra).ReadInt(&chunks);
  // At most 4096 / 32 + 1 = 129 chunks are accepted, and this is tested before a single chunk is
  // taken from the pool.
  if (s.Failed() || chunks < 0 || chunks > kMaxSavedChunks) return false;
  p->ReleaseChunks();
  for (int i = 0; i < chunks; ++i) {
    char count = 0, readPos = 0;
    uint8_t bytes[2 * kPathChunkWaypoints];
    s.ReadChar(&count).ReadChar(&readPos).ReadBytes(bytes, sizeof bytes);
    // Converted through uint8_t because char may be signed: a stored 200 could otherwise arrive as
    // -56 and pass the upper limit. A read position equal to the count is valid and means that the
    // chunk is fully read.
    const int n = uint8_t(count), r = uint8_t(readPos);
    if (s.Failed() || n > kPathChunkWaypoints || r > n) return false;
    PathChunk* c = AcquireChunk();
    c->m_count = uint8_t(n);
    c->m_readPos = uint8_t(r);
    for (int k = 0; k < kPathChunkWaypoints; ++k) {
      c->m_x[k] = bytes[k];
      c->m_z[k] = bytes[kPathChunkWaypoints + k];
    }
    if (p->m_tail) {
      p->m_tail->m_next = c;
      c->m_prev = p->m_tail;
    } else {
      p->m_head = c;
    }
    p->m_tail = c;
  }
  p->m_cost = g;
  p->m_remaining = h;
  p->m_total = f;
  p->m_extraCost = extra;
  return true;
}

}  // namespace

void PathPlanner::Save(SaveStream& s) {
  s.WriteInt(m_searchCounter).WriteInt(m_activeSearch).WriteInt(m_reserved);
  // The window is written as x0, z0, z1, x1; Load reads the same order.
  s.WriteInt(m_windowX0).WriteInt(m_windowZ0).WriteInt(m_windowZ1).WriteInt(m_windowX1);
  s.WriteFloat(m_costLimit);
  // An idle planner's record ends here, and Load returns at the same point when the active number
  // is 0.
  if (m_activeSearch == 0) return;
  s.WriteBytes(m_closed, sizeof m_closed);
  s.WriteChar(char(m_queue.m_goalX)).WriteChar(char(m_queue.m_goalZ)).WriteInt(m_queue.m_mode);
  s.WriteFloat(m_queue.m_weight).WriteFloat(m_queue.m_bias);
  SavePath(s, m_queue.m_best);
  s.WriteInt(m_queue.Count());
  // Paths are written in queue order, lowest f first, so on loading a path with a higher f than
  // those before it simply goes at the end.
  for (Path* p = m_queue.m_first; p; p = static_cast<Path*>(p->m_next)) SavePath(s, *p);
  s.WriteInt(m_queue.m_originX).WriteInt(m_queue.m_originZ).WriteInt(m_queue.m_farX).WriteInt(m_queue.m_farZ);
}

// Reads into locals and checks them before storing. A failure at any stage resets the search,
// which also releases the paths queued so far.
bool PathPlanner::Load(SaveStream& s) {
  ResetSearch();
  int32_t counter = 0, active = 0, reserved = 0, x0 = 0, z0 = 0, z1 = 0, x1 = 0;
  float limit = 0.0f;
  s.ReadInt(&counter).ReadInt(&active).ReadInt(&reserved);
  s.ReadInt(&x0).ReadInt(&z0).ReadInt(&z1).ReadInt(&x1).ReadFloat(&limit);
  auto bad = [this](const char* what) {
    DebugPrintf("The path planner's record is damaged: %s\n", what);
    ResetSearch();
    return false;
  };
  if (s.Failed()) return bad("short record");
  // Either all zeros, as after a reset with no search made yet, or a full 64 x 64 window inside
  // the grid.
  const bool windowOk = (x0 == 0 && z0 == 0 && z1 == 0 && x1 == 0) ||
                        (x0 >= 0 && x0 <= 256 - kPlannerWindow && z0 >= 0 && z0 <= 256 - kPlannerWindow &&
                         x1 == x0 + kPlannerWindow && z1 == z0 + kPlannerWindow);
  // StartSearch takes the active number from the counter it has just raised, so an active number
  // above the counter can't be genuine.
  if (counter < 1 || active < 0 || active > counter || !windowOk) return bad("counters or window");
  if (active != 0 && x1 == 0) return bad("a search without a window");
  m_searchCounter = counter;
  m_reserved = reserved;
  m_windowX0 = x0;
  m_windowZ0 = z0;
  m_windowZ1 = z1;
  m_windowX1 = x1;
  m_costLimit = limit;
  if (active == 0) return true;

  char goalX = 0, goalZ = 0;
  int32_t mode = 0, count = 0;
  float weight = 0.0f, bias = 0.0f;
  s.ReadBytes(m_closed, sizeof m_closed);
  s.ReadChar(&goalX).ReadChar(&goalZ).ReadInt(&mode).ReadFloat(&weight).ReadFloat(&bias);
  if (s.Failed()) return bad("short search record");
  // The window and the target come before the paths, because Insert derives each path's table slot
  // and heuristic from them.
  m_queue.SetWindow(x0, z0, x1, z1);
  m_queue.Reset(uint8_t(goalX), uint8_t(goalZ), 0.0f, 0);
  m_queue.m_mode = mode;
  m_queue.m_weight = weight;
  m_queue.m_bias = bias;
  if (!LoadPath(s, &m_queue.m_best)) return bad("the best path");
  s.ReadInt(&count);
  if (s.Failed() || count < 0 || count > kMaxSavedPaths) return bad("the queued path count");
  for (int i = 0; i < count; ++i) {
    Path* p = AcquirePath();
    int x = 0, z = 0;
    // A path that ends outside the window would get no table slot, and the search could not find
    // it by its cell. It isn't queued yet, so it is released here by hand.
    if (!LoadPath(s, p) || !p->LastWaypoint(&x, &z) || !m_queue.InWindow(x, z)) {
      ReleasePath(p);
      return bad("a queued path");
    }
    m_queue.Insert(p);
  }
  int32_t ox = 0, oz = 0, fx = 0, fz = 0;
  s.ReadInt(&ox).ReadInt(&oz).ReadInt(&fx).ReadInt(&fz);
  // The queue keeps its own copy of the window, which has to agree with the planner's.
  if (s.Failed() || ox != x0 || oz != z0 || fx != x1 || fz != z1) return bad("the queue's window");
  // Set last, so the planner counts as busy only once the whole record has been accepted.
  m_activeSearch = active;
  return true;
}
