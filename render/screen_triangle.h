#pragma once
// Screen triangles: everything drawn as loose screen-space triangles (flashes and shockwaves,
// rain streaks, snow flakes, HUD panel backdrops, translucent menu rectangles) goes through
// the one ScreenTriangleManager. It owns a fixed stock of triangles, hands them out, clips
// them against the screen rectangle with every attribute interpolated, sorts them into three
// draw lists by kind (flat, line, textured) and once a frame hands the lists to the back-end
// and takes the frame's triangles back.
//
// A triangle is at any time on the free list, on the pending list (taken for this frame and
// back on the free list at the next flush), or held by an owner that allocated it. The draw
// lists only refer to triangles.
//
// The triangles travel in pooled lists whose nodes come from one shared node pool of 2000
// nodes (2001), which also serves the flash visuals' triangle lists and the clip work lists.

#include <cstdint>

#include "app/memory/memory.h"
#include "render/pooled_list.h"

struct TexRecord;

// One vertex in the layout of the 3D device's vertex record (15 floats), which the back-end
// hands to the device unchanged.
struct ScreenVertex {
  float x = 0.0f, y = 0.0f;  // screen pixels
  float z = 1.0f;
  float r = 255.0f, g = 255.0f, b = 255.0f;  // 0 to 255
  float ooz = 1.0f;
  float a = 255.0f;  // 0 to 255
  float oow = 1.0f;
  float sow0 = 1.0f, tow0 = 1.0f, oow0 = 1.0f;  // texture unit 0
  float sow1 = 1.0f, tow1 = 1.0f, oow1 = 1.0f;  // texture unit 1
};
static_assert(sizeof(ScreenVertex) == 15 * sizeof(float), "the device's vertex record");

// ScreenTriangle flag bits.
constexpr int32_t kTriGiven = 3;  // low bits: the three vertices were given
constexpr int32_t kTriTextured = 4;
constexpr int32_t kTriLine = 8;  // drawn as a line from vertex 0 to vertex 2
constexpr int32_t kTriCameraSpace = 0x10;

// The outcode of a triangle wholly outside one edge of the clip rectangle.
constexpr int32_t kOutcodeRejected = 0xffff;

struct ScreenTriangle : public MemObject {
  int32_t flags = 0;
  ScreenVertex v[3];
  TexRecord* texture = nullptr;
  int32_t outcodes = 0;
};

constexpr int kSharedNodePoolCapacity = 2000;
constexpr int kScreenTriangleCount = 500;
// AllocScreenTriangle leaves this many triangles for the per-frame takers and the clipper.
constexpr int kScreenTriangleReserve = 100;

class ScreenTriangleManager : public MemObject {
 public:
  // The lists on the shared pool; the clip rectangle from the UI area of the current
  // resolution row; near depth 10, far depth the view distance; count new triangles pushed
  // at the front of the free list.
  ScreenTriangleManager(ListNodePool* pool, int count);
  // Deletes every triangle on the free and pending lists.
  ~ScreenTriangleManager();

  PooledList m_free;
  PooledList m_flat;
  PooledList m_line;
  PooledList m_textured;
  PooledList m_pending;
  float m_left = 0.0f, m_top = 0.0f, m_right = 0.0f, m_bottom = 0.0f;
  float m_near = 10.0f, m_far = 0.0f;
  int32_t m_total = 0;  // triangles made
};

// The manager and the shared node pool of the level (null outside).
extern ScreenTriangleManager* gScreenTriangleManager;
extern ListNodePool* gSharedNodePool;

// Makes the shared node pool and the manager with its 500 triangles when absent.
void InitScreenTriangles();
// Destroys the manager, then drops the creator's reference on the shared pool (which goes
// when the last list on it goes).
void FreeScreenTriangles();

// The clip rectangle in screen pixels and the depth range; every frame.
void SetScreenClipRect(float left, float top, float right, float bottom, float nearDepth, float farDepth);

// A triangle for this frame (it moves to the pending list and is free again after the next
// flush); null when none is free.
ScreenTriangle* TakeScreenTriangle();
// A triangle for the caller to keep, only while more than 100 are free; else null.
ScreenTriangle* AllocScreenTriangle();
// Gives an allocated triangle back (front of the free list); the new free count. Without a
// manager the triangle is deleted.
int FreeScreenTriangle(ScreenTriangle* triangle);
int FreeScreenTriangleCount();

// Puts a triangle at the front of its draw list (line, else textured, else flat); no clip.
void QueueScreenTriangle(ScreenTriangle* triangle);
// Outcodes against the clip rectangle: 4 bits per vertex (vertex 0 in bits 8 to 11): 1 left
// of it, else 2 right of it; 4 above, else 8 below. 0xffff when all three share an outside
// bit. Stored in the triangle and returned.
int32_t ComputeOutcodes(ScreenTriangle* triangle);
// Queues every triangle of the list that lies inside, drops those wholly outside one edge
// and clips the others against left, right, top and bottom; the pieces are taken like
// TakeScreenTriangle (a piece for which none is free is missing). Returns 1.
int ClipAndQueueTriangles(PooledList* triangles);
// The same for one triangle.
int ClipAndQueueTriangle(ScreenTriangle* triangle);
// Draws the flat, line and textured lists through the back-end, empties them, and puts the
// frame's pending triangles back on the free list.
void FlushScreenTriangles();
