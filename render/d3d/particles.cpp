// The screen triangles of the frame (flat triangles, lines from the first to the third vertex,
// textured triangles) and the level-end fade drawn through them.

#include <cmath>

#include "app/core/app_globals.h"
#include "app/display/display_modes.h"
#include "platform/d3d/texture.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/screen_vertex.h"
#include "render/d3d/tex_record.h"
#include "render/effect_shape.h"
#include "render/pooled_list.h"
#include "render/screen_triangle.h"

using namespace d3d;

namespace {

// Queued screen triangles are converted to device vertices in the scratch buffer and drawn, one
// routine each for flat triangles, lines and textured sprites. Each routine sets its state, then
// walks its list with DrawAndEmpty, which removes the nodes as it draws. The level-end fade uses
// the same queue: two black triangles covering the screen are queued again for each pass with a
// rising alpha. Colours stay as floats until PackColour limits them to bytes.
uint32_t Channel(float v) {
  // Written as a negated test so that a NaN also gives 0, not an undefined conversion.
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255u : uint32_t(v);
}

// Every node drawn in list order, unlinked and given back to its pool.
template <typename Draw>
void DrawAndEmpty(PooledList* list, Draw draw) {
  if (!list) return;
  for (ListNode* node = list->Begin(); node != list->End();) {
    if (auto* t = static_cast<ScreenTriangle*>(node->value)) draw(t);
    // Remove yields the following node, so the loop has no step of its own. Nodes with a null
    // value are removed as well.
    node = list->Remove(node);
  }
}

void ToScratch(ScreenTriangle* t, TexRecord* texture) {
  for (int i = 0; i < 3; ++i) gVertexScratch[i] = ToTLVertex(t->v[i], texture);
}

// The diffuse colour and alpha alone.
void FlatState(Device* dev, bool withAlphaArg1) {
  dev->SetTexture(0, nullptr);
  // SELECTARG2 takes the second argument alone, so ALPHAARG1 has no effect on these draws and only
  // changes the state left behind.
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  if (withAlphaArg1) dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
}

// The two triangles over the screen, from CreateFadeQuads to FreeFadeQuads.
ScreenTriangle* gFade[2] = {nullptr, nullptr};

}  // namespace

uint32_t PackColour(float red, float green, float blue, float alpha) {
  // Alpha comes last in the parameters but lands in the top byte: (255, 128, 0, 64) gives
  // 0x40FF8000.
  return Channel(alpha) << 24 | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}

TLVertex ToTLVertex(const ScreenVertex& v, TexRecord* texture) {
  // Without a texture the coordinates keep the vertex record's defaults.
  TLVertex out{};
  out.tu = out.tv = 1.0f;
  out.x = v.x;
  out.y = v.y;
  out.rhw = v.oow;
  // An oow of 0 lands at the far end, 1.0; 0.05 gives 0.5 and 0.1 gives 0.
  out.z = 1.0f - 10.0f * v.oow;
  out.diffuse = PackColour(v.r, v.g, v.b, v.a);
  if (texture && v.oow0 != 0.0f) {
    float s = 0.0f, t = 0.0f;
    EffectTextureExtents(texture, &s, &t);
    // Dividing by oow0 takes the perspective back out, and the extent scales the result to texture
    // units. With an extent of 255, a coordinate of 127.75 becomes 0.5. The test above keeps a
    // zero oow0 from being a divisor.
    out.tu = v.sow0 / v.oow0 / (s + 0.5f);
    out.tv = v.tow0 / v.oow0 / (t + 0.5f);
  }
  return out;
}

void DrawParticleTris(PooledList* list) {
  Device* dev = D3dDevice();
  if (!list || list->Begin() == list->End()) return;
  // Without a device the list is still emptied, as DrawScratch returns without drawing; the
  // triangles do not pile up.
  if (dev) FlatState(dev, true);
  DrawAndEmpty(list, [](ScreenTriangle* t) {
    ToScratch(t, nullptr);
    DrawScratch(D3DPT_TRIANGLEFAN, 3);
  });
}

