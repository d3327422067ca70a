// The per-corner stages of the software pipeline: transforms, projection, the near-plane
// rejection, the perspective scaling of texture coordinates and the back-face cull.

#include "render/soft/soft_pipeline.h"

namespace soft {

void TransformPoints(const Matrix34& m, const Vector3* first, const Vector3* last,
                     RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  for (; first != last; ++first, ++out) {
    const float x = first->x, y = first->y, z = first->z;
    out->x = ((r[0][1] * y + r[0][2] * z) + r[0][0] * x) + r[0][3];
    out->y = ((r[1][0] * x + r[1][2] * z) + r[1][1] * y) + r[1][3];
    out->z = ((r[2][1] * y + r[2][2] * z) + r[2][0] * x) + r[2][3];
  }
}

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  for (; first != last; ++first, ++out) {
    const float x = first->x, y = first->y, z = first->z;
    const float tx = ((r[0][0] * x + r[0][1] * y) + r[0][2] * z) + r[0][3];
    const float ty = ((r[1][0] * x + r[1][1] * y) + r[1][2] * z) + r[1][3];
    const float tz = ((r[2][2] * z + r[2][1] * y) + r[2][0] * x) + r[2][3];
    out->x = tx;
    out->y = ty;
    out->z = tz;
  }
}

RenderPoly* RejectNearPolys(RenderPoly polys[], int count, float near) {
  RenderPoly* result = nullptr;
  for (int i = 0; i < count; ++i) {
    RenderPoly& poly = polys[i];
    bool keep = true;
    for (int k = 0; k < poly.vertexCount && keep; ++k) keep = poly.vertices[k]->z >= near;
    if (!keep) continue;
    poly.next = result;
    result = &poly;
  }
  return result;
}

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  for (; first != last; ++first) {
    const float w = 1.0f / first->z;
    first->x = cx - (w * first->x) * scale;
    first->y = cy - ((w * scale) * aspect) * first->y;
    first->shade = w;
  }
}

void ScaleUVsByW(RenderPoly* list) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyPerspective) || !(poly->flags & kPolyTextured)) continue;
    for (int k = poly->vertexCount - 1; k >= 0; --k) {
      const float w = poly->vertices[k]->shade;
      poly->vertexData[2 * k] *= w;
      poly->vertexData[2 * k + 1] *= w;
    }
  }
}

void StampMeshPolys(uint32_t flags, const uint8_t* colourTable, const uint8_t* shadeTable,
                    RenderPoly* list) {
  flags &= ~kPolyConstant;
  if ((flags & kPolyTeamColour) && !colourTable) colourTable = gIdentityColourTable;
  if ((flags & (kPolyShadeTable | kPolyShadeTableAlt)) && !shadeTable) shadeTable = gZeroShadeTable;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    poly->colourTable = colourTable;
    poly->shadeTable = shadeTable;
    poly->flags = flags | (poly->flags & kSoftColourKey);
  }
}

RenderPoly* CullBackFacesScreen(RenderPoly* list) {
  RenderPoly* result = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    if (poly->vertexCount < 3) continue;
    const RenderVertex& a = *poly->vertices[0];
    const RenderVertex& b = *poly->vertices[1];
    const RenderVertex& c = *poly->vertices[2];
    const float facing = (c.y - b.y) * (a.x - b.x) - (a.y - b.y) * (c.x - b.x);
    if (!(facing > 0.0f)) continue;
    poly->next = result;
    result = poly;
  }
  return result;
}

}  // namespace soft
