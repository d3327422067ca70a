#pragma once
// The device's render state: every setting of the state calls, kept as 32-bit words only (no
// padding), so that it copies into GrState and hashes byte by byte.

#include <cstdint>

#include "platform/glide/glide.h"

namespace glide {

struct TmuState {
  // texture source
  uint32_t address;
  int32_t evenOdd, smallLod, largeLod, aspect, format;
  // filtering and addressing
  int32_t minFilter, magFilter, clampS, clampT, mipmapMode, lodBlend;
  float lodBias;
  // combine
  int32_t rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert;
  // detail
  int32_t detailBias, detailScale;
  float detailMax;
  int32_t nccTable;
};

struct RenderState {
  int32_t colorFunction, colorFactor, colorLocal, colorOther, colorInvert;
  int32_t alphaFunction, alphaFactor, alphaLocal, alphaOther, alphaInvert;
  uint32_t constantColor;  // as passed (in the window's colour format)
  int32_t chromakeyMode;
  uint32_t chromakeyValue;
  int32_t blendRgbSrc, blendRgbDst, blendAlphaSrc, blendAlphaDst;
  int32_t alphaTestFunction, alphaTestReference;
  int32_t ditherMode;
  int32_t fogMode;
  uint32_t fogColor;
  int32_t depthMode, depthFunction, depthMask, depthBias;
  uint32_t lfbConstantDepth, lfbConstantAlpha;
  int32_t cullMode;
  uint32_t stwHint;
  int32_t clipX0, clipY0, clipX1, clipY1;
  int32_t colorMaskRgb, colorMaskAlpha;
  int32_t renderBuffer;
  TmuState tmu[GLIDE_NUM_TMU];
};

static_assert(sizeof(RenderState) % 4 == 0);
static_assert(sizeof(RenderState) <= sizeof(GrState));

// The state after grSstWinOpen: full-screen clip window, no blending, colour and alpha from
// the iterated values, depth off, textures point sampled and clamped at address 0.
RenderState DefaultRenderState(int width, int height);

// FNV-1a over the state's bytes.
uint64_t HashRenderState(const RenderState& s);

}  // namespace glide
