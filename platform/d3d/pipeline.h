#pragma once
// The device's pixel pipeline (internal): the states of one draw call gathered once, and the
// triangles and lines drawn with them.

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "platform/d3d/target.h"
#include "platform/raster/raster_texture.h"
#include "platform/raster/raster_triangle.h"

namespace dd {
class Surface;
}

namespace d3d {

class Texture;
class Viewport;

struct PixelSetup {
  uint64_t number = 0;  // one for each setup made, never 0: primitives of one draw call share it
  const dd::Surface* targetSurface = nullptr;
  const dd::Surface* depthSurface = nullptr;  // when the depth buffer is read or written
  RenderTarget target;
  raster::ClipRect clip;
  bool zTest = false, zWrite = false;
  uint32_t zFunc = D3DCMP_LESSEQUAL;
  bool alphaTest = false;
  uint32_t alphaFunc = D3DCMP_ALWAYS;
  int alphaRef = 0;
  bool blend = false;
  uint32_t srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  bool dither = false;
  uint32_t colorOp = D3DTOP_MODULATE, colorArg1 = D3DTA_TEXTURE, colorArg2 = D3DTA_DIFFUSE;
  uint32_t alphaOp = D3DTOP_SELECTARG1, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_DIFFUSE;
  uint32_t textureFactor = 0xFFFFFFFFu;
  bool sampling = false;  // a texture is bound and some argument reads it
  raster::MipLevel level;
  bool bilinear = false, clampU = false, clampV = false;
  bool perspective = true;
  // The common cases, picked once per draw (0: the general path).
  enum ColourKind { kGeneral,
                    kDiffuse,
                    kTexture,
                    kModulate } colourKind = kGeneral,
                                alphaKind = kGeneral;
  enum BlendKind { kBlendGeneral,
                   kBlendAlpha,
                   kBlendAdd } blendKind = kBlendGeneral;
};

// Gathers the states for drawing into the target, `opened` as OpenTarget found it; a failure
// result for operations or arguments the device lacks.
Result MakePixelSetup(const uint32_t* render, const uint32_t* stage0, Texture* texture, dd::Surface* target,
                      const RenderTarget& opened, const Viewport& viewport, PixelSetup* out);

// The spans are shaded by one of two forms giving the same pixels: 16 pixels at a time with
// AVX2 where the processor has it (chosen once at start-up), else 8 at a time with SSE2, the
// x86-64 baseline. Tests and benchmarks may pick the baseline form (false when AVX2 is asked
// for and missing).
enum class SpanForm { kBaseline,
                      kAvx2 };
bool SetSpanForm(SpanForm form);
SpanForm CurrentSpanForm();

// The attributes interpolated over a primitive, and the spans that shade them: the attributes at
// the span's first pixel (the function may change them) and their steps along x.
constexpr int kAttributeCount = 8;
using SpanFunction = void (*)(const PixelSetup& s, int y, int x0, int x1, float* val, const float* step);

// Sets up the primitive and hands it to the draw queue.
void DrawTriangle(const PixelSetup& s, uint32_t cullMode, const TLVertex& a, const TLVertex& b, const TLVertex& c);
void DrawLine(const PixelSetup& s, const TLVertex& a, const TLVertex& b);

// A triangle as the draw queue takes it: its screen positions and its vertices' attributes,
// set up (scan conversion and planes) by whoever draws it.
struct TriangleCorners {
  float x[3], y[3];
  float attr[3][kAttributeCount];
};
// The rows of a triangle inside `clip`, and the pixels of a line in the rows `owns` takes (a
// and b its attributes at its ends): what the draw queue draws.
void DrawTriangleRows(const PixelSetup& s, SpanFunction span, const TriangleCorners& t, const raster::ClipRect& clip);
template <class Owns>
void DrawLineRows(const PixelSetup& s, SpanFunction span, const raster::LineSteps& line, const float* a,
                  const float* b, Owns owns) {
  const float still[kAttributeCount] = {};
  line.ForEachPixel(s.clip, [&](int x, int y, float t) {
    if (!owns(y)) return;
    float val[kAttributeCount];
    for (int k = 0; k < kAttributeCount; ++k) val[k] = a[k] + (b[k] - a[k]) * t;
    span(s, y, x, x + 1, val, still);
  });
}

// The colour of one pixel from its interpolated diffuse colour and texel (both ARGB), by the
// stage-0 operations.
uint32_t CombineStage(const PixelSetup& s, uint32_t diffuse, uint32_t texel);
// The blended colour of source and destination (both ARGB).
uint32_t BlendPixel(uint32_t srcBlend, uint32_t destBlend, uint32_t src, uint32_t dest);
bool Compare(uint32_t func, int value, int reference);

}  // namespace d3d
