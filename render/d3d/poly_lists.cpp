// The polygon lists as triangle fans: the plain terrain list, the main list (fade, tints,
// shade as alpha, wrap or clamp, the over-bright pass and decal layers), the depth-sorted
// translucent list and the particle-group list drawn before it.

#include "render/d3d/poly_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/detail_settings.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/tex_record.h"
#include "render/effect_batches.h"
#include "render/render_poly.h"
#include "render/sorted_poly_insert.h"
#include "render/texture_handle.h"

using namespace d3d;

// Linked lists of projected polygons are drawn as triangle fans, with each corner written to the
// shared scratch buffer first. DrawTerrainPolyList handles plain shaded terrain, while
// DrawPolyList adds fading, tints, a second pass for over-bright corners and decal layers.
// Translucent polygons gather in the sorted list through AddSortedPoly, and FlushSortedPolys sends
// them, after the unsorted ones, through DrawPolyList with depth writes off. A flush does not
// empty the lists; ResetSortedPolys does that.
RenderPoly* gUnsortedPolyList = nullptr;
int gD3dPolysDrawn = 0;

namespace {

RenderPoly* gSortedPolyList = nullptr;
// A one-shot request: DrawPolyList reads it for one list and clears it.
bool gNoDepthWritesOnce = false;
TexRecord* gDecalTextures[kDecalTextureCount] = {};

constexpr uint32_t kFlagFadeOverView = 0x40000000u;
// Two separate bits; either one suppresses the over-bright pass.
constexpr uint32_t kFlagNoOverBright = 0x900u;

// Grey level and blend of each decal texture index.
constexpr int kDecalGrey[kDecalTextureCount] = {255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255};

uint32_t Grey(int alpha, int grey) {
  // Both inputs must lie in 0..255, or their bits spill into the neighbouring channels.
  return uint32_t(alpha) << 24 | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
}

// The fade alpha of a corner: opaque up to the distance − 512, clear from the distance + 512.
int FadeAlpha(float w, const float* recip, const float* term) {
  // The fade is linear in the reciprocal depth w. With *recip 0.002 and *term -255000, a w of
  // 0.0016 gives f = 102 and alpha 153. The clamp holds nearer corners at 255 and farther ones at
  // 0.
  const int f = int(std::lround((w - *recip) * *term));
  return std::clamp(255 - f, 0, 255);
}

// Position and depth of a corner; the texture coordinates of UV set `set`.
void SetCorner(TLVertex& out, const RenderPoly& poly, int i, int set, float uScale, float vScale) {
  const RenderVertex& v = *poly.vertices[i];
  out.x = v.x;
  out.y = v.y;
  out.rhw = v.z;
  // v.z is a reciprocal depth: 0.05 gives 0.5, and from 0.1 upwards the result stays at 0, the
  // near end.
  out.z = 1.0f - std::min(10.0f * v.z, 1.0f);
  const float z = v.z != 0.0f ? 1.0f / v.z : 0.0f;
  if (poly.vertexData && (poly.flags & kPolyTextured)) {
    // The sets lie one after another, with vertexCount pairs in each. For four corners, set 1 and
    // corner 2 start at float 12. The stored pairs are already divided by depth, so they are
    // multiplied by z to undo that.
    const float* uv = poly.vertexData + 2 * (std::size_t(set) * std::size_t(poly.vertexCount) + std::size_t(i));
    out.tu = uv[0] * z * uScale;
    out.tv = uv[1] * z * vScale;
  } else {
    out.tu = out.tv = 0.0f;
  }
}

// A particle group's light points carry view-space points and a palette index in place of
// corners and a texture: this back-end leaves them out.
bool Drawable(const RenderPoly* p) {
  // The upper bound protects both the scratch buffer and the shade array in DrawPolyList, which
  // have the same size.
  return !(p->flags & kPolyGlowSprites) && p->vertexCount >= 3 && p->vertexCount <= kVertexScratchSize && p->vertices;
}

void ListState(Device* dev, bool depthWrites) {
  SetSourceAlphaBlend(dev);
  SetTextureStage(dev, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, depthWrites ? 1 : 0);
  // Less-or-equal lets the over-bright and decal passes draw again at the depth the polygon has
  // just written; a strict less would reject them.
  dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
}

TexRecord* RecordOf(const RenderPoly& p) { return p.texture ? p.texture->record : nullptr; }

}  // namespace

