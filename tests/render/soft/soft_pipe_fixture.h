/*
 * Supplies the clipper tests with memory and input polygons. Pools holds one vector-backed pool
 * for each kind of storage and hands them out together as a ClipPools, while TestPoly turns a list
 * of corners into a render polygon. Chain and ListOf convert between vectors of records and the
 * linked lists the clippers use. The polygons and pools hold raw pointers into their owners'
 * vectors, so the owners must outlive every list made from them.
 */
#pragma once
// Pools over vectors and polygons with their own arrays for the software pipeline's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/render_pools.h"
#include "render/soft/soft_pipeline.h"

namespace softpipe_test {

template <typename T>
struct VectorPool {
  // Must not be resized after Reset, because the pool keeps raw pointers into it.
  std::vector<T> storage;
  RenderPool<T> pool;
  explicit VectorPool(std::size_t n) : storage(n) { Reset(); }
  // Sets the limit again too, which undoes a test's lowering of it to make the pool run out.
  void Reset() {
    pool.start = pool.current = storage.data();
    pool.limit = storage.data() + storage.size();
  }
};

// The per-frame capacities (texture coordinates counted in floats).
struct Pools {
  VectorPool<RenderPoly> polys{kRenderPolyCapacity};
  VectorPool<RenderVertex> vertices{kRenderVertexCapacity};
  VectorPool<RenderVertex*> pointers{kRenderVertexPointerCapacity};
  VectorPool<float> uvs{2 * kRenderUVPairCapacity};
  VectorPool<float> uvs2{2 * kRenderUVPairCapacity};
  VectorPool<float> shades{kRenderColourCapacity};
  ClipPools Clip() {
    // The last three are all float pools, so the compiler would not notice if their order were
    // mixed up.
    return ClipPools{&polys.pool, &vertices.pool, &pointers.pool, &uvs.pool, &uvs2.pool, &shades.pool};
  }
  std::size_t UsedTotal() const {
    return polys.pool.Used() + vertices.pool.Used() + pointers.pool.Used() + uvs.pool.Used() +
           uvs2.pool.Used() + shades.pool.Used();
  }
};

struct Corner {
  float x, y, z, w = 0;
  float u = 0, v = 0;  // or the shade in u for kPolyColourIndexed
  float u2 = 0, v2 = 0;
};

// A polygon owning its corners and arrays, the values stored as given.
struct TestPoly {
  std::vector<RenderVertex> vertices;
  std::vector<RenderVertex*> pointers;
  std::vector<float> coords, coords2;
  RenderPoly poly;
  TestPoly(uint32_t flags, const std::vector<Corner>& corners) {
    const std::size_t n = corners.size();
    // Sized before the loop, so the addresses stored in pointers stay valid.
    vertices.resize(n);
    pointers.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Corner& c = corners[i];
      vertices[i] = RenderVertex{c.x, c.y, c.z, c.w};
      pointers[i] = &vertices[i];
      if (flags & kPolyTextured) {
        coords.push_back(c.u);
        coords.push_back(c.v);
      } else if (flags & kPolyColourIndexed) {
        coords.push_back(c.u);
      }
      coords2.push_back(c.u2);
      coords2.push_back(c.v2);
    }
    poly.vertexCount = int(n);
    poly.vertices = pointers.data();
    poly.flags = flags;
    // Read only after the loop, since push_back may move the storage. Without either flag there is
    // no data and the pointer is null.
    poly.vertexData = coords.empty() ? nullptr : coords.data();
    poly.secondCoords = coords2.data();
  }
  // A copy's poly would still point into the arrays of the original.
  TestPoly(const TestPoly&) = delete;
  // Reads through the polygon's current array, so after a clip it shows the new corners.
  const RenderVertex& V(int i) const { return *poly.vertices[i]; }
  float U(int i) const { return poly.vertexData[2 * i]; }
  float Vc(int i) const { return poly.vertexData[2 * i + 1]; }
};

// Links the records in the order given and returns the head.
inline RenderPoly* Chain(std::vector<RenderPoly*> polys) {
  // Overwrites every next, so records already relinked by a clipper can be chained again.
  for (std::size_t i = 0; i < polys.size(); ++i)
    polys[i]->next = i + 1 < polys.size() ? polys[i + 1] : nullptr;
  return polys.empty() ? nullptr : polys[0];
}

inline std::vector<RenderPoly*> ListOf(RenderPoly* list) {
  std::vector<RenderPoly*> out;
  for (; list; list = list->next) out.push_back(list);
  return out;
}

}  // namespace softpipe_test
