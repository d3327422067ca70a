/*
 * Stores a path as a doubly linked list of fixed-size waypoint chunks, with paths and chunks
 * recycled through two free lists. Appending fills the tail chunk and takes another when it is
 * full; reading advances a position kept in each chunk, so it consumes the path without removing
 * anything. Releasing a path first hands back its chunks. The lists and counts are shared globals
 * without locking.
 */
#include "units/path.h"

namespace {

// Made counts the pooled records that exist and free those now on a list, so the difference is the
// number in use.
PathPoolCounts gCounts;

// A free list of pooled records, singly linked through m_next.
template <class T>
struct FreeList {
  T* head = nullptr;
  T* Take(int* made, int* free) {
    T* r = head;
    if (r) {
      head = static_cast<T*>(r->m_next);
      --*free;
    } else {
      r = new T;
      ++*made;
    }
    // Only the links are reset; a reused record still holds its old contents, which the acquiring
    // functions clear.
    r->m_next = r->m_prev = nullptr;
    return r;
  }
  void Give(T* r, int* free) {
    r->m_prev = nullptr;
    r->m_next = head;
    head = r;
    ++*free;
  }
  void DeleteAll(int* made, int* free) {
    // Reaches only records on the free list; those still in use stay allocated and counted as
    // made.
    while (T* r = head) {
      head = static_cast<T*>(r->m_next);
      r->m_next = nullptr;
      delete r;
      --*made;
      --*free;
    }
  }
};

FreeList<Path> gFreePaths;
FreeList<PathChunk> gFreeChunks;

}  // namespace

Path* AcquirePath() {
  Path* p = gFreePaths.Take(&gCounts.pathsMade, &gCounts.pathsFree);
  p->m_cost = p->m_remaining = p->m_total = 0.0f;
  p->m_extraCost = 0;
  return p;
}

void ReleasePath(Path* path) {
  if (!path) return;
  path->ReleaseChunks();
  gFreePaths.Give(path, &gCounts.pathsFree);
}

PathChunk* AcquireChunk() {
  PathChunk* c = gFreeChunks.Take(&gCounts.chunksMade, &gCounts.chunksFree);
  c->m_readPos = c->m_count = 0;
  return c;
}

void ReleaseChunk(PathChunk* chunk) {
  if (chunk) gFreeChunks.Give(chunk, &gCounts.chunksFree);
}

void AllocatePathPools(int paths, int chunks) {
  for (int i = 0; i < paths; ++i) {
    // Give raises only the free count, so a record made here must be counted as made first.
    ++gCounts.pathsMade;
    ReleasePath(new Path);
  }
  for (int i = 0; i < chunks; ++i) {
    ++gCounts.chunksMade;
    ReleaseChunk(new PathChunk);
  }
}

void FreePathPools() {
  // Paths go first because a path's destructor puts its chunks on the chunk list, which is emptied
  // next.
  gFreePaths.DeleteAll(&gCounts.pathsMade, &gCounts.pathsFree);
  gFreeChunks.DeleteAll(&gCounts.chunksMade, &gCounts.chunksFree);
}

PathPoolCounts GetPathPoolCounts() { return gCounts; }

Path::~Path() { ReleaseChunks(); }

void Path::ReleaseChunks() {
  PathChunk* c = m_head;
  while (c) {
    PathChunk* next = static_cast<PathChunk*>(c->m_next);
    ReleaseChunk(c);
    c = next;
  }
  m_head = m_tail = nullptr;
}

void Path::Clear() {
  ReleaseChunks();
  // One empty chunk is left in place, so a path can have a chunk but no waypoints.
  m_head = m_tail = AcquireChunk();
  m_cost = m_remaining = m_total = 0.0f;
  m_extraCost = 0;
}

void Path::Append(int x, int z, float stepCost, int extraCost) {
  if (!m_tail || m_tail->m_count >= kPathChunkWaypoints) {
    PathChunk* c = AcquireChunk();
    if (m_tail) {
      m_tail->m_next = c;
      c->m_prev = m_tail;
    } else {
      m_head = c;
    }
    m_tail = c;
  }
  // Cell coordinates are stored as bytes, so only 0 to 255 survive unchanged.
  m_tail->m_x[m_tail->m_count] = uint8_t(x);
  m_tail->m_z[m_tail->m_count] = uint8_t(z);
  ++m_tail->m_count;
  m_cost += stepCost;
  m_extraCost += extraCost;
}

