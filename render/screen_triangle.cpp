/*
 * Keeps a stock of screen triangles moving between the free list, the pending list and outside
 * owners. InitScreenTriangles has to run first; without a manager nothing is handed out or drawn.
 * During a frame, triangles are taken, filled in and queued, directly or through the clipper, and
 * FlushScreenTriangles then draws the three lists and returns the pending triangles. A draw list
 * only refers to a triangle, so the same one can be queued and pending at once.
 */
#include "render/screen_triangle.h"

#include "app/core/detail_settings.h"
#include "app/display/display_modes.h"
#include "platform/os/debug.h"
#include "render/backend_effects.h"

ScreenTriangleManager* gScreenTriangleManager = nullptr;
ListNodePool* gSharedNodePool = nullptr;

ScreenTriangleManager::ScreenTriangleManager(ListNodePool* pool, int count)
    : m_free(pool), m_flat(pool), m_line(pool), m_textured(pool), m_pending(pool) {
  const ResolutionMode& row = CurrentResolution();
  m_left = float(row.uiLeft);
  m_top = float(row.uiTop);
  m_right = float(row.uiWidth);
  m_bottom = float(row.uiHeight);
  m_near = 10.0f;
  m_far = float(*GetViewDistance());
  for (int i = 0; i < count; ++i) {
    ScreenTriangle* triangle = new ScreenTriangle();
    // A failed push means the pool has no node left, so the stock stays smaller. m_total counts
    // only triangles that reached the list, which the destructor's arithmetic relies on.
    if (!m_free.PushFront(triangle)) {
      delete triangle;
      break;
    }
    ++m_total;
  }
}

ScreenTriangleManager::~ScreenTriangleManager() {
  m_flat.Clear();
  m_line.Clear();
  m_textured.Clear();
  // Triangles neither free nor pending are with owners: with 500 made, 480 free and 15 pending, 5
  // are held. They are reported but not deleted, since their owners still point at them.
  const int held = m_total - m_free.Count() - m_pending.Count();
  if (held > 0) DebugPrintf("ScreenTriangleManager: %d screen triangles still held by their owners\n", held);
  while (!m_free.Empty()) {
    delete static_cast<ScreenTriangle*>(m_free.Front());
    m_free.Remove(m_free.Begin());
  }
  while (!m_pending.Empty()) {
    delete static_cast<ScreenTriangle*>(m_pending.Front());
    m_pending.Remove(m_pending.Begin());
  }
}

void InitScreenTriangles() {
  if (!gSharedNodePool) gSharedNodePool = ListNodePool::Create(kSharedNodePoolCapacity);
  // The manager's lists stand on the pool, so the pool must exist first; if it could not be made,
  // the manager stays null.
  if (!gScreenTriangleManager && gSharedNodePool)
    gScreenTriangleManager = new ScreenTriangleManager(gSharedNodePool, kScreenTriangleCount);
}

void FreeScreenTriangles() {
  delete gScreenTriangleManager;
  // From here on FreeScreenTriangle deletes what late owners give back instead of listing it.
  gScreenTriangleManager = nullptr;
  if (gSharedNodePool) {
    // Lists that still stand on the pool keep it alive until they go.
    if (gSharedNodePool->Release() > 0)
      DebugPrintf("FreeScreenTriangles: the shared node pool is still used by %d lists\n",
                  gSharedNodePool->RefCount());
    gSharedNodePool = nullptr;
  }
}

void SetScreenClipRect(float left, float top, float right, float bottom, float nearDepth, float farDepth) {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m) return;
  m->m_left = left;
  m->m_top = top;
  m->m_right = right;
  m->m_bottom = bottom;
  m->m_near = nearDepth;
  m->m_far = farDepth;
}

ScreenTriangle* TakeScreenTriangle() {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m || m->m_free.Empty()) return nullptr;
  ScreenTriangle* triangle = static_cast<ScreenTriangle*>(m->m_free.Front());
  m->m_free.Remove(m->m_free.Begin());
  // The node just given back serves the pending list, so this cannot fail.
  m->m_pending.PushBack(triangle);
  return triangle;
}

ScreenTriangle* AllocScreenTriangle() {
  ScreenTriangleManager* m = gScreenTriangleManager;
  // At 101 free one is handed out, at 100 none, so long-term owners cannot starve the per-frame
  // takers.
  if (!m || m->m_free.Count() <= kScreenTriangleReserve) return nullptr;
  ScreenTriangle* triangle = static_cast<ScreenTriangle*>(m->m_free.Front());
  m->m_free.Remove(m->m_free.Begin());
  return triangle;
}

// Meant for triangles from AllocScreenTriangle. One from TakeScreenTriangle is still pending, and
// the next flush would put it on the free list a second time.
int FreeScreenTriangle(ScreenTriangle* triangle) {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!triangle) return m ? m->m_free.Count() : 0;
  if (!m) {
    delete triangle;
    return 0;
  }
  if (!m->m_free.PushFront(triangle)) {
    DebugPrintf("FreeScreenTriangle: no list node free; triangle deleted\n");
    delete triangle;
    // Keeps the destructor from counting the deleted triangle as still held.
    --m->m_total;
  }
  return m->m_free.Count();
}

int FreeScreenTriangleCount() { return gScreenTriangleManager ? gScreenTriangleManager->m_free.Count() : 0; }

void QueueScreenTriangle(ScreenTriangle* triangle) {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m || !triangle) return;
  // The line bit is tested first, so a triangle with both bits set is drawn as a line.
  PooledList& list = (triangle->flags & kTriLine)       ? m->m_line
                     : (triangle->flags & kTriTextured) ? m->m_textured
                                                        : m->m_flat;
  list.PushFront(triangle);
}

int ClipAndQueueTriangle(ScreenTriangle* triangle) {
  if (!triangle) return 1;
  PooledList one(kScreenTriangleReserve);
  one.PushBack(triangle);
  return ClipAndQueueTriangles(&one);
}

void FlushScreenTriangles() {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m) return;
  DrawParticleTris(&m->m_flat);
  DrawParticleLines(&m->m_line);
  DrawParticleSprites(&m->m_textured);
  // The back-end empties the lists; what it left goes back to the pool all the same.
  m->m_flat.Clear();
  m->m_line.Clear();
  m->m_textured.Clear();
  while (!m->m_pending.Empty()) {
    ScreenTriangle* triangle = static_cast<ScreenTriangle*>(m->m_pending.Front());
    m->m_pending.Remove(m->m_pending.Begin());
    m->m_free.PushFront(triangle);  // takes the node just given back
  }
}
