// The software builds' mesh entries: the screen polygons of an object hang on the terrain blocks
// under it (the terrain walk splices them in behind the terrain of the nearest of those blocks);
// a ground mesh goes in front of the terrain list.

#include "render/submit_mesh.h"

#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/soft/soft_pipeline.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

// What the screen clipper keeps of the list, with the standard rectangle of the viewport.
RenderPoly* ClipToStandardRect(RenderPoly* list, RenderPoly** last) {
  const ViewProjection& view = gViewProjection;
  *last = nullptr;
  soft::ClipPolysToViewport(&list, last, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                            view.bottom - 1.0f, FrameClipPools());
  return list;
}

void Project(RenderVertex* first, RenderVertex* last) {
  const ViewProjection& view = gViewProjection;
  soft::ProjectPoints(first, last, view.centreX, view.centreY, view.scale, view.aspect);
}

}  // namespace

// No lighting here: the fourth float of a corner is its 1/z. A mesh without a centre hangs on
// the blocks around the camera.
void SubmitMesh(const Matrix34& objectToCamera, uint32_t flags, float farDistance,
                const Vector3* centre, float radius, const Vector3* points, RenderVertex* vertices,
                int pointCount, RenderPoly* polys, int polyCount, const uint8_t* colourTable,
                const uint8_t* shadeTable, const Matrix34* /*objectToWorld*/) {
  if (pointCount < 0) pointCount = 0;
  soft::TransformPoints(objectToCamera, points, points + pointCount, vertices);
  RenderVertex* const added = gRenderPools.vertices.current;
  RenderPoly* list = soft::ClipMeshPolysZ(polys, polyCount, kNearPlaneZ, farDistance, FrameClipPools());
  soft::StampMeshPolys(flags, colourTable, shadeTable, list);
  Project(vertices, vertices + pointCount);
  Project(added, gRenderPools.vertices.current);
  list = soft::CullBackFacesScreen(list);
  RenderPoly* last = nullptr;
  list = ClipToStandardRect(list, &last);
  if (!list) return;
  const Vector3 at = centre ? *centre
                            : Vector3{gCameraToWorld.m[0][3], gCameraToWorld.m[1][3], gCameraToWorld.m[2][3]};
  AttachPolysToBlocks(at, radius, list, last);
}

void SubmitGroundMesh(const Matrix34& objectToCamera, const Vector3* points,
                      RenderVertex* vertices, int pointCount, RenderPoly* polys, int polyCount) {
  if (pointCount < 0) pointCount = 0;
  soft::TransformPoints(objectToCamera, points, points + pointCount, vertices);
  RenderPoly* list = soft::RejectNearPolys(polys, polyCount, kNearPlaneZ);
  constexpr uint32_t kGroundFlags = kPolyTextured | kPolyDepthWrite | kSoftDepthTest | kSoftColourKey;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    poly->colourTable = nullptr;
    poly->shadeTable = nullptr;
    poly->flags = kGroundFlags;
  }
  Project(vertices, vertices + pointCount);
  list = soft::CullBackFacesScreen(list);
  RenderPoly* last = nullptr;
  list = ClipToStandardRect(list, &last);
  if (!list) return;
  last->next = gTerrainPolyList;
  gTerrainPolyList = list;
}
