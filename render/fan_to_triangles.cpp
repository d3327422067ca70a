/*
 * Cuts a polygon into a fan of triangles around its corner 0, built in pool records. Space for the
 * records, corner pointers and per-corner data is taken first, and the copying starts once all of
 * it is there. The corner pointers still refer to the polygon's own vertices.
 */
#include "render/fan_to_triangles.h"

namespace {
template <typename T>
T* TakeFrom(RenderPool<T>* pool, std::size_t n) {
  return pool ? pool->Take(n) : nullptr;
}
}  // namespace

int FanToTriangles(const RenderPoly& poly, const ClipPools& pools) {
  if (poly.vertexCount < 3) return 0;
  const int n = poly.vertexCount;
  const int triangles = n - 2;
  const uint64_t sets = PolyUVSets(poly);
  const bool colours = PolyHasColours(poly);
  const ClipPoolMark mark = MarkClipPools(pools);
  RenderPoly* out = TakeFrom(pools.polys, triangles);
  RenderVertex** corners = out ? TakeFrom(pools.vertexPointers, 3 * triangles) : nullptr;
  float* data = nullptr;
  if (corners && sets > 0) data = TakeFrom(pools.uvs, 6 * sets * triangles);
  if (corners && colours) data = TakeFrom(pools.colours, 3 * triangles);
  // A missing pool counts as a full one. Rewinding to the mark gives back whatever was taken
  // before the failure.
  if (!corners || ((sets > 0 || colours) && !data)) {
    RewindClipPools(pools, mark);
    CountDroppedPoly("a render pool is full");
    return 0;
  }
  for (int t = 0; t < triangles; ++t) {
    const int source[3] = {0, t + 1, t + 2};
    RenderPoly& tri = out[t];
    tri = RenderPoly{};
    tri.vertexCount = 3;
    tri.vertices = corners + 3 * t;
    tri.flags = poly.flags;
    tri.texture = poly.texture;
    tri.colourTable = poly.colourTable;
    tri.shadeTable = poly.shadeTable;
    tri.layerCount = poly.layerCount;
    tri.next = t + 1 < triangles ? &out[t + 1] : nullptr;
    if (sets > 0) tri.vertexData = data + 6 * sets * t;
    if (colours) tri.vertexData = data + 3 * t;
    for (int c = 0; c < 3; ++c) {
      const int s = source[c];
      tri.vertices[c] = poly.vertices[s];
      for (uint64_t k = 0; k < sets; ++k) {
        // Sets lie one after another, n pairs each in the polygon and 3 in the triangle. With n =
        // 5, k = 1 and t = 1, corner 2 is source corner 3: element 16 goes to element 10.
        tri.vertexData[2 * (k * 3 + c)] = poly.vertexData[2 * (k * n + s)];
        tri.vertexData[2 * (k * 3 + c) + 1] = poly.vertexData[2 * (k * n + s) + 1];
      }
      if (colours) tri.vertexData[c] = poly.vertexData[s];
    }
  }
  return triangles;
}
