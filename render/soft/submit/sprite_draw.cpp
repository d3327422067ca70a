// The software builds' sprite drawers: a billboard hangs on the terrain blocks under it like an
// object's mesh; a screen sprite is drawn at once into the locked frame, without depths.

#include "render/soft/block_buckets.h"
#include "render/soft/palette_tables.h"
#include "render/soft/soft_frame.h"
#include "render/soft/soft_pipeline.h"
#include "render/render_pools.h"
#include "render/sprite3d.h"
#include "render/view_projection.h"

void DrawSprite3D(const Vector3& position, Sprite3D* sprite) {
  float depth = 0.0f;
  if (!BuildBillboardQuad(position, sprite, &depth)) return;
  const float w = 1.0f / depth;
  for (RenderVertex& c : sprite->corners) {
    c.z = depth;
    c.shade = w;
  }
  RenderPoly& poly = sprite->poly;
  // A glowing sequence's mask lies over the frame texel for texel; its coordinates are not
  // divided by the depth.
  if ((poly.flags & kSoftDepthOffset) && poly.secondTexture) {
    for (int i = 0; i < 8; ++i) sprite->glowUvs[i] = sprite->uvs[i] * depth;
    poly.secondCoords = sprite->glowUvs;
  }
  if (depth > float(gFogStartDepth) && !(poly.flags & kSoftTranslucent)) {
    poly.flags |= kSoftFog;
  } else {
    poly.flags &= ~kSoftFog;
  }
  const ViewProjection& view = gViewProjection;
  RenderPoly* list = &poly;
  RenderPoly* last = nullptr;
  soft::ClipPolysToViewport(&list, &last, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                            view.bottom - 1.0f, FrameClipPools());
  if (!list) return;
  // The blocks under the quad's world square.
  const float half = (sprite->scale > sprite->ratio ? sprite->scale : sprite->ratio) / 2.0f;
  AttachPolysToBlocks(position, half, list, last);
}

// The quad is drawn without perspective, so its texture coordinates are plain texel
// coordinates (not multiplied by the request's depth).
void DrawScreenSprite(const ScreenSpriteRequest& request) {
  if (!BuildScreenSpriteQuad(request, 1.0f)) return;
  const ViewProjection& view = gViewProjection;
  RenderPoly* list = &request.sprite->poly;
  RenderPoly* last = nullptr;
  soft::ClipPolysToViewport(&list, &last, view.left, view.top, view.right, view.bottom, FrameClipPools());
  if (list) DrawSoftList(list, false);
}
