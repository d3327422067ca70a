// Depth clipping of the software pipeline: camera-space polygons cut to z >= near and z <= far,
// and polygons of more than three corners without perspective texturing split into triangles.

#include <cstring>

#include "render/soft/soft_clip_work.h"
#include "render/soft/soft_pipeline.h"

namespace soft {

namespace {

int32_t Bits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Cuts the polygon by the near plane and then the far plane; false when it is gone.
bool ClipToDepth(RenderPoly& poly, float near, float far, const ClipPools& pools) {
  const ClipAttributes attrs = AttributesOf(poly);
  if (!FitsClipWork(poly, attrs)) return false;
  const ClipPlane planes[] = {{2, near, true, false}, {2, far, false, false}};
  return CutAndCommit(poly, attrs, planes, 2, pools);
}

// Puts the polygon, or its triangles when it has more than three corners and no perspective
// texturing, in front of *head.
void PushSplit(RenderPoly& poly, const ClipPools& pools, RenderPoly** head) {
  // The count is read after the cut, since a triangle clipped by one plane can come back with four
  // corners.
  if (poly.vertexCount > 3 && !(poly.flags & kPolyPerspective)) {
    RenderPoly* last = nullptr;
    RenderPoly* first = FanToTriangles(poly, pools, &last);
    if (!first) {
      CountDroppedPoly("a render pool is full");
      return;
    }
    // The fan keeps its own order and its last triangle links to the old head, so the whole run
    // goes in front at once.
    last->next = *head;
    *head = first;
    return;
  }
  poly.next = *head;
  *head = &poly;
}

}  // namespace

// Loads the edge as a two-corner polygon, start at 0 and end at 1, and lets AppendCrossing make
// the corner, so t runs from start to end. The two z values must differ because t divides by their
// difference. uv, shade and uv2 may be null when the caller does not want them; uv needs room for
// two floats per set.
bool InterpolateClipVertex(const RenderPoly& poly, float planeZ, int end, int start,
                           RenderVertex** vertexOut, float* uv, float* shade, float* uv2,
                           RenderPool<RenderVertex>& vertices) {
  const ClipAttributes attrs = AttributesOf(poly);
  if (attrs.uvSets > kMaxClipUVSets) return false;
  ClipWork in, out;
  in.count = 2;
  in.vertices[0] = poly.vertices[start];
  in.vertices[1] = poly.vertices[end];
  const int n = poly.vertexCount;
  const int idx[2] = {start, end};
  for (int j = 0; j < 2; ++j) {
    for (int s = 0; s < attrs.uvSets; ++s) {
      in.uv[j][s][0] = poly.vertexData[2 * (s * n + idx[j])];
      in.uv[j][s][1] = poly.vertexData[2 * (s * n + idx[j]) + 1];
    }
    if (attrs.shade) in.shade[j] = poly.vertexData[idx[j]];
    if (attrs.second) {
      in.uv2[j][0] = poly.secondCoords[2 * idx[j]];
      in.uv2[j][1] = poly.secondCoords[2 * idx[j] + 1];
    }
  }
  out.count = 0;
  if (!AppendCrossing(in, 0, 1, attrs, ClipPlane{2, planeZ, true, false}, vertices, out)) return false;
  *vertexOut = out.vertices[0];
  if (uv)
    for (int s = 0; s < attrs.uvSets; ++s) {
      uv[2 * s] = out.uv[0][s][0];
      uv[2 * s + 1] = out.uv[0][s][1];
    }
  if (shade && attrs.shade) *shade = out.shade[0];
  if (uv2 && attrs.second) {
    uv2[0] = out.uv2[0][0];
    uv2[1] = out.uv2[0][1];
  }
  return true;
}

RenderPoly* FanToTriangles(const RenderPoly& poly, const ClipPools& pools, RenderPoly** lastOut) {
  const ClipAttributes attrs = AttributesOf(poly);
  const int n = poly.vertexCount;
  if (n < 3 || attrs.uvSets > kMaxClipUVSets) return nullptr;
  const std::size_t tris = std::size_t(n - 2);
  auto room = [](auto* pool, std::size_t need) { return need == 0 || (pool && pool->Room() >= need); };
  // All the room is checked up front, so the Takes below need no tests and a refusal consumes
  // nothing. A quad with one coordinate set needs 2 records, 6 pointers and 12 floats.
  if (!room(pools.polys, tris) || !room(pools.vertexPointers, 3 * tris) ||
      !room(pools.uvs, 6 * tris * std::size_t(attrs.uvSets)) ||
      !room(pools.colours, attrs.shade ? 3 * tris : 0) || !room(pools.uvs2, attrs.second ? 6 * tris : 0))
    return nullptr;
  RenderPoly* first = pools.polys->Take(tris);
  for (std::size_t t = 0; t < tris; ++t) {
    RenderPoly& tri = first[t];
    tri = poly;
    // A pentagon gives corners 0 1 2, 0 2 3 and 0 3 4.
    const int corner[3] = {0, int(t) + 1, int(t) + 2};
    tri.vertexCount = 3;
    tri.vertices = pools.vertexPointers->Take(3);
    for (int j = 0; j < 3; ++j) tri.vertices[j] = poly.vertices[corner[j]];
    if (attrs.uvSets > 0) {
      tri.vertexData = pools.uvs->Take(6 * std::size_t(attrs.uvSets));
      for (int s = 0; s < attrs.uvSets; ++s)
        for (int j = 0; j < 3; ++j) {
          // The stride shrinks from n to 3: in a quad's second triangle, set 1 of its last corner
          // moves from float 2 * (4 + 3) = 14 to 2 * (3 + 2) = 10.
          tri.vertexData[2 * (s * 3 + j)] = poly.vertexData[2 * (s * n + corner[j])];
          tri.vertexData[2 * (s * 3 + j) + 1] = poly.vertexData[2 * (s * n + corner[j]) + 1];
        }
    } else if (attrs.shade) {
      tri.vertexData = pools.colours->Take(3);
      for (int j = 0; j < 3; ++j) tri.vertexData[j] = poly.vertexData[corner[j]];
    }
    if (attrs.second) {
      tri.secondCoords = pools.uvs2->Take(6);
      for (int j = 0; j < 3; ++j) {
        tri.secondCoords[2 * j] = poly.secondCoords[2 * corner[j]];
        tri.secondCoords[2 * j + 1] = poly.secondCoords[2 * corner[j] + 1];
      }
    }
    tri.next = t + 1 < tris ? &first[t + 1] : nullptr;
  }
  *lastOut = &first[tris - 1];
  return first;
}

RenderPoly* ClipTerrainPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools) {
  RenderPoly* result = nullptr;
  // Signed bit patterns order non-negative floats as their values do, and a negative z reads as a
  // negative integer, so with a non-negative near it counts as nearer than the near plane.
  const int32_t nearBits = Bits(near), farBits = Bits(far);
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    bool coded = false;
    for (int i = 0; i < poly->vertexCount && !coded; ++i) {
      const int32_t z = Bits(poly->vertices[i]->z);
      coded = z < nearBits || z > farBits;
    }
    // A polygon wholly in range skips both the clip and the split, whatever its corner count. Each
    // result goes on the front, so the list comes out reversed.
    if (!coded) {
      poly->next = result;
      result = poly;
      continue;
    }
    if (!ClipToDepth(*poly, near, far, pools)) continue;
    PushSplit(*poly, pools, &result);
  }
  return result;
}

RenderPoly* ClipMeshPolysZ(RenderPoly polys[], int count, float near, float far,
                           const ClipPools& pools) {
  RenderPoly* result = nullptr;
  for (int i = 0; i < count; ++i) {
    // No range test precedes the cut here; a polygon inside both planes comes through unchanged
    // but still goes to PushSplit. Entries that are not split become list nodes themselves, so the
    // array must outlive the list.
    if (!ClipToDepth(polys[i], near, far, pools)) continue;
    PushSplit(polys[i], pools, &result);
  }
  return result;
}

}  // namespace soft
