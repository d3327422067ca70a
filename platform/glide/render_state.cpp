/*
 * Builds the starting render state and reduces a state to a 64-bit number. Both treat the struct
 * as raw bytes: one zeroes it whole before setting fields, the other reads it in memory order.
 * Adding or moving fields can therefore change the hash of the same settings.
 */
#include "platform/glide/render_state.h"

#include <cstring>

namespace glide {

RenderState DefaultRenderState(int width, int height) {
  RenderState s;
  // Fields not set below, such as clipX0, clipY0 and lodBias, keep this zero; a field with another
  // default needs its own line.
  std::memset(&s, 0, sizeof s);
  s.colorFunction = GR_COMBINE_FUNCTION_LOCAL;
  s.colorFactor = GR_COMBINE_FACTOR_NONE;
  s.colorLocal = GR_COMBINE_LOCAL_ITERATED;
  s.colorOther = GR_COMBINE_OTHER_ITERATED;
  s.alphaFunction = GR_COMBINE_FUNCTION_LOCAL;
  s.alphaFactor = GR_COMBINE_FACTOR_NONE;
  s.alphaLocal = GR_COMBINE_LOCAL_ITERATED;
  s.alphaOther = GR_COMBINE_OTHER_ITERATED;
  s.constantColor = 0xFFFFFFFFu;
  s.blendRgbSrc = GR_BLEND_ONE;
  s.blendRgbDst = GR_BLEND_ZERO;
  s.blendAlphaSrc = GR_BLEND_ONE;
  s.blendAlphaDst = GR_BLEND_ZERO;
  s.alphaTestFunction = GR_CMP_ALWAYS;
  s.ditherMode = GR_DITHER_4x4;
  s.fogMode = GR_FOG_DISABLE;
  s.depthMode = GR_DEPTHBUFFER_DISABLE;
  s.depthFunction = GR_CMP_LESS;
  s.depthMask = 0;
  s.lfbConstantDepth = 0xFFFF;
  s.lfbConstantAlpha = 0xFF;
  s.cullMode = GR_CULL_DISABLE;
  s.clipX1 = width;
  s.clipY1 = height;
  s.colorMaskRgb = 1;
  s.colorMaskAlpha = 1;
  s.renderBuffer = GR_BUFFER_BACKBUFFER;
  for (TmuState& t : s.tmu) {
    t.evenOdd = GR_MIPMAPLEVELMASK_BOTH;
    t.smallLod = GR_LOD_1;
    t.largeLod = GR_LOD_256;
    t.aspect = GR_ASPECT_1x1;
    t.format = GR_TEXFMT_RGB_565;
    t.minFilter = GR_TEXTUREFILTER_POINT_SAMPLED;
    t.magFilter = GR_TEXTUREFILTER_POINT_SAMPLED;
    t.clampS = GR_TEXTURECLAMP_CLAMP;
    t.clampT = GR_TEXTURECLAMP_CLAMP;
    t.mipmapMode = GR_MIPMAP_DISABLE;
    t.rgbFunction = GR_COMBINE_FUNCTION_LOCAL;
    t.rgbFactor = GR_COMBINE_FACTOR_NONE;
    t.alphaFunction = GR_COMBINE_FUNCTION_LOCAL;
    t.alphaFactor = GR_COMBINE_FACTOR_NONE;
    t.detailScale = 0;
    t.detailMax = 1.0f;
  }
  return s;
}

uint64_t HashRenderState(const RenderState& s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&s);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < sizeof s; ++i) {
    // The xor must precede the multiply, or every hash changes. Bits count here, not values: a
    // float field holding 0.0 and one holding -0.0 give different hashes.
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace glide
