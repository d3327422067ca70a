#pragma once
// The depth-sorted translucent list of the 3D back-ends: keyed by the first corner's
// 1/depth, farthest (smallest key) first. A polygon with the same key as others goes before
// them, but never before the head.

#include "render/render_poly.h"

inline float SortedPolyKey(const RenderPoly* poly) {
  return poly->vertexCount > 0 && poly->vertices && poly->vertices[0] ? poly->vertices[0]->z : 0.0f;
}

inline void InsertSortedPoly(RenderPoly** head, RenderPoly* poly) {
  if (!poly) return;
  const float key = SortedPolyKey(poly);
  if (!*head || SortedPolyKey(*head) > key) {
    poly->next = *head;
    *head = poly;
    return;
  }
  RenderPoly* at = *head;
  while (at->next && SortedPolyKey(at->next) < key) at = at->next;
  poly->next = at->next;
  at->next = poly;
}
