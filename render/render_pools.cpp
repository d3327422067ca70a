/*
 * Owns the pools from which a frame's polygons and their arrays are taken, along with the list
 * heads and two constant tables. AllocRenderPools comes first, ResetRenderPools rewinds the pools
 * for reuse without freeing them, and FreeRenderPools gives the memory back. Clippers reach the
 * same pools through FrameClipPools and can undo their takes with a mark.
 */
#include "render/render_pools.h"

#include "app/memory/memory.h"
#include "platform/os/debug.h"

RenderPools gRenderPools;

RenderPoly* gMeshPolyList = nullptr;
RenderPoly* gMainPolyList = nullptr;
RenderPoly* gTerrainPolyList = nullptr;

uint8_t gIdentityColourTable[256];
uint8_t gZeroShadeTable[256];

namespace {
uint32_t gDroppedPolys = 0;
bool gDropReported = false;

}  // namespace

bool AllocRenderPools() {
  for (int i = 0; i < 256; ++i) {
    gIdentityColourTable[i] = static_cast<uint8_t>(i);
    gZeroShadeTable[i] = 0;
  }
  RenderPools& p = gRenderPools;
  // Stops at the first pool that fails, leaving the earlier ones allocated until FreeRenderPools.
  // Coordinate pools count floats, hence two per pair.
  return p.polys.Allocate(kRenderPolyCapacity, "polygons") &&
         p.vertices.Allocate(kRenderVertexCapacity, "vertices") &&
         p.vertexPointers.Allocate(kRenderVertexPointerCapacity, "vertex pointers") &&
         p.uvs.Allocate(2 * kRenderUVPairCapacity, "texture coordinates") &&
         p.uvs2.Allocate(2 * kRenderUVPairCapacity, "second texture coordinates") &&
         p.colours.Allocate(kRenderColourCapacity, "colours") &&
         p.occluders.Allocate(kOccluderCapacity, "occluders");
}

void ResetRenderPools() {
  RenderPools& p = gRenderPools;
  p.polys.Rewind();
  p.vertices.Rewind();
  p.vertexPointers.Rewind();
  p.uvs.Rewind();
  p.uvs2.Rewind();
  p.colours.Rewind();
  p.occluders.Rewind();
  // The list's records lie in the polygon pool just rewound, so keeping the head would link to
  // records about to be overwritten.
  gMeshPolyList = nullptr;
}

void FreeRenderPools() {
  RenderPools& p = gRenderPools;
  p.polys.Free();
  p.vertices.Free();
  p.vertexPointers.Free();
  p.uvs.Free();
  p.uvs2.Free();
  p.colours.Free();
  p.occluders.Free();
}

ClipPools FrameClipPools() {
  RenderPools& p = gRenderPools;
  // Holds pointers to the global pools, not copies, so whatever a clipper takes advances the
  // frame's own positions.
  return ClipPools{&p.polys, &p.vertices, &p.vertexPointers, &p.uvs, &p.uvs2, &p.colours};
}

ClipPoolMark MarkClipPools(const ClipPools& pools) {
  ClipPoolMark mark;
  // A pool the caller left null is skipped here and in RewindClipPools, so both need the same set
  // of pools.
  if (pools.polys) mark.polys = pools.polys->current;
  if (pools.vertices) mark.vertices = pools.vertices->current;
  if (pools.vertexPointers) mark.vertexPointers = pools.vertexPointers->current;
  if (pools.uvs) mark.uvs = pools.uvs->current;
  if (pools.colours) mark.colours = pools.colours->current;
  return mark;
}

void RewindClipPools(const ClipPools& pools, const ClipPoolMark& mark) {
  // Everything taken since the mark becomes free for reuse, so no list may still link to it.
  if (pools.polys) pools.polys->current = mark.polys;
  if (pools.vertices) pools.vertices->current = mark.vertices;
  if (pools.vertexPointers) pools.vertexPointers->current = mark.vertexPointers;
  if (pools.uvs) pools.uvs->current = mark.uvs;
  if (pools.colours) pools.colours->current = mark.colours;
}

void CountDroppedPoly(const char* reason) {
  ++gDroppedPolys;
  // Only the first drop prints its reason: three drops give one message and a count of 3.
  // ResetDroppedPolyCount arms the message again.
  if (!gDropReported) {
    gDropReported = true;
    DebugPrintf("Render: polygon dropped (%s); further drops are only counted\n", reason);
  }
}

uint32_t DroppedPolyCount() { return gDroppedPolys; }

void ResetDroppedPolyCount() {
  gDroppedPolys = 0;
  gDropReported = false;
}
