#pragma once
// A scene that uses what the Direct3D back-end asks of the device: a perspective textured,
// Gouraud-modulated floor, z-tested fans passing through each other, a blended translucent
// pane, an alpha-tested cut-out, lines and 2D boxes.

#include <cmath>
#include <vector>

#include "platform/d3d/device.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"

namespace d3d_demo {

// Checker texels (4444 when `alpha`, else 565) of 64 x 64: blocks of 8, with a soft ring of
// alpha in the 4444 form.
inline std::vector<uint32_t> CheckerTexels(bool alpha) {
  std::vector<uint32_t> t(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool dark = ((x >> 3) ^ (y >> 3)) & 1;
      if (alpha) {
        const float d = std::hypot(x - 31.5f, y - 31.5f);
        const int a = d < 18 ? 15 : (d < 30 ? 8 : 0);
        t[size_t(y) * 64 + x] = uint32_t(a << 12 | (dark ? 0x3A9 : 0xFC4));
      } else {
        t[size_t(y) * 64 + x] = dark ? 0x2945u : 0xE71Cu ^ uint32_t((x * 3) & 0x1F);
      }
    }
  return t;
}

inline d3d::TLVertex Vx(float x, float y, float z, float rhw, uint32_t c, float u, float v) {
  return d3d::TLVertex{x, y, z, rhw, c, u, v};
}

// Draws into the device's current viewport of 320 x 240; `checker` is a 565 texture and
// `cutout` a 4444 one (either may be null: then the stage's TEXTURE argument is white).
inline void DrawDemoScene(d3d::Device* dev, d3d::Viewport* vp, d3d::Texture* checker, d3d::Texture* cutout) {
  using namespace d3d;
  d3d::ClearRect all{0, 0, 320, 240};
  vp->Clear2(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF71A4C8u, 1.f, 0);
  dev->BeginScene();
  dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);

  // Floor: a quad running away from the viewer, far side four times farther.
  dev->SetTexture(0, checker);
  TLVertex floor[4] = {Vx(-40, 239.5f, 0.2f, 1.f, 0xFFFFE0C0u, 0, 4), Vx(360, 239.5f, 0.2f, 1.f, 0xFFC0E0FFu, 4, 4),
                       Vx(230, 120, 0.8f, 0.25f, 0xFF606060u, 4, 0), Vx(90, 120, 0.8f, 0.25f, 0xFF808080u, 0, 0)};
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, floor, 4, D3DDP_DONOTCLIP);

  // Two fans cutting through each other: the z test decides per pixel.
  dev->SetTexture(0, nullptr);
  TLVertex red[4] = {Vx(40, 40, 0.1f, 1, 0xFFE03020u, 0, 0), Vx(200, 60, 0.1f, 1, 0xFFF08030u, 0, 0),
                     Vx(200, 150, 0.9f, 1, 0xFF802010u, 0, 0), Vx(40, 170, 0.9f, 1, 0xFFA02818u, 0, 0)};
  TLVertex green[4] = {Vx(60, 90, 0.5f, 1, 0xFF30C040u, 0, 0), Vx(250, 70, 0.5f, 1, 0xFF60F070u, 0, 0),
                       Vx(260, 140, 0.5f, 1, 0xFF208030u, 0, 0), Vx(70, 130, 0.5f, 1, 0xFF309040u, 0, 0)};
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, red, 4, D3DDP_DONOTCLIP);
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, green, 4, D3DDP_DONOTCLIP);

  // A translucent pane in front, blended over what lies behind.
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  TLVertex pane[4] = {Vx(150, 30, 0.05f, 1, 0x603050FFu, 0, 0), Vx(300, 30, 0.05f, 1, 0xA03050FFu, 0, 0),
                      Vx(300, 110, 0.05f, 1, 0x20FFFFFFu, 0, 0), Vx(150, 110, 0.05f, 1, 0x803050FFu, 0, 0)};
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, pane, 4, D3DDP_DONOTCLIP);

  // An alpha-tested, blended cut-out sprite from the 4444 texture, indexed triangles.
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0);
  dev->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
  dev->SetTexture(0, cutout);
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  TLVertex sprite[4] = {Vx(20, 150, 0.15f, 1, 0xFFFFFFFFu, 0, 0), Vx(100, 150, 0.15f, 1, 0xFFFFFF80u, 1, 0),
                        Vx(100, 230, 0.15f, 1, 0xFF80FFFFu, 1, 1), Vx(20, 230, 0.15f, 1, 0xFFFFFFFFu, 0, 1)};
  const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
  dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, sprite, 4, quad, 6, D3DDP_DONOTCLIP);
  dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, 0);

  // 2D: boxes and lines in flat colours at depth 0, as the back-end's 2D mode draws them
  // (each over the last: less-or-equal).
  dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  TLVertex box[4] = {Vx(250, 180, 0, 0.5f, 0xFFFFD000u, 0, 0), Vx(310, 180, 0, 0.5f, 0xFFFFD000u, 0, 0),
                     Vx(310, 230, 0, 0.5f, 0xFFFFD000u, 0, 0), Vx(250, 230, 0, 0.5f, 0xFFFFD000u, 0, 0)};
  dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, box, 4, quad, 6, D3DDP_DONOTCLIP);
  TLVertex frame[5] = {Vx(245, 175, 0, 1, 0xFF000000u, 0, 0), Vx(315, 175, 0, 1, 0xFF000000u, 0, 0),
                       Vx(315, 235, 0, 1, 0xFF000000u, 0, 0), Vx(245, 235, 0, 1, 0xFF000000u, 0, 0),
                       Vx(245, 175, 0, 1, 0xFF000000u, 0, 0)};
  dev->DrawPrimitive(D3DPT_LINESTRIP, kTLVertexFormat, frame, 5, D3DDP_DONOTCLIP);
  for (int i = 0; i < 12; ++i) {
    const float a = float(i) * 3.14159265f / 6.f;
    TLVertex ray[2] = {Vx(280, 205, 0, 1, 0xFFFFFFFFu, 0, 0),
                       Vx(280 + 22 * std::cos(a), 205 + 22 * std::sin(a), 0, 1, 0xFF2040FFu, 0, 0)};
    dev->DrawPrimitive(D3DPT_LINELIST, kTLVertexFormat, ray, 2, D3DDP_DONOTCLIP);
  }
  dev->EndScene();
}

}  // namespace d3d_demo
