#pragma once
// A small scene drawn through the device with what the game uses: a perspective ground of
// bilinear, mip-mapped tiles with a detail texture on the second unit, table fog, chroma-keyed
// posts, Gouraud triangles blended over it, an additive glow sprite with its own 1/w, lines and
// anti-aliased lines, and pixels written through a frame-buffer lock. The window must be open.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/glide/glide.h"

namespace glide_demo {

inline GrVertex ScreenPoint(float x, float y, float r, float g, float b, float a, float oow, float s, float t) {
  GrVertex v{};
  v.x = float(std::floor(x * 16.0f + 0.5f) / 16.0f);  // snapped to 1/16 like the game's vertices
  v.y = float(std::floor(y * 16.0f + 0.5f) / 16.0f);
  v.r = r, v.g = g, v.b = b, v.a = a;
  v.oow = oow;
  v.tmuvtx[0] = {s * oow, t * oow, oow};
  v.tmuvtx[1] = v.tmuvtx[0];
  return v;
}

// A point of the world (x right, y up, z forward) through a camera at height 40.
inline GrVertex Project(int width, int height, float x, float y, float z, float s, float t, float shade = 0) {
  float f = float(width) * 0.8f;
  float oow = 1.0f / z;
  return ScreenPoint(width * 0.5f + f * x * oow, height * 0.42f - f * (y - 40.0f) * oow, shade, shade, shade, 255, oow,
                     s, t);
}

inline void DrawDemoScene(int width, int height) {
  // Textures: a 64 x 64 mip-mapped 565 checker (all levels), a 32 x 32 intensity detail
  // pattern on TMU 1, a 32 x 32 palette post with magenta holes, a 16 x 16 AI88 glow.
  std::vector<uint16_t> checker;
  for (int size = 64; size >= 1; size /= 2)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        bool dark = ((x * 8 / size) + (y * 8 / size)) & 1;
        int g = dark ? 28 : 52, r = dark ? 10 : 20 + (x * 8 / size), b = dark ? 6 : 12;
        checker.push_back(uint16_t((r << 11) | (g << 5) | b));
      }
  GrTexInfo ground{GR_LOD_1, GR_LOD_64, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, checker.data()};
  uint32_t groundAddress = 0;
  std::vector<uint8_t> detail(32 * 32);
  for (int i = 0; i < 32 * 32; ++i) detail[i] = uint8_t(((i * 7919) >> 3) % 96 + 80);
  GrTexInfo detailInfo{GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, detail.data()};
  std::vector<uint8_t> post(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) post[y * 32 + x] = ((x / 4 + y / 4) % 3 == 0) ? 254 : uint8_t(1 + (y & 7));
  GrTexInfo postInfo{GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_P_8, post.data()};
  uint32_t postAddress = grTexCalcMemRequired(GR_LOD_1, GR_LOD_64, GR_ASPECT_1x1, GR_TEXFMT_RGB_565);
  std::vector<uint16_t> glow(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f)) / 8.0f;
      int a = d >= 1.0f ? 0 : int(255.0f * (1.0f - d) * (1.0f - d));
      glow[y * 16 + x] = uint16_t((a << 8) | 255);
    }
  GrTexInfo glowInfo{GR_LOD_16, GR_LOD_16, GR_ASPECT_1x1, GR_TEXFMT_ALPHA_INTENSITY_88, glow.data()};
  uint32_t glowAddress = postAddress + 1024;
  GuTexPalette palette{};
  for (int i = 0; i < 256; ++i) palette.data[i] = 0x00503020u + uint32_t(i * 0x0C0804);
  palette.data[254] = 0x00FF00FF;
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &palette);
  grTexDownloadMipMap(GR_TMU0, groundAddress, GR_MIPMAPLEVELMASK_BOTH, &ground);
  grTexDownloadMipMap(GR_TMU0, postAddress, GR_MIPMAPLEVELMASK_BOTH, &postInfo);
  grTexDownloadMipMap(GR_TMU0, glowAddress, GR_MIPMAPLEVELMASK_BOTH, &glowInfo);
  grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &detailInfo);

  // Fixed state as the game sets it up.
  GrFog_t fog[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(fog, 0.0022f);
  grFogTable(fog);
  const uint32_t fogColor = 0x00C0A890;  // ABGR: red 0x90, green 0xA8, blue 0xC0
  grFogColorValue(fogColor);
  grChromakeyValue(0x00FF00FF);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexFilterMode(GR_TMU1, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  grTexLodBiasValue(GR_TMU0, 0.5f);
  grTexClampMode(GR_TMU1, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grTexSource(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &detailInfo);
  grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);

  // Clear to the fog colour, depth far.
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthMask(true);
  grBufferClear(fogColor, 0, 0xFFFF);

  // The ground: colour = texture x (1 - shade), detail added on the second unit, table fog.
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
  grDepthBufferFunction(GR_CMP_LESS);
  grDitherMode(GR_DITHER_4x4);
  grFogMode(GR_FOG_WITH_TABLE);
  grCullMode(GR_CULL_DISABLE);
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grTexSource(GR_TMU0, groundAddress, GR_MIPMAPLEVELMASK_BOTH, &ground);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_DETAIL_FACTOR,
               GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, false, false);
  grTexDetailControl(GR_TMU0, 3, 4, 0.12f);
  const float tile = 64.0f;  // s runs 2 per world unit, t 4: continuous across the tiles
  for (int row = 0; row < 14; ++row) {
    float z0 = 12.0f * std::pow(1.35f, float(row)), z1 = 12.0f * std::pow(1.35f, float(row + 1));
    for (int col = -8; col < 8; ++col) {
      float x0 = col * tile * (1 + row * 0.3f), x1 = (col + 1) * tile * (1 + row * 0.3f);
      auto shade = [](float x, float z) { return 40.0f + 40.0f * std::sin(x * 0.01f + z * 0.02f); };
      GrVertex a = Project(width, height, x0, 0, z0, x0 * 2, z0 * 4, shade(x0, z0));
      GrVertex b = Project(width, height, x1, 0, z0, x1 * 2, z0 * 4, shade(x1, z0));
      GrVertex c = Project(width, height, x1, 0, z1, x1 * 2, z1 * 4, shade(x1, z1));
      GrVertex d = Project(width, height, x0, 0, z1, x0 * 2, z1 * 4, shade(x0, z1));
      grDrawTriangle(&a, &b, &c);
      grDrawTriangle(&a, &c, &d);
    }
  }

  // Posts: one unit, chroma-keyed holes, point sampled, depth tested, fogged.
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  grTexSource(GR_TMU0, postAddress, GR_MIPMAPLEVELMASK_BOTH, &postInfo);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
  for (int n = 0; n < 5; ++n) {
    float x = -120.0f + n * 60.0f, z = 60.0f + n * 70.0f;
    GrVertex a = Project(width, height, x - 12, 90, z, 0, 0, 0);
    GrVertex b = Project(width, height, x + 12, 90, z, 256, 0, 0);
    GrVertex c = Project(width, height, x + 12, 0, z, 256, 256, 0);
    GrVertex d = Project(width, height, x - 12, 0, z, 0, 256, 0);
    grDrawTriangle(&a, &b, &c);
    grDrawTriangle(&a, &c, &d);
  }
  grChromakeyMode(GR_CHROMAKEY_DISABLE);

  // Translucent Gouraud triangles over everything, no depth writes, no fog.
  grFogMode(GR_FOG_DISABLE);
  grDepthMask(false);
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  float w = float(width), h = float(height);
  GrVertex t0 = ScreenPoint(w * 0.08f, h * 0.10f, 255, 40, 40, 200, 0.9f, 0, 0);
  GrVertex t1 = ScreenPoint(w * 0.45f, h * 0.18f, 40, 255, 40, 60, 0.9f, 0, 0);
  GrVertex t2 = ScreenPoint(w * 0.20f, h * 0.55f, 40, 40, 255, 130, 0.9f, 0, 0);
  grDrawTriangle(&t0, &t1, &t2);
  GrVertex u0 = ScreenPoint(w * 0.30f, h * 0.05f, 255, 255, 0, 90, 0.9f, 0, 0);
  GrVertex u1 = ScreenPoint(w * 0.62f, h * 0.40f, 255, 0, 255, 200, 0.9f, 0, 0);
  GrVertex u2 = ScreenPoint(w * 0.12f, h * 0.35f, 0, 255, 255, 90, 0.9f, 0, 0);
  grDrawTriangle(&u0, &u1, &u2);

  // An additive glow sprite: TMU 0 with its own 1/w of 1 (flat texturing), tinted.
  grHints(GR_HINT_STWHINT, GR_STWHINT_W_DIFF_TMU0 | GR_STWHINT_ST_DIFF_TMU0);
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  grTexSource(GR_TMU0, glowAddress, GR_MIPMAPLEVELMASK_BOTH, &glowInfo);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  float gx = w * 0.78f, gy = h * 0.25f, gs = h * 0.16f;
  GrVertex g[4] = {ScreenPoint(gx - gs, gy - gs, 255, 200, 120, 255, 0.5f, 0.5f, 0.5f),
                   ScreenPoint(gx + gs, gy - gs, 255, 200, 120, 255, 0.5f, 255.5f, 0.5f),
                   ScreenPoint(gx + gs, gy + gs, 255, 200, 120, 255, 0.5f, 255.5f, 255.5f),
                   ScreenPoint(gx - gs, gy + gs, 255, 200, 120, 255, 0.5f, 0.5f, 255.5f)};
  for (GrVertex& v : g) v.tmuvtx[0] = {v.tmuvtx[0].sow / v.oow, v.tmuvtx[0].tow / v.oow, 1.0f};
  grDrawTriangle(&g[0], &g[1], &g[2]);
  grDrawTriangle(&g[0], &g[2], &g[3]);
  grHints(GR_HINT_STWHINT, 0);

  // A frame of plain lines and a fan of anti-aliased lines.
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  float fx0 = w * 0.04f, fy0 = h * 0.70f, fx1 = w * 0.40f, fy1 = h * 0.95f;
  GrVertex c0 = ScreenPoint(fx0, fy0, 255, 255, 255, 255, 1, 0, 0), c1 = ScreenPoint(fx1, fy0, 255, 255, 255, 255, 1, 0, 0);
  GrVertex c2 = ScreenPoint(fx1, fy1, 255, 255, 255, 255, 1, 0, 0), c3 = ScreenPoint(fx0, fy1, 255, 255, 255, 255, 1, 0, 0);
  grDrawLine(&c0, &c1);
  grDrawLine(&c1, &c2);
  grDrawLine(&c2, &c3);
  grDrawLine(&c3, &c0);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
  for (int n = 0; n < 8; ++n) {
    float angle = 0.15f + n * 0.17f;
    GrVertex a = ScreenPoint(w * 0.70f, h * 0.95f, 255, 240, 80, 255, 1, 0, 0);
    GrVertex b = ScreenPoint(w * 0.70f + std::cos(angle) * w * 0.28f, h * 0.95f - std::sin(angle) * h * 0.4f, 255, 80,
                             40, 255, 1, 0, 0);
    grAADrawLine(&a, &b);
  }

  // A block of pixels written straight into the back buffer.
  GrLfbInfo_t info{};
  info.size = 20;
  if (grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, false, &info)) {
    uint16_t* p = static_cast<uint16_t*>(info.lfbPtr);
    int rowLength = int(info.strideInBytes / 2);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 24; ++x)
        if (((x / 3) + y) % 2 == 0) p[(int(h * 0.74f) + y) * rowLength + int(w * 0.07f) + x] = 0xFFE0;
    grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER);
  }
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
}

}  // namespace glide_demo
