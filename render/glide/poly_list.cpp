// The polygon list renderers: the terrain and main lists of RenderPoly records with texture,
// shade, distance fade, alpha test, over-bright and dynamic-light (decal) layers, on one
// texture unit or with the detail texture on the second; and the glow sprites of light points.

#include <cstdint>

#include "app/core/detail_settings.h"
#include "platform/glide/glide.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/poly_lists.h"
#include "render/glide/display3d.h"
#include "render/glide/draw_common.h"
#include "render/glide/effect_textures.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"
#include "render/render_poly.h"
#include "render/texture_handle.h"
#include "render/view_projection.h"

namespace {

constexpr int kMaxCorners = 32;
// DrawList checks a layer index against this size before it reads kLayerColour.
constexpr int kDecalLayerTextures = 12;

// The iterated colour of each layer texture index: 0 keeps the texture's colour, 255 makes the
// layer black.
constexpr float kLayerColour[kDecalLayerTextures] = {0.0f, 0.0f, 255.0f, 255.0f, 255.0f, 255.0f,
                                                     255.0f, 255.0f, 255.0f, 255.0f, 0.0f, 0.0f};

struct FadeConstants {
  float viewRecip, viewScale, modelRecip, modelScale;
};

// Read once per list, so that every polygon in it fades by the same constants.
FadeConstants ReadFadeConstants() {
  FadeConstants f{};
  f.viewRecip = *GetViewDepthRecip();
  f.viewScale = *GetViewDepthScale();
  f.modelRecip = *GetModelDepthRecip();
  f.modelScale = *GetModelDepthTerm();
  return f;
}

float Clamp255(float v) { return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f
                                                              : v; }

// Set at the first polygon without a texture and not cleared here, so the message does not repeat
// for every polygon and frame.
bool gReportedMissingTexture = false;

// The additive pass of an over-bright polygon: the light above full added to what is drawn.
void DrawOverbright(int count, GrVertex* v, const RenderPoly& poly, bool twoTmu) {
  // The base pass may have written this same depth, and GR_CMP_LESS would then reject the second
  // pass.
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, true);
  if (twoTmu) SetTmu0Local();
  for (int i = 0; i < count; ++i) {
    const float shade = poly.vertices[i]->shade;
    // The colour combine inverts this value, so a lower one adds more light: shade -64 gives 192
    // and adds about 63 of 255, shade 0 or more gives 255.5 and adds nothing, and anything below
    // -192 stops at 64.
    const float c = shade >= 0.0f ? 255.5f : shade >= -192.0f ? 256.0f + shade
                                                              : 64.0f;
    v[i].r = v[i].g = v[i].b = c;
  }
  DrawGrPolygon(count, v);
  // Puts back the combine, blend and depth test that DrawList sets once and expects for the next
  // polygon.
  SetTextureShadeCombine();
  SetAlphaBlend();
  grDepthBufferFunction(GR_CMP_LESS);
}

// A glow record uses the RenderPoly fields differently: vertices points to x, y, z float triples,
// vertexData to one visibility byte per point, and the low byte of the texture pointer is a
// palette index.
void DrawLightPoints(const RenderPoly& poly) {
  TexRecord* particle = ParticleTexture();
  if (!particle) return;
  BindTexture(particle);
  grDepthMask(false);
  const int colour = int(reinterpret_cast<uintptr_t>(poly.texture) & 255);
  GrVertex tint{};
  // The colour combine multiplies the texture by one minus the iterated colour, so the tint is
  // inverted: red 200 goes in as 55 and shows as 200/255.
  tint.r = float(255 - PaletteRed(colour));
  tint.g = float(255 - PaletteGreen(colour));
  tint.b = float(255 - PaletteBlue(colour));
  tint.a = 255.0f;
  const auto* points = reinterpret_cast<const float*>(poly.vertices);
  const auto* shown = reinterpret_cast<const uint8_t*>(poly.vertexData);
  const ViewProjection& view = gViewProjection;
  for (int i = 0; points && shown && i < poly.vertexCount; ++i) {
    if (!shown[i]) continue;
    const float x = points[3 * i], y = points[3 * i + 1], z = points[3 * i + 2];
    // Written as a negated range so that a NaN depth is skipped too; it also keeps the division
    // below away from zero.
    if (!(z >= 100.0f && z <= 15000.0f)) continue;
    const float inv = 1.0f / z;
    const float sx = view.centreX - view.scale * x * inv;
    const float sy = view.centreY - view.scale * y * view.aspect * inv;
    // The sprite shrinks with distance: half is 40 pixels at z 1000, and the cap of 64 applies to
    // points nearer than 625.
    float half = 40000.0f * inv;
    if (half < 1.0f) half = 1.0f;
    if (half > 64.0f) half = 64.0f;
    if (sx < view.left + 4 || sx >= view.right - 4 || sy < view.top + 4 || sy >= view.bottom - 4) continue;
    DrawTexturedSquare(sx, sy, half, inv, 0.5f, 255.5f, tint);
  }
  grDepthMask(true);
}