uint32_t TintMask(int index) {
  static constexpr uint32_t kMasks[9] = {0xFFFFFFFFu, 0xFF0B9325u, 0xFF7D1284u, 0xFFFF8401u, 0xFF33FFFFu,
                                         0xFFDDFF33u, 0xFFFFFFFFu, 0xFF3333FFu, 0xFFFF3333u};
  // Callers pass a four-bit index, so 9 to 15 fall outside the table and give white. The masks
  // have a full top byte and so leave alpha alone.
  return index >= 0 && index < 9 ? kMasks[index] : 0xFFFFFFFFu;
}

RenderPoly* SortedPolyList() { return gSortedPolyList; }

TexRecord* DecalTexture(int index) { return index >= 0 && index < kDecalTextureCount ? gDecalTextures[index] : nullptr; }

void LoadEffectTextures() {
  // Every slot is cleared first, because the loop below stops at the first texture that fails to
  // load and leaves the later slots null.
  for (TexRecord*& t : gDecalTextures) t = nullptr;
  for (int n = 0; n < kDecalTextureCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "bitmaps\\dlight%02d.3df", n);
    gDecalTextures[n] = LoadTexture(name);
    if (!gDecalTextures[n]) break;
  }
}

void DrawTerrainPolyList(RenderPoly* list) {
  Device* dev = D3dDevice();
  if (!dev || !list) return;
  ListState(dev, true);
  for (RenderPoly* p = list; p; p = p->next) {
    if (!Drawable(p)) continue;
    TexRecord* r = RecordOf(*p);
    dev->SetTexture(0, r ? r->texture : nullptr);
    // One scale serves both directions here, unlike the main list, which works out its own
    // vertical scale for textures that are not square.
    const float scale = r && r->texture ? r->uScale : 1.0f;
    for (int i = 0; i < p->vertexCount; ++i) {
      SetCorner(gVertexScratch[i], *p, i, 0, scale, scale);
      // Shades outside 0..255 are clamped, as on the main list.
      const int g = std::clamp(255 - int(std::lround(p->vertices[i]->shade)), 0, 255);
      gVertexScratch[i].diffuse = Grey(255, g);
    }
    DrawScratch(D3DPT_TRIANGLEFAN, p->vertexCount);
  }
}

