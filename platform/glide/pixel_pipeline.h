#pragma once
// The device's pixel pipeline: the render state turned into a job for one primitive, and the
// shading of spans and single pixels with it.

#include <cstdint>

#include "platform/glide/device.h"
#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_texture.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

// The per-pixel attributes, in this order.
// clang-format off
enum Varying : int { kR, kG, kB, kA, kOow, kOoz, kS0, kT0, kQ0, kS1, kT1, kQ1, kVaryingCount };
// clang-format on

// Fills the 12 varyings of a vertex.
void VertexVaryings(const GrVertex& v, float out[kVaryingCount]);

struct TmuJob {
  const DecodedTexture* texture = nullptr;
  bool bilinearMin = false, bilinearMag = false;
  bool clampS = true, clampT = true;
  bool mipmap = false;
  bool needLod = false;
  float lodBias = 0.f;
  int rgbFunction = 0, rgbFactor = 0, alphaFunction = 0, alphaFactor = 0;
  bool rgbInvert = false, alphaInvert = false;
  bool passThrough = false;  // output = the unit's own texel
  float detailBias = 0.f, detailScale = 1.f, detailMax = 255.f;
  int s = kS0, t = kT0, q = kOow;  // the varyings this unit reads
  // For the fast spans: what the unit's combine is, and the level of each LOD code.
  int kind = 0;
  float largeLod = 0.f;
  int levelOfCode[9] = {};
  float scaleOfCode[9] = {};  // texel units of LOD 256 to those of the level
  // The size of each code's level and where its texels start, counted from the first level's.
  int32_t widthOfCode[9] = {}, heightMaskOfCode[9] = {}, offsetOfCode[9] = {};
  int32_t texelCount = 0;  // texels from the first level's first to the last level's last
};

// The levels of eight pixels' LOD codes, lane by lane, where the vector spans find codes that
// differ within a batch.
struct EightLevels {
  alignas(32) float scale[8];
  alignas(32) int32_t width[8];
  alignas(32) int32_t heightMask[8];
  alignas(32) int32_t offset[8];
};

inline void LevelsOfEightCodes(const TmuJob& u, const int32_t codes[8], EightLevels* out) {
  for (int i = 0; i < 8; ++i) {
    const int k = codes[i];
    out->scale[i] = u.scaleOfCode[k];
    out->width[i] = u.widthOfCode[k];
    out->heightMask[i] = u.heightMaskOfCode[k];
    out->offset[i] = u.offsetOfCode[k];
  }
}

// The shapes of combine that the fast spans compute directly; anything else is computed by
// the general combine.
// clang-format off
enum UnitKind : int { kUnitPass, kUnitDetailAdd, kUnitGeneral };
enum ColorKind : int { kColorIterated, kColorTexture, kColorTextureTimesInverseIterated, kColorTextureTimesIterated,
                       kColorConstant, kColorTextureTimesConstant, kColorInverseIterated, kColorGeneral };
enum AlphaKind : int { kAlphaIterated, kAlphaTexture, kAlphaTextureTimesIterated, kAlphaConstant,
                       kAlphaTextureTimesConstant, kAlphaGeneral };
enum BlendKind : int { kBlendOver, kBlendAdd, kBlendOneOne, kBlendGeneral };
// clang-format on

// The derivatives of a unit's s, t and q across and down the screen, for its LOD.
struct LodGradients {
  float sx, sy, tx, ty, qx, qy;
};

struct SpanLod {
  bool valid = false;
  LodGradients unit[GLIDE_NUM_TMU] = {};
};

struct PixelJob {
  Device* device = nullptr;
  const RenderState* state = nullptr;
  uint16_t* color = nullptr;
  uint16_t* depth = nullptr;
  int stride = 0;

  int tmuCount = 0;  // texture units sampled: 0, 1 (TMU 0) or 2 (TMU 1 feeding TMU 0)
  TmuJob tmu[GLIDE_NUM_TMU];
  bool textureAlphaUsed = false;

  uint32_t constant = 0;  // ARGB
  // The colour the texture is scaled by in kColorTextureTimesConstant: the constant, or its
  // inverse (255 - each channel) where the combine scales by one minus the constant.
  uint32_t colorScale = 0;  // ARGB
  uint32_t fogColor = 0;    // ARGB
  uint32_t chromaKey = 0;   // RGB
  bool chroma = false;

  bool depthTest = false, depthWrite = false, compareToBias = false, wDepth = true;
  int depthFunction = GR_CMP_ALWAYS;
  int depthBias = 0;
  int fogMode = GR_FOG_DISABLE;
  bool needW = false;
  int alphaTest = GR_CMP_ALWAYS, alphaRef = 0;
  int blendSrc = GR_BLEND_ONE, blendDst = GR_BLEND_ZERO;
  bool blend = false;
  bool writeColor = true;
  raster::Dither dither = raster::Dither::kOff;
  int colorKind = kColorGeneral, alphaKind = kAlphaGeneral, blendKind = kBlendGeneral;
  bool general = false;  // the combine kinds forced to the general combine
  // Table fog: entry i of the fog table in the low 16 bits, entry i + 1 (255 past the last)
  // in the high ones.
  uint32_t fogPairs[64] = {};
  // The same as bytes: entry i, and entry i + 1 (255 past the last).
  uint8_t fogEntry[64] = {}, fogNext[64] = {};
  bool vectorSpan = false;  // spans shade through VectorSpan (span_vector.h)
  bool keyedOut = false;    // the chroma key drops every pixel (a keyed constant colour)
  // Of the triangle's planes (PreparePlanes): the steps of the varyings from one pixel to the
  // next across a row, and the LOD gradients of the texture units.
  float step[kVaryingCount] = {};
  SpanLod lod;
};

// Prepares the job from the device's current state; false when nothing can be drawn.
bool PrepareJob(Device& d, PixelJob* job);
// Takes the decoded textures of a job that PrepareJob made from the device's current state
// again, after the memory under them changed: nothing else of a job depends on the texels.
void RefreshJobTextures(Device& d, PixelJob* job);

// Takes what every span needs of the triangle's planes.
void PreparePlanes(const raster::Planes& planes, PixelJob* job);

// Shades the pixels x0 ... x1 - 1 of row y of a triangle with these planes; returns how many
// colours were written. Reads nothing of the device but the buffers, so that workers can shade
// spans of queued triangles while the caller goes on changing the state.
uint64_t ShadeSpan(const PixelJob& job, const raster::Planes& planes, int y, int x0, int x1);
// Shades the spans of the triangle inside clip, as ShadeSpan each (the vector path may shade
// several short spans at once); returns how many colours were written.
uint64_t ShadeTriangle(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
                       const raster::ClipRect& clip);
// As ShadeTriangle, but the short spans of consecutive triangles of one job (its number) may
// share vector lanes: some may stay pending after the call, shaded in the order of the
// triangles by a later call (of another job, or sharing a pixel with them) or by
// FlushPendingSpans, which must come before anything else reads or writes the buffers, or
// the job's textures change. Returns the colours written by the spans shaded in the call.
uint64_t ShadeTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& planes,
                              const raster::TriangleSpans& tri, const raster::ClipRect& clip);
// Shades the pending spans; returns how many colours were written.
uint64_t FlushPendingSpans();
// Whether spans are pending.
bool SpansPending();

// Shades one pixel with given varyings (lines and points: LOD 0); returns 1 when its colour
// was written.
uint64_t ShadePixel(const PixelJob& job, int x, int y, const float* v);

}  // namespace glide