// The states set before the loop are the defaults for the whole list. Each polygon changes some of
// them, draws its base pass, then its layers, then the over-bright pass, and undoes its changes at
// the end, so a new per-polygon state needs its own undo there.
void DrawList(RenderPoly* list, bool twoTmu) {
  if (!list) return;
  const FadeConstants fade = ReadFadeConstants();
  grTexDetailControl(GR_TMU0, 3, 4, 0.12f);
  SetTextureShadeCombine();
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_TEXTURE, false);
  SetAlphaBlend();
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LESS);
  grDitherMode(GR_DITHER_4x4);
  grFogMode(GR_FOG_WITH_TABLE);
  grCullMode(GR_CULL_DISABLE);
  if (twoTmu)
    grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                 GR_COMBINE_FACTOR_NONE, false, false);
  // Taken after the list-wide setup, so restoring it brings back the list's defaults and not the
  // current polygon's settings.
  GrState saved;
  grGlideGetState(&saved);

  GrVertex v[kMaxCorners] = {};
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    const uint32_t flags = poly->flags;
    // Must come before the checks below, since a glow record's texture field is not a real handle
    // and must not be dereferenced.
    if (flags & kPolyGlowSprites) {
      DrawLightPoints(*poly);
      continue;
    }
    const int count = poly->vertexCount;
    TextureHandle* handle = poly->texture;
    TexRecord* tex = handle ? handle->record : nullptr;
    if (count < 3 || count > kMaxCorners || !poly->vertices || !poly->vertexData || !tex) {
      if (!tex && !gReportedMissingTexture) {
        DebugPrintf("DrawPolyList: a polygon without a texture is left out\n");
        gReportedMissingTexture = true;
      }
      continue;
    }
    grDepthMask((flags & kPolyDepthWrite) != 0);
    const int clamp = (flags & kPolyTextureRepeat) ? GR_TEXTURECLAMP_WRAP : GR_TEXTURECLAMP_CLAMP;
    grTexClampMode(GR_TMU0, clamp, clamp);
    if (twoTmu) {
      // Only terrain mixes in the detail texel from TMU 1; other polygons pass on the texel of
      // unit 0 alone.
      if (flags & kPolyTerrain)
        grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_DETAIL_FACTOR,
                     GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, false, false);
      else
        SetTmu0Local();
    }
    BindTexture(tex);
    const bool vertexAlpha = (flags & (kPolyUnshaded | kPolyFogged)) != 0;
    if (vertexAlpha)
      grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA, GR_COMBINE_LOCAL_ITERATED,
                     GR_COMBINE_OTHER_TEXTURE, false);
    const uint32_t tflags = tex->flags;
    if (tflags & kTexDepthBias) grDepthBiasLevel(-512);
    if (tflags & kTexPointSampled)
      grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    bool alphaTest = false;
    // Comes after the depth mask was set from the polygon's flags, so the texture's flag wins.
    // Such textures, and fogged polygons, also go without the alpha test.
    if (tflags & kTexNoDepthWrites) {
      grDepthMask(false);
    } else if ((flags & kPolyAlphaTested) && !(flags & kPolyFogged)) {
      grAlphaTestFunction(GR_CMP_GREATER);
      alphaTest = true;
    }
    float scale = 8.0f;
    if (!(flags & kPolyTerrain)) {
      // Glide's texture coordinates run to 256 along the longer side: a 128 x 64 texture gets
      // scale 2, so 128 becomes 256. A side of 0 counts as 1 to avoid dividing by zero.
      const int side = handle->width > handle->height ? handle->width : handle->height;
      scale = 256.0f / float(side > 0 ? side : 1);
    }
    bool overbright = false;
    const bool fadeOn = (flags & (kPolyFogged | kPolyMeshFogged)) != 0;
    const float recip = (flags & kPolyTerrain) ? fade.viewRecip : fade.modelRecip;
    const float fadeScale = (flags & kPolyTerrain) ? fade.viewScale : fade.modelScale;
    for (int i = 0; i < count; ++i) {
      const RenderVertex* c = poly->vertices[i];
      GrVertex& g = v[i];
      g.x = SnapCoordinate(c->x);
      g.y = SnapCoordinate(c->y);
      float shade = c->shade;
      // For an unshaded polygon shade is the corner's alpha, so the texture keeps its full colour
      // and a negative value does not start the over-bright pass.
      if (flags & kPolyUnshaded) {
        g.r = g.g = g.b = 0.0f;
      } else if (shade >= 0.0f) {
        g.r = g.g = g.b = Clamp255(shade);
      } else {
        // A negative shade means more than full light: the base pass draws the plain texture and
        // DrawOverbright adds the rest.
        g.r = g.g = g.b = 0.0f;
        overbright = true;
      }
      g.a = shade;
      g.oow = c->z;
      // Not multiplied by oow here, so the pairs must already be divided by w.
      g.tmuvtx[0].sow = scale * poly->vertexData[2 * i];
      g.tmuvtx[0].tow = scale * poly->vertexData[2 * i + 1];
      g.tmuvtx[0].oow = c->z;
      // Replaces the alpha taken from shade. It is 255 where oow equals recip and changes linearly
      // from there: with recip 0.002 and fadeScale -100000, oow 0.001 gives 155.
      if (fadeOn) g.a = Clamp255(255.0f - (g.oow - recip) * fadeScale);
    }
    DrawGrPolygon(count, v);

    if ((flags & kPolyDecalLayers) && (flags & kPolyTextured) && poly->colourTable) {
      grDepthBufferFunction(GR_CMP_LEQUAL);
      grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
      if (twoTmu) SetTmu0Local();
      // Starts at a value that makes the first layer bind; after that, equal neighbours share the
      // setup, so indices 0, 0, 3 bind twice.
      int previous = -1;
      bool layerBound = false;
      const uint32_t layers = poly->layerCount < uint32_t(kMaxDecalLayers) ? poly->layerCount : kMaxDecalLayers;
      for (uint32_t k = 0; k < layers; ++k) {
        const int index = poly->colourTable[k];
        if (index != previous) {
          previous = index;
          // Index 0 adds its light to the picture; the others blend by alpha, and those with layer
          // colour 255 darken it.
          if (index == 0)
            grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
          else
            SetAlphaBlend();
          TexRecord* layer = index < kDecalLayerTextures ? DlightTexture(index) : nullptr;
          layerBound = layer != nullptr;
          if (layer) BindTexture(layer);
          const float colour = index < kDecalLayerTextures ? kLayerColour[index] : 0.0f;
          for (int i = 0; i < count; ++i) v[i].r = v[i].g = v[i].b = colour;
        }
        if (!layerBound) continue;  // a missing layer texture leaves the layer out
        // The first block of pairs belongs to the base texture and layer k has block k + 1: with 4
        // corners, layer 1 starts at float 16. These pairs are used without scale.
        const float* pairs = poly->vertexData + 2 * (std::size_t(k + 1) * count);
        for (int i = 0; i < count; ++i) {
          v[i].tmuvtx[0].sow = pairs[2 * i];
          v[i].tmuvtx[0].tow = pairs[2 * i + 1];
        }
        DrawGrPolygon(count, v);
      }
      SetAlphaBlend();
      grDepthBufferFunction(GR_CMP_LESS);
      if (twoTmu) grGlideSetState(&saved);
    }
    if (overbright) {
      if (flags & kPolyDecalLayers) {
        // The layers took the corners' texture coordinates and the texture unit: the pass adds
        // light through the polygon's own texture.
        BindTexture(tex);
        for (int i = 0; i < count; ++i) {
          v[i].tmuvtx[0].sow = scale * poly->vertexData[2 * i];
          v[i].tmuvtx[0].tow = scale * poly->vertexData[2 * i + 1];
        }
      }
      DrawOverbright(count, v, *poly, twoTmu);
    }

    if (alphaTest) grAlphaTestFunction(GR_CMP_ALWAYS);
    if (vertexAlpha) {
      grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
                     GR_COMBINE_OTHER_TEXTURE, false);
      grDepthMask(true);
    }
    if (tflags & kTexDepthBias) grDepthBiasLevel(0);
    if (tflags & kTexPointSampled) grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
    if (tflags & kTexNoDepthWrites) grDepthMask(false);
  }
}

}  // namespace

void DrawPolyListOneTmu(RenderPoly* list) { DrawList(list, false); }
void DrawPolyListTwoTmu(RenderPoly* list) { DrawList(list, true); }

void DrawPolyList(RenderPoly* list) {
  if (gTwoTmus && gDetailActive) DrawPolyListTwoTmu(list);
  else DrawPolyListOneTmu(list);
}

// Terrain needs no renderer of its own, because DrawList tells it apart by each polygon's
// kPolyTerrain flag.
void DrawTerrainPolyList(RenderPoly* list) { DrawPolyList(list); }
