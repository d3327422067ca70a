#pragma once
// The per-frame render pools and polygon lists. The pools are allocated once at start-up and
// rewound at the start of every frame: the pipeline takes every new corner and array from them
// by advancing a pointer, so a frame never allocates. A take that does not fit fails; the
// polygon that needed it is dropped and counted (see CountDroppedPoly), never written past the
// pool.

#include <cstddef>
#include <cstdint>

#include "app/memory/memory.h"
#include "render/render_poly.h"

// One block of elements with a cursor: [start, current) is taken this frame, [current, limit)
// is free. An unallocated pool has no room.
template <typename T>
struct RenderPool {
  T* start = nullptr;
  T* current = nullptr;
  T* limit = nullptr;
  const char* name = "";

  std::size_t Room() const { return static_cast<std::size_t>(limit - current); }
  std::size_t Used() const { return static_cast<std::size_t>(current - start); }
  // n consecutive elements, or null (and nothing taken) when they do not fit.
  T* Take(std::size_t n) {
    if (n > Room()) return nullptr;
    T* taken = current;
    current += n;
    return taken;
  }
  void Rewind() { current = start; }
  // Takes a block of `capacity` elements from the allocator; false when it has none.
  bool Allocate(std::size_t capacity, const char* poolName) {
    name = poolName;
    T* block = static_cast<T*>(MemAlloc(capacity * sizeof(T)));
    if (!block) return false;
    start = current = block;
    limit = block + capacity;
    return true;
  }
  void Free() {
    if (start) MemFree(start);
    start = current = limit = nullptr;
  }
};

// Capacities, in elements.
constexpr std::size_t kRenderPolyCapacity = 700;
constexpr std::size_t kRenderVertexCapacity = 3000;
constexpr std::size_t kRenderVertexPointerCapacity = 3000;
constexpr std::size_t kRenderUVPairCapacity = 3000;
constexpr std::size_t kRenderColourCapacity = 3000;
constexpr std::size_t kOccluderCapacity = 50;

// The pools of the frame. Texture coordinates are pools of floats, two per pair.
struct RenderPools {
  RenderPool<RenderPoly> polys;
  RenderPool<RenderVertex> vertices;
  RenderPool<RenderVertex*> vertexPointers;
  RenderPool<float> uvs;
  RenderPool<float> uvs2;
  RenderPool<float> colours;
  RenderPool<OccluderRect> occluders;
};
extern RenderPools gRenderPools;

// The pools a clipper takes from: the frame's (FrameClipPools) or the terrain's own. A null pool
// has no room.
struct ClipPools {
  RenderPool<RenderPoly>* polys = nullptr;
  RenderPool<RenderVertex>* vertices = nullptr;
  RenderPool<RenderVertex*>* vertexPointers = nullptr;
  RenderPool<float>* uvs = nullptr;
  RenderPool<float>* uvs2 = nullptr;
  RenderPool<float>* colours = nullptr;
};
ClipPools FrameClipPools();

// The cursors of a ClipPools at one moment, to give back what a dropped polygon took.
struct ClipPoolMark {
  RenderPoly* polys = nullptr;
  RenderVertex* vertices = nullptr;
  RenderVertex** vertexPointers = nullptr;
  float* uvs = nullptr;
  float* colours = nullptr;
};
ClipPoolMark MarkClipPools(const ClipPools& pools);
void RewindClipPools(const ClipPools& pools, const ClipPoolMark& mark);

// The lists of one frame, heads linked through RenderPoly::next.
extern RenderPoly* gMeshPolyList;     // opaque front-facing mesh polygons (SubmitMesh)
extern RenderPoly* gMainPolyList;     // terrain, then the mesh list; ground meshes in front
extern RenderPoly* gTerrainPolyList;  // terrain drawn before the main list

// Entry i holds i; 256 zero bytes. Filled by AllocRenderPools, kept for the program's life.
extern uint8_t gIdentityColourTable[256];
extern uint8_t gZeroShadeTable[256];

// Allocates the pools with the capacities above, in the order of RenderPools, and fills the two
// tables; false as soon as one allocation fails (the pools allocated before it stay allocated).
bool AllocRenderPools();
// Every cursor back to its pool's start; the mesh list and the occluders emptied.
void ResetRenderPools();
// Frees every allocated pool and clears its pointers; safe after a failed AllocRenderPools and
// when called twice.
void FreeRenderPools();

// A polygon dropped because a pool was full or its clip outgrew the clippers' working room
// (too many corners or decal layers). Counts it; the first drop since start-up (or since
// ResetDroppedPolyCount) is reported through DebugPrintf with the reason.
void CountDroppedPoly(const char* reason);
uint32_t DroppedPolyCount();
void ResetDroppedPolyCount();