void Path::CopyFrom(const Path& other) {
  // Copying onto itself would release the very chunks about to be read.
  if (&other == this) return;
  ReleaseChunks();
  for (const PathChunk* c = other.m_head; c; c = static_cast<const PathChunk*>(c->m_next)) {
    PathChunk* copy = AcquireChunk();
    // The read position is copied too, so the copy goes on reading where the other path stands.
    copy->m_readPos = c->m_readPos;
    copy->m_count = c->m_count;
    for (int i = 0; i < kPathChunkWaypoints; ++i) {
      copy->m_x[i] = c->m_x[i];
      copy->m_z[i] = c->m_z[i];
    }
    if (m_tail) {
      m_tail->m_next = copy;
      copy->m_prev = m_tail;
    } else {
      m_head = copy;
    }
    m_tail = copy;
  }
  m_cost = other.m_cost;
  m_remaining = other.m_remaining;
  m_total = other.m_total;
  m_extraCost = other.m_extraCost;
}

int Path::WaypointCount() const {
  int n = 0;
  for (const PathChunk* c = m_head; c; c = static_cast<const PathChunk*>(c->m_next)) n += c->m_count;
  return n;
}

bool Path::Waypoint(int i, int* x, int* z) const {
  if (i < 0) return false;
  for (const PathChunk* c = m_head; c; c = static_cast<const PathChunk*>(c->m_next)) {
    if (i < c->m_count) {
      *x = c->m_x[i];
      *z = c->m_z[i];
      return true;
    }
    // The index becomes relative to the next chunk: with 3 waypoints in the first chunk, index 4
    // is index 1 of the second.
    i -= c->m_count;
  }
  return false;
}

bool Path::LastWaypoint(int* x, int* z) const {
  // The tail may be an empty chunk after a clear; the last waypoint is in the last chunk
  // that holds any.
  const PathChunk* last = nullptr;
  for (const PathChunk* c = m_head; c; c = static_cast<const PathChunk*>(c->m_next))
    if (c->m_count) last = c;
  if (!last) return false;
  *x = last->m_x[last->m_count - 1];
  *z = last->m_z[last->m_count - 1];
  return true;
}

bool Path::ReadWaypoint(int* x, int* z) {
  for (PathChunk* c = m_head; c; c = static_cast<PathChunk*>(c->m_next)) {
    if (c->m_readPos < c->m_count) {
      *x = c->m_x[c->m_readPos];
      *z = c->m_z[c->m_readPos];
      ++c->m_readPos;
      return true;
    }
  }
  return false;
}

void Path::Straighten(int) {
  const int n = WaypointCount();
  if (n <= 2) return;
  // This path is not from the pool, but its chunks are, and its destructor returns them.
  Path kept;
  int px = 0, pz = 0, x = 0, z = 0, nx = 0, nz = 0;
  Waypoint(0, &px, &pz);
  kept.Append(px, pz, 0.0f, 0);
  Waypoint(1, &x, &z);
  int stepX = x - px, stepZ = z - pz;
  for (int i = 1; i + 1 < n; ++i) {
    Waypoint(i + 1, &nx, &nz);
    const int nextX = nx - x, nextZ = nz - z;
    // A point is kept only where the step changes: (0,0), (1,0), (2,0), (2,1) becomes (0,0),
    // (2,0), (2,1). Steps are compared exactly, so a longer step in the same direction also keeps
    // the point.
    if (nextX != stepX || nextZ != stepZ) kept.Append(x, z, 0.0f, 0);
    stepX = nextX;
    stepZ = nextZ;
    x = nx;
    z = nz;
  }
  kept.Append(x, z, 0.0f, 0);
  // The points were appended at zero cost and CopyFrom takes over the totals as well, so the real
  // ones are set aside and put back. Reading starts again at the first waypoint.
  const float cost = m_cost, remaining = m_remaining, total = m_total;
  const int32_t extra = m_extraCost;
  CopyFrom(kept);
  m_cost = cost;
  m_remaining = remaining;
  m_total = total;
  m_extraCost = extra;
}
