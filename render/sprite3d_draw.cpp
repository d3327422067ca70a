// The two sprite drawers of the builds with a depth-sorted translucent list. Each stands alone in
// this file so that a build may link forms of its own in their place.

#include "render/backend.h"
#include "render/render_pools.h"
#include "render/sprite3d.h"
#include "render/submit_mesh.h"
#include "render/vertex_pipeline.h"
#include "render/view_projection.h"

void DrawSprite3D(const Vector3& p, Sprite3D* sprite) {
  float depth = 0.0f;
  if (!BuildBillboardQuad(p, sprite, &depth)) return;
  const float w = 1.0f / depth;
  RenderVertex* c = sprite->corners;
  for (int i = 0; i < 4; ++i) c[i].z = w;
  if (!(sprite->poly.flags & kPolyUnshaded)) {
    if (sprite->poly.flags & kPolyUnlit) {
      for (int i = 0; i < 4; ++i) c[i].shade = 0.0f;
    } else {
      LightSprite3D(sprite, p);
    }
  }
  const ViewProjection& view = gViewProjection;
  RenderPoly* list = &sprite->poly;
  RenderPoly* last = nullptr;
  ClipPolysToViewport(&list, &last, view.left, view.top, view.right, view.bottom, FrameClipPools());
  if (list) {
    list->flags &= ~kPolyFogged;
    AddSortedPoly(list);
  }
}

void DrawScreenSprite(const ScreenSpriteRequest& request) {
  if (!BuildScreenSpriteQuad(request, request.depth)) return;
  const ViewProjection& view = gViewProjection;
  RenderPoly* list = &request.sprite->poly;
  RenderPoly* last = nullptr;
  ClipPolysToViewport(&list, &last, view.left, view.top, view.right, view.bottom, FrameClipPools());
  if (list) {
    list->flags |= kPolyPerspective;
    DrawPolyList(list);
  }
}
