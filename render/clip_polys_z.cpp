/*
 * Clips polygons against the near plane and rebuilds their lists through the polygons' own next
 * pointers. ClipOneZ serves the mesh, terrain and plain list forms: it clips, refreshes the fog
 * flags and pushes the polygon. The terrain form calls it just for polygons with a corner in front
 * of the near plane and links the others directly. RejectNearPolys makes no corners and so needs
 * no pools.
 */
#include "render/clip_polys_z.h"

#include "render/clip_polygon.h"

namespace {

bool AnyCornerBeyond(const RenderPoly& poly, float far) {
  for (int i = 0; i < poly.vertexCount; ++i) {
    if (poly.vertices[i]->z > far) return true;
  }
  return false;
}

// Clips one polygon; when it keeps corners, recomputes fogBits and pushes it onto *result.
void ClipOneZ(RenderPoly* poly, float near, float far, uint32_t fogBits, const ClipPools& pools,
              RenderPoly** result) {
  const ClipOutcome outcome = ClipPolyToPlane(poly, ClipAxis::kZ, near, true, pools);
  if (outcome == ClipOutcome::kEmpty || outcome == ClipOutcome::kNoRoom) return;
  poly->flags &= ~fogBits;
  // Tested after the clip, because ClipPolyToPlane may have replaced the vertex count and array.
  if (AnyCornerBeyond(*poly, far)) poly->flags |= fogBits;
  poly->next = *result;
  *result = poly;
}

}  // namespace

RenderPoly* ClipMeshPolysZ(RenderPoly polys[], int count, float near, float far,
                           const ClipPools& pools) {
  RenderPoly* result = nullptr;
  for (int i = 0; i < count; ++i) {
    ClipOneZ(&polys[i], near, far, kPolyFogged | kPolyMeshFogged, pools, &result);
  }
  return result;
}

RenderPoly* ClipTerrainPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools,
                              RenderPoly** farList) {
  RenderPoly* result = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    // Read before the polygon is linked elsewhere, which overwrites poly->next.
    next = poly->next;
    bool nearer = false;
    bool beyond = false;
    for (int i = 0; i < poly->vertexCount; ++i) {
      const float z = poly->vertices[i]->z;
      nearer = nearer || z < near;
      beyond = beyond || z > far;
    }
    // The near test wins over the far one: with near 1 and far 100, a polygon with corners at z
    // 0.5 and 150 is clipped here and fogged, but does not go to farList.
    if (nearer) {
      ClipOneZ(poly, near, far, kPolyFogged, pools, &result);
      continue;
    }
    poly->flags &= ~kPolyFogged;
    if (beyond) poly->flags |= kPolyFogged;
    if (beyond && farList) {
      poly->next = *farList;
      *farList = poly;
    } else {
      poly->next = result;
      result = poly;
    }
  }
  return result;
}

RenderPoly* ClipPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools) {
  RenderPoly* result = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    ClipOneZ(poly, near, far, kPolyFogged, pools, &result);
  }
  return result;
}

RenderPoly* RejectNearPolys(RenderPoly polys[], int count, float near) {
  RenderPoly* result = nullptr;
  for (int i = 0; i < count; ++i) {
    RenderPoly& poly = polys[i];
    bool inside = true;
    // Stops at the first corner in front of the plane; a polygon without corners counts as inside
    // and is kept.
    for (int c = 0; c < poly.vertexCount && inside; ++c) inside = poly.vertices[c]->z >= near;
    if (!inside) continue;
    poly.next = result;
    result = &poly;
  }
  return result;
}
