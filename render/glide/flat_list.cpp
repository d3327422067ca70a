// The flat translucent list: polygons coloured per corner from the renderer palette.

#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/draw_common.h"
#include "render/glide/renderer_palette.h"
#include "render/render_poly.h"

void DrawFlatPolyList(RenderPoly* list) {
  if (!list) return;
  constexpr int kMaxCorners = 32;
  grFogMode(GR_FOG_DISABLE);
  SetOpaqueBlend();
  // Alpha comes from this constant and not from the corners, so v[i].a can stay 0. It only shows
  // under SetAlphaBlend; the opaque blend ignores it.
  grConstantColorValue(0x7f000000u);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  SetIteratedColourCombine();
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grCullMode(GR_CULL_DISABLE);
  grDepthMask(true);
  GrVertex v[kMaxCorners] = {};
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    const int count = poly->vertexCount;
    if (count < 3 || count > kMaxCorners || !poly->vertices || !poly->vertexData) continue;
    const bool translucent = (poly->flags & kPolyTranslucent) != 0;
    if (translucent) {
      SetAlphaBlend();
      // Translucent polygons are tested against the depth buffer but do not write to it, so they
      // cannot hide what is drawn behind them later.
      grDepthMask(false);
    } else {
      grDepthMask(true);
    }
    for (int i = 0; i < count; ++i) {
      const RenderVertex* c = poly->vertices[i];
      // In this list vertexData holds one palette index per corner, stored as a float, and not
      // texture coordinate pairs.
      const int index = int(poly->vertexData[i]);
      v[i].x = SnapCoordinate(c->x);
      v[i].y = SnapCoordinate(c->y);
      v[i].r = float(PaletteRed(index));
      v[i].g = float(PaletteGreen(index));
      v[i].b = float(PaletteBlue(index));
      // The corner's z goes in as oow unchanged, so it must already be a reciprocal depth.
      v[i].oow = c->z;
    }
    DrawGrPolygon(count, v);
    if (translucent) {
      SetOpaqueBlend();
      grDepthMask(true);
    }
  }
}
