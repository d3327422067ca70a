/*
 * Turns a mesh's points into screen-space polygons and links the survivors into the frame's lists.
 * Points become camera-space vertices first, polygons are dealt with at the near plane while depth
 * is still unprojected, and only then are vertices projected, polygons culled and clipped to the
 * viewport. SubmitMesh sends opaque polygons through AddToMeshList and the others to the sorted
 * list, while SubmitGroundMesh links straight into the main list. The mesh list's tail is cached
 * between calls, so appending does not walk the whole list each time.
 */
#include "render/submit_mesh.h"

#include "render/clip_polys_z.h"
#include "render/cull_and_split_polys.h"
#include "render/render_pools.h"
#include "render/screen_space.h"
#include "render/transform_points.h"
#include "render/vertex_pipeline.h"
#include "render/view_projection.h"

namespace {

// The mesh list's last polygon, remembered while gMeshPolyList still has the head it was found
// for; anyone else who changes the list (the frame's reset, the sky) makes it be found again.
RenderPoly* gMeshListHead = nullptr;
RenderPoly* gMeshListTail = nullptr;

RenderPoly* MeshListTail() {
  // A changed head makes the cached tail worthless, so the search restarts at the new head. The
  // walk below then also picks up polygons that others linked behind the cached tail.
  if (gMeshPolyList != gMeshListHead || !gMeshListTail) {
    gMeshListHead = gMeshPolyList;
    gMeshListTail = gMeshPolyList;
  }
  while (gMeshListTail && gMeshListTail->next) gMeshListTail = gMeshListTail->next;
  return gMeshListTail;
}

void AddToMeshList(RenderPoly* head, RenderPoly* last, bool inFront) {
  if (inFront && gMeshPolyList) {
    // Called for its effect on the cache: the tail must be brought up to date for the old head
    // before gMeshListHead is set to the new one, or a stale tail would pass as valid. Putting
    // polygons in front leaves the tail itself unchanged.
    MeshListTail();
    last->next = gMeshPolyList;
    gMeshPolyList = head;
    gMeshListHead = head;
    return;
  }
  RenderPoly* tail = MeshListTail();
  last->next = nullptr;
  if (tail) {
    tail->next = head;
  } else {
    gMeshPolyList = head;
    gMeshListHead = head;
  }
  gMeshListTail = last;
}

}  // namespace

void SubmitMesh(const Matrix34& objectToCamera, uint32_t flags, float farDistance,
                const Vector3* lightPosition, float /*radius*/, const Vector3* points,
                RenderVertex* vertices, int pointCount, RenderPoly* polys, int polyCount, const uint8_t* colourTable,
                const uint8_t* shadeTable, const Matrix34* objectToWorld) {
  if (pointCount < 0) pointCount = 0;
  TransformPoints(objectToCamera, points, points + pointCount, vertices);
  if (lightPosition && !(flags & (kPolyUnshaded | kPolyUnlit))) {
    LightVertices(points, vertices, pointCount, lightPosition, objectToWorld);
  }

  const ClipPools pools = FrameClipPools();
  // Marks where the pool stood before the near clip. Vertices the clip creates lie from here to
  // the pool's new current position, outside the caller's array, so they need the second
  // ProjectPoints call below. That call must come before the viewport clip, which gets the same
  // pools and works on points already projected.
  RenderVertex* const added = gRenderPools.vertices.current;
  RenderPoly* list = ClipMeshPolysZ(polys, polyCount, kNearPlaneZ, farDistance, pools);

  const uint8_t* colours =
      colourTable ? colourTable : ((flags & kPolyTeamColour) ? gIdentityColourTable : nullptr);
  const uint8_t* shades =
      shadeTable ? shadeTable
                 : ((flags & (kPolyShadeTable | kPolyShadeTableAlt)) ? gZeroShadeTable : nullptr);
  const uint32_t kept = kPolyTextureRepeat | kPolyFogged | kPolyAlphaTested;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    poly->colourTable = colours;
    poly->shadeTable = shades;
    poly->flags = (poly->flags & kept) | (flags & ~kPolyConstant);
  }

  const ViewProjection& view = gViewProjection;
  ProjectPoints(vertices, vertices + pointCount, view.centreX, view.centreY, view.scale,
                view.aspect);
  ProjectPoints(added, gRenderPools.vertices.current, view.centreX, view.centreY, view.scale,
                view.aspect);
  ScaleUVsByW(list);

  RenderPoly* opaque = nullptr;
  RenderPoly* translucent = nullptr;
  CullAndSplitPolys(list, &opaque, &translucent);
  RenderPoly* opaqueLast = nullptr;
  RenderPoly* translucentLast = nullptr;
  ClipPolysToViewport(&opaque, &opaqueLast, view.left, view.top, view.right, view.bottom, pools);
  ClipPolysToViewport(&translucent, &translucentLast, view.left, view.top, view.right,
                      view.bottom, pools);

  if (opaque) AddToMeshList(opaque, opaqueLast, (flags & kPolyDepthWrite) != 0);
  for (RenderPoly *poly = translucent, *next = nullptr; poly; poly = next) {
    // The link is read before the polygon is handed over, so the walk does not depend on what
    // AddSortedPoly does with it.
    next = poly->next;
    AddSortedPoly(poly);
  }
}

void SubmitGroundMesh(const Matrix34& objectToCamera, const Vector3* points,
                      RenderVertex* vertices, int pointCount, RenderPoly* polys, int polyCount) {
  if (pointCount < 0) pointCount = 0;
  TransformPoints(objectToCamera, points, points + pointCount, vertices);
  RenderPoly* list = RejectNearPolys(polys, polyCount, kNearPlaneZ);
  constexpr uint32_t kGroundFlags =
      kPolyTextured | kPolyDepthWrite | kPolyPassThrough | kPolyAlphaTested;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    poly->colourTable = nullptr;
    poly->shadeTable = nullptr;
    poly->flags = (poly->flags & (kPolyTextureRepeat | kPolyFogged)) | kGroundFlags;
  }
  // Projected here with the exact rule whatever form the build links for ProjectPoints.
  const ViewProjection& view = gViewProjection;
  // Rejecting whole polygons at the near plane makes no new vertices, so projecting the caller's
  // array is enough here.
  for (int i = 0; i < pointCount; ++i) {
    ProjectVertex(vertices[i], view.centreX, view.centreY, view.scale, view.aspect);
  }
  list = CullBackFacesScreen(list);
  RenderPoly* last = nullptr;
  ClipPolysToViewport(&list, &last, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                      view.bottom - 1.0f, FrameClipPools());
  if (!list) return;
  // The last polygon is known only when the list is not empty, hence the return above. Later
  // ground meshes end up ahead of earlier ones.
  last->next = gMainPolyList;
  gMainPolyList = list;
}