void DrawParticleLines(PooledList* list) {
  Device* dev = D3dDevice();
  if (!list || list->Begin() == list->End()) return;
  if (dev) FlatState(dev, false);
  // All three corners are converted, but the indices pick the first and third, so the middle one
  // is not drawn.
  static const uint16_t kEnds[2] = {0, 2};
  DrawAndEmpty(list, [](ScreenTriangle* t) {
    ToScratch(t, nullptr);
    DrawScratch(D3DPT_LINESTRIP, 3, kEnds, 2);
  });
}

void DrawParticleSprites(PooledList* list) {
  Device* dev = D3dDevice();
  if (!list || list->Begin() == list->End()) return;
  if (dev) {
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    SetTextureStage(dev, D3DTOP_MODULATE);
  }
  bool first = true;
  TexRecord* previous = nullptr;
  DrawAndEmpty(list, [&](ScreenTriangle* t) {
    // The texture is set only when it changes. The first flag is needed because an untextured
    // first triangle equals the initial null and would otherwise keep whatever texture the device
    // had.
    if (dev && (first || t->texture != previous)) dev->SetTexture(0, t->texture ? t->texture->texture : nullptr);
    first = false;
    previous = t->texture;
    ToScratch(t, t->texture);
    DrawScratch(D3DPT_TRIANGLEFAN, 3);
  });
}

void CreateFadeQuads() {
  if (Device* dev = D3dDevice()) {
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    // Black is blended over the picture by its alpha.
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  // Frees any pair left from an earlier call, so repeated calls do not leak triangles.
  FreeFadeQuads();
  ScreenTriangle* a = AllocScreenTriangle();
  ScreenTriangle* b = a ? AllocScreenTriangle() : nullptr;
  // It is both triangles or neither: if the second allocation fails, the first is given back and
  // QueueFadeQuads does nothing.
  if (!b) {
    if (a) FreeScreenTriangle(a);
    return;
  }
  const ResolutionMode& mode = CurrentResolution();
  const float l = 0.0f, t = 0.0f, r = float(mode.width), bottom = float(mode.height);
  // On a 640 by 480 screen these are (0,0), (0,480), (640,0) and (0,480), (640,480), (640,0),
  // which share one diagonal.
  const float corners[2][3][2] = {{{l, t}, {l, bottom}, {r, t}}, {{l, bottom}, {r, bottom}, {r, t}}};
  ScreenTriangle* tris[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    tris[k]->flags = 1;
    tris[k]->texture = nullptr;
    for (int i = 0; i < 3; ++i) {
      ScreenVertex& v = tris[k]->v[i];
      v = ScreenVertex();
      v.x = corners[k][i][0];
      v.y = corners[k][i][1];
      v.z = 0.0f;
      // ToTLVertex turns this into depth 1.0, the far end, so the quads count on the depth test
      // switched off above.
      v.oow = 0.0f;
    }
  }
  gFade[0] = a;
  gFade[1] = b;
}

void SetFadeColor(int red, int green, int blue, double alpha) {
  for (ScreenTriangle* t : gFade) {
    if (!t) continue;
    for (ScreenVertex& v : t->v) {
      v.r = float(red);
      v.g = float(green);
      v.b = float(blue);
      // Alpha is cut to a whole number, 2.9 to 2; PackColour later limits it to 0..255.
      v.a = float(int(alpha));
    }
  }
}

void QueueFadeQuads() {
  if (!gFade[0] || !gFade[1]) return;
  QueueScreenTriangle(gFade[0]);
  QueueScreenTriangle(gFade[1]);
}

void FreeFadeQuads() {
  for (ScreenTriangle*& t : gFade) {
    if (t) FreeScreenTriangle(t);
    t = nullptr;
  }
}

void LevelEndFade() {
  if (gNetworkGame || !gAppActive || !D3dDevice()) return;
  CreateFadeQuads();
  // The frame is not cleared between passes, so the black is blended over what the buffer already
  // holds: pass 10 keeps 245/255 of it, and pass 0 changes nothing. The same two triangles serve
  // every pass and are freed after the loop.
  for (int i = 0; i < kLevelEndFadeFrames; ++i) {
    Begin3DScene();
    SetFadeColor(0, 0, 0, i);
    QueueFadeQuads();
    FlushScreenTriangles();
    End3DScene();
    SwapBuffers();
  }
  FreeFadeQuads();
}
