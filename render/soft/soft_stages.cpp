// The stages of the software pipeline that no build replaces: the model-point transform, the
// near-plane rejection and the mesh path's stamping. The replaceable ones are in stages/.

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

}  // namespace soft