void DrawPolyList(RenderPoly* list) {
  Device* dev = D3dDevice();
  if (!dev || !list) return;
  float* modelRecip = GetModelDepthRecip();
  float* modelTerm = GetModelDepthTerm();
  float* viewRecip = GetViewDepthRecip();
  float* viewScale = GetViewDepthScale();
  ListState(dev, !gNoDepthWritesOnce);
  gNoDepthWritesOnce = false;
  for (RenderPoly* p = list; p; p = p->next) {
    if (!Drawable(p)) continue;
    ++gD3dPolysDrawn;
    const uint32_t flags = p->flags;
    dev->SetTextureStageState(0, D3DTSS_ADDRESS, (flags & kPolyTextureRepeat) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    TexRecord* r = RecordOf(*p);
    float uScale = 1.0f, vScale = 1.0f;
    if (r && r->texture) {
      dev->SetTexture(0, r->texture);
      uScale = r->uScale;
      // The table entry is a 16.16 fixed-point reciprocal, so 1024 means 1/64. If it is 0, the
      // reciprocal is worked out directly.
      vScale = r->width == r->height ? uScale : float(ReciprocalTableEntry(r->height)) / 65536.0f;
      if (vScale == 0.0f && r->height > 0) vScale = 1.0f / float(r->height);
    } else {
      dev->SetTexture(0, nullptr);
    }
    const int tint = int((flags >> kPolyTeamColourShift) & 15);
    // A team-coloured polygon with a tint ignores its shades. The flag decides nothing more: the
    // mask of the tint index is applied below whether or not it is set.
    const bool fullBright = (flags & kPolyTeamColour) && tint != 0;
    const bool fadeView = (flags & kFlagFadeOverView) != 0;
    bool overBright = false;
    int shade[kVertexScratchSize];
    for (int i = 0; i < p->vertexCount; ++i) {
      TLVertex& v = gVertexScratch[i];
      SetCorner(v, *p, i, 0, uScale, vScale);
      const int s = fullBright ? 0 : int(std::lround(p->vertices[i]->shade));
      // The signed shade is kept for the over-bright pass, as the clamped vertex colour no longer
      // shows how far below zero it was.
      shade[i] = s;
      uint32_t colour;
      if (flags & kPolyUnshaded) {
        // Here the shade goes into alpha over plain white: 128 gives 0x80FFFFFF.
        colour = 0x00FFFFFFu | uint32_t(s & 0xFF) << 24;
      } else {
        int a = 255;
        if (flags & kPolyPerspective)
          a = fadeView ? FadeAlpha(v.rhw, viewRecip, viewScale) : FadeAlpha(v.rhw, modelRecip, modelTerm);
        // Larger shades are darker: 55 gives grey 200. A negative shade stops at full white and
        // asks for the second pass.
        colour = Grey(a, std::clamp(255 - s, 0, 255));
        if (s < 0) overBright = true;
      }
      v.diffuse = colour & TintMask(tint);
    }
    DrawScratch(D3DPT_TRIANGLEFAN, p->vertexCount);
    if (overBright && !(flags & kFlagNoOverBright)) {
      // The second pass adds untextured light on top. A shade of -40 adds grey 40, -200 is held at
      // 128, and corners at 0 or above add nothing. The alpha is kept, so the extra light fades
      // with the polygon. Both states are put back for the next polygon.
      dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      for (int i = 0; i < p->vertexCount; ++i) {
        const int g = shade[i] < 0 ? std::min(-shade[i], 128) : 0;
        gVertexScratch[i].diffuse = (gVertexScratch[i].diffuse & 0xFF000000u) | Grey(0, g);
      }
      DrawScratch(D3DPT_TRIANGLEFAN, p->vertexCount);
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
    // This comes last because it overwrites the scratch vertices and the bound texture.
    if (flags & kPolyDecalLayers) DrawDynamicLightPass(p);
  }
}

void DrawDynamicLightPass(const RenderPoly* poly) {
  Device* dev = D3dDevice();
  // The corners are computed afresh for each layer, so nothing is taken from the scratch buffer's
  // earlier contents.
  if (!dev || !poly || !Drawable(poly) || !poly->colourTable) return;
  const float* modelRecip = GetModelDepthRecip();
  const float* modelTerm = GetModelDepthTerm();
  const uint32_t layers = std::min<uint32_t>(poly->layerCount, kMaxDecalLayers);
  int previous = -1, grey = 0;
  for (uint32_t k = 0; k < layers; ++k) {
    const int d = poly->colourTable[k];
    // Blend mode, texture and grey change only when the decal index does. Index 0 adds its light
    // to the picture, while the others blend over it by alpha.
    if (d != previous) {
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, d == 0 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
      TexRecord* t = DecalTexture(d);
      dev->SetTexture(0, t ? t->texture : nullptr);
      grey = d >= 0 && d < kDecalTextureCount ? kDecalGrey[d] : 0;
      previous = d;
    }
    for (int i = 0; i < poly->vertexCount; ++i) {
      TLVertex& v = gVertexScratch[i];
      // Set 0 belongs to the base texture, so layer k reads set k + 1, and vertexData must hold
      // one set more than the layers drawn. The coordinates are scaled for 256 units across the
      // texture.
      SetCorner(v, *poly, i, int(k) + 1, 1.0f / 256.0f, 1.0f / 256.0f);
      v.diffuse = Grey(FadeAlpha(v.rhw, modelRecip, modelTerm), grey);
    }
    DrawScratch(D3DPT_TRIANGLEFAN, poly->vertexCount);
  }
  dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void ResetSortedPolys() {
  gUnsortedPolyList = nullptr;
  gSortedPolyList = nullptr;
}

void AddSortedPoly(RenderPoly* poly) { InsertSortedPoly(&gSortedPolyList, poly); }

void FlushSortedPolys() {
  // The particle groups first, then the sorted list, both without depth writes.
  if (gUnsortedPolyList) {
    // Set again for each list, because DrawPolyList clears the flag as it starts. The reset at the
    // end covers a call that returned early for want of a device.
    gNoDepthWritesOnce = true;
    DrawPolyList(gUnsortedPolyList);
  }
  if (gSortedPolyList) {
    gNoDepthWritesOnce = true;
    DrawPolyList(gSortedPolyList);
  }
  gNoDepthWritesOnce = false;
}

void DrawTriangleFan(int count, TLVertex* vertices) {
  Device* dev = D3dDevice();
  if (!dev || !vertices || count < 3) return;
  // The vertices come straight from the caller, so the scratch buffer's size limit does not apply
  // here.
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, vertices, uint32_t(count),
                     D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS);
}
