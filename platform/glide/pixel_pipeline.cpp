/*
 * Turns the device's render state into a PixelJob and runs pixels through depth test, texturing,
 * chroma key, combine, alpha test, fog and blending into a 565 colour buffer and a 16-bit depth
 * buffer. PrepareJob comes first; PreparePlanes then adds a triangle's steps and LOD gradients,
 * which the span and triangle calls need and ShadePixel does not. A job that fits the wide vector
 * path goes there. Other spans are cut into batches of 16 pixels, whose inputs are computed
 * together and then shaded eight at a time or one by one. The scalar and vector forms must agree.
 */
#include "platform/glide/pixel_pipeline.h"

#include <emmintrin.h>

#include <cmath>

#include "platform/glide/pixel_simd.h"
#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_simd.h"
#include "platform/glide/span_vector.h"
#include "platform/glide/span_wide.h"
#include "platform/glide/wdepth.h"

namespace glide {

using raster::Argb;
using raster::ArgbA;
using raster::ArgbB;
using raster::ArgbG;
using raster::ArgbR;
using raster::Clamp255;
using raster::Div255Signed;
using raster::Mul255;

// The coordinates are copied as they are, not yet divided by q; PixelInputs and BatchInputs do the
// division for each pixel.
void VertexVaryings(const GrVertex& v, float o[kVaryingCount]) {
  o[kR] = v.r;
  o[kG] = v.g;
  o[kB] = v.b;
  o[kA] = v.a;
  o[kOow] = v.oow;
  o[kOoz] = v.ooz;
  o[kS0] = v.tmuvtx[0].sow;
  o[kT0] = v.tmuvtx[0].tow;
  o[kQ0] = v.tmuvtx[0].oow;
  o[kS1] = v.tmuvtx[1].sow;
  o[kT1] = v.tmuvtx[1].tow;
  o[kQ1] = v.tmuvtx[1].oow;
}

namespace {

// Factor from the texel space of LOD 256 to that of each LOD code: at code 3 a coordinate of 200
// becomes 200 * 0.125 = 25.
constexpr float kLodScale[9] = {1.f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f};

bool FuncUsesOther(int f) { return f >= GR_COMBINE_FUNCTION_SCALE_OTHER && f <= 8; }
// Has to name the same functions for which CombineValue reads f. One left out here would make
// PrepareJob or PrepareUnit skip the texture or LOD its factor needs.
bool FuncUsesFactor(int f) {
  return (f >= GR_COMBINE_FUNCTION_SCALE_OTHER && f <= GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL) ||
         f == GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL_ALPHA;
}
// Bit 3 only selects the one-minus form in FactorValue, so factors 4 and 12 both read source 4.
int FactorBase(int factor) { return factor & 7; }

// Whether a combine (function, factor) reads the given factor source (2 other alpha,
// 4 texture alpha or detail, 5 LOD fraction).
bool ReadsFactor(int function, int factor, int base) {
  return FuncUsesFactor(function) && FactorBase(factor) == base;
}

// Clamps before the cast, since converting a float outside the range of int is undefined. The
// negated test also sends not-a-number to 0. Fractions are cut off: 127.9 gives 127.
int ColorValue(float v) {
  if (!(v > 0.f)) return 0;
  if (v >= 255.f) return 255;
  return int(v);
}

int ZValue(float ooz) {
  if (!(ooz > 0.f)) return 0;
  if (ooz >= 65535.f) return 65535;
  return int(ooz);
}

// The first operand is the incoming value and the second the stored depth or the alpha reference.
// GR_CMP_ALWAYS, like any value not listed, passes.
bool Compare(int function, int a, int b) {
  switch (function) {
    case GR_CMP_NEVER: return false;
    case GR_CMP_LESS: return a < b;
    case GR_CMP_EQUAL: return a == b;
    case GR_CMP_LEQUAL: return a <= b;
    case GR_CMP_GREATER: return a > b;
    case GR_CMP_NOTEQUAL: return a != b;
    case GR_CMP_GEQUAL: return a >= b;
    default: return true;
  }
}

// Selector 0 gives 0, and so selector 8 gives 255, the factor one. Selector 9 with a local colour
// of 55 gives 200. For a texture unit special is its detail factor, for the final combine it is
// the texture alpha.
inline int FactorValue(int sel, int localC, int localA, int otherA, int special, int lodFraction) {
  int v;
  switch (sel & 7) {
    case 1: v = localC; break;
    case 2: v = otherA; break;
    case 3: v = localA; break;
    case 4: v = special; break;
    case 5: v = lodFraction; break;
    default: v = 0; break;
  }
  return (sel & 8) ? 255 - v : v;
}

// The difference forms can go negative, so they use a signed division and clamp only after the
// last addition. With f = 255, other = 50 and local = 200, SCALE_OTHER_MINUS_LOCAL gives -150,
// clamped to 0; the form that adds local back gives -150 + 200 = 50. Clamping the difference first
// would give 200.
inline int CombineValue(int function, int f, int local, int other, int localA) {
  switch (function) {
    case GR_COMBINE_FUNCTION_LOCAL: return local;
    case GR_COMBINE_FUNCTION_LOCAL_ALPHA: return localA;
    case GR_COMBINE_FUNCTION_SCALE_OTHER: return Mul255(f, other);
    case GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL: return Clamp255(Mul255(f, other) + local);
    case GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL_ALPHA: return Clamp255(Mul255(f, other) + localA);
    case GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL: return Clamp255(Div255Signed(f * (other - local)));
    case GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL_ADD_LOCAL:
      return Clamp255(Div255Signed(f * (other - local)) + local);
    case GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL_ADD_LOCAL_ALPHA:
      return Clamp255(Div255Signed(f * (other - local)) + localA);
    case GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL: return Clamp255(local - Mul255(f, local));
    case GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL_ALPHA: return Clamp255(localA - Mul255(f, local));
    default: return 0;
  }
}

// The four channels of a combine unit: colour function on r, g, b, alpha function on a.
inline uint32_t CombineArgb(int rgbFunction, int rgbFactor, bool rgbInvert, int alphaFunction, int alphaFactor,
                            bool alphaInvert, uint32_t local, uint32_t other, int localA, int otherA,
                            int special, int lodFraction) {
  int lc[3] = {ArgbR(local), ArgbG(local), ArgbB(local)};
  int oc[3] = {ArgbR(other), ArgbG(other), ArgbB(other)};
  int out[3];
  for (int i = 0; i < 3; ++i) {
    int f = FactorValue(rgbFactor, lc[i], localA, otherA, special, lodFraction);
    int c = CombineValue(rgbFunction, f, lc[i], oc[i], localA);
    out[i] = rgbInvert ? 255 - c : c;
  }
  // For the alpha channel the local colour and the local alpha are the same value, so factors 1
  // and 3 mean the same here.
  int fa = FactorValue(alphaFactor, localA, localA, otherA, special, lodFraction);
  int a = CombineValue(alphaFunction, fa, localA, otherA, localA);
  if (alphaInvert) a = 255 - a;
  return Argb(a, out[0], out[1], out[2]);
}


// The cast cuts towards zero, so negative fractions need one step down: -1.25 becomes -1, which is
// above -1.25, and the result is -2. 2.75 stays 2.
GLIDE_INLINE int FloorToInt(float v) {
  int i = int(v);
  return float(i) > v ? i - 1 : i;
}

// By the quotient rule the x derivative of s / q is (sx * q - s * qx) / q², so the squared length
// of the step is scaled by 1 / q⁴. Half the log of a squared length is the log of the length,
// which saves a square root. With q constant at 1 and s moving 4 texels per pixel in x alone, the
// squared length is 16 and lambda about 2.
GLIDE_INLINE float Lambda(const LodGradients& g, float s, float t, float q, float invQ) {
  float nsx = g.sx * q - s * g.qx;
  float ntx = g.tx * q - t * g.qx;
  float nsy = g.sy * q - s * g.qy;
  float nty = g.ty * q - t * g.qy;
  float lx = nsx * nsx + ntx * ntx;
  float ly = nsy * nsy + nty * nty;
  float iq2 = invQ * invQ;
  float rho2 = (lx > ly ? lx : ly) * iq2 * iq2;
  return 0.5f * raster::FastLog2(rho2);
}

// Where one texture unit samples for coordinates s, t (texel space of LOD 256) at LOD lambda:
// the level, whether it filters, and the coordinates in that level's texels.
struct TexelPlace {
  const raster::MipLevel* level;
  float scale;
  bool bilinear;
};

GLIDE_INLINE TexelPlace PlaceTexel(const TmuJob& t, float lambda) {
  const DecodedTexture& tex = *t.texture;
  int index = 0;
  bool bilinear = t.bilinearMag;
  if (t.needLod) {
    float biased = lambda + t.lodBias;
    // Only a LOD beyond the texture's largest level counts as minified. For a texture whose
    // largest level has code 2, a biased LOD of exactly 2 still uses the magnification filter, and
    // so does not-a-number, as the comparison is then false.
    if (biased > t.largeLod) bilinear = t.bilinearMin;
    if (t.mipmap) {
      int code = biased >= 8.f ? 8 : (biased > 0.f ? int(biased) : 0);  // not-a-number: 0
      index = t.levelOfCode[code];
    }
  }
  // The coordinates must be scaled by the LOD of the level actually chosen, not by the LOD asked
  // for: the texture may not have that level.
  return TexelPlace{&tex.level[index], kLodScale[tex.lod[index]], bilinear};
}

// What the pipeline reads of one pixel: its iterated values and, per texture unit, its
// perspective-divided coordinates and LOD.
struct PixelIn {
  float r, g, b, a, oow, ooz;
  float s[GLIDE_NUM_TMU], t[GLIDE_NUM_TMU], lambda[GLIDE_NUM_TMU];
};

// The inputs of pixel i of a batch starting where the varyings are base (steps d per pixel).
template <int kTmus>
GLIDE_INLINE void PixelInputs(const PixelJob& job, const float* base, const float* d, float fi, const SpanLod* lod,
                              PixelIn* o) {
  o->r = base[kR] + fi * d[kR];
  o->g = base[kG] + fi * d[kG];
  o->b = base[kB] + fi * d[kB];
  o->a = base[kA] + fi * d[kA];
  o->oow = base[kOow] + fi * d[kOow];
  o->ooz = base[kOoz] + fi * d[kOoz];
  float inv0 = 0.f;
  for (int k = 0; k < kTmus; ++k) {
    const TmuJob& t = job.tmu[k];
    float q = base[t.q] + fi * d[t.q];
    float S = base[t.s] + fi * d[t.s];
    float T = base[t.t] + fi * d[t.t];
    // Unit 1 reuses unit 0's reciprocal when both read the same q, which saves a division and
    // gives both units the same value.
    float inv = (k == 1 && t.q == job.tmu[0].q) ? inv0 : 1.0f / q;
    if (k == 0) inv0 = inv;
    o->s[k] = S * inv;
    o->t[k] = T * inv;
    // Without gradients, as for a single pixel, lambda is 0 and the level follows from the LOD
    // bias alone.
    o->lambda[k] = (t.needLod && lod && lod->valid) ? Lambda(lod->unit[k], S, T, q, inv) : 0.f;
  }
}

// Has to stay a multiple of 8: BatchInputs stores whole vectors of four lanes and ShadeBatch works
// in groups of eight. ShadeBatch also runs the depth test for two groups at most, so a larger
// batch needs more calls there.
constexpr int kBatch = 16;

// What the shading of a batch of pixels reads, found for all of them before any is shaded:
// the iterated colour as 8-bit channels, 1/w and z, and per texture unit the LOD and where
// the unit samples.
struct Inputs {
  int ir[kBatch], ig[kBatch], ib[kBatch], ia[kBatch];
  float oow[kBatch], ooz[kBatch];
  int wz[kBatch];          // the w-depth, when the job needs it (else 0)
  int depthValue[kBatch];  // the value the depth test compares and writes (0 without a test)
  float lambda[GLIDE_NUM_TMU][kBatch];
  // The texels of the level each pixel samples, where its (first) texel lies, the other
  // three of a bilinear fetch and the fractions.
  const uint32_t* texels[GLIDE_NUM_TMU][kBatch];
  // Offsets into texels in the order first, right neighbour, the one below, below right. A
  // point-sampled pixel reads only entry 0.
  int32_t tap[GLIDE_NUM_TMU][4][kBatch];
  int32_t fu[GLIDE_NUM_TMU][kBatch], fv[GLIDE_NUM_TMU][kBatch];
  bool bilinear[GLIDE_NUM_TMU][kBatch];
};

// The value the depth test compares and writes, from the w-depth wz and z.
GLIDE_INLINE int DepthValueOf(const PixelJob& job, int wz, float ooz) {
  // Comparing to the bias takes its low 16 bits, so a bias of -1 becomes 65535. In the other modes
  // the sum is clamped: z 65530 with a bias of 10 gives 65535, where wrapping would give 4 and
  // move the pixel to the other end of the range.
  if (!job.depthTest) return 0;
  if (job.compareToBias) return job.depthBias & 0xFFFF;
  int v = (job.wDepth ? wz : ZValue(ooz)) + job.depthBias;
  return v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v);
}

// Pixel i of the batch from its perspective-divided inputs.
template <int kTmus>
GLIDE_INLINE void StoreInputs(const PixelJob& job, const PixelIn& p, int i, Inputs* o) {
  o->ir[i] = ColorValue(p.r);
  o->ig[i] = ColorValue(p.g);
  o->ib[i] = ColorValue(p.b);
  o->ia[i] = ColorValue(p.a);
  o->oow[i] = p.oow;
  o->ooz[i] = p.ooz;
  o->wz[i] = job.needW ? WDepthFromOow(p.oow) : 0;
  o->depthValue[i] = DepthValueOf(job, o->wz[i], p.ooz);
  for (int k = 0; k < kTmus; ++k) {
    const TmuJob& t = job.tmu[k];
    TexelPlace place = PlaceTexel(t, p.lambda[k]);
    o->lambda[k][i] = p.lambda[k];
    o->texels[k][i] = place.level->texels;
    o->bilinear[k][i] = place.bilinear;
    // Fixed point with eight fraction bits, in texels of the chosen level: s = 100.5 at scale 0.5
    // is 50.25, stored as 12864.
    int32_t u8 = raster::ToFixed8(p.s[k] * place.scale), v8 = raster::ToFixed8(p.t[k] * place.scale);
    if (place.bilinear) {
      raster::BilinearTaps taps = raster::TapsOf(*place.level, u8, v8, t.clampS, t.clampT);
      for (int n = 0; n < 4; ++n) o->tap[k][n][i] = taps.offset[n];
      o->fu[k][i] = int32_t(taps.fu);
      o->fv[k][i] = int32_t(taps.fv);
    } else {
      // The other three taps and the fractions stay unset here, so they must not be read unless
      // the bilinear flag is set; UnitTexel checks it first.
      o->tap[k][0][i] = raster::PointOffset(*place.level, u8, v8, t.clampS, t.clampT);
    }
  }
}

// Texture unit k's own texel for pixel i.
GLIDE_INLINE uint32_t UnitTexel(const Inputs& in, int k, int i) {
  const uint32_t* t = in.texels[k][i];
  if (!in.bilinear[k][i]) return t[in.tap[k][0][i]];
  return raster::Bilinear4(t[in.tap[k][0][i]], t[in.tap[k][1][i]], t[in.tap[k][2][i]], t[in.tap[k][3][i]],
                           uint32_t(in.fu[k][i]), uint32_t(in.fv[k][i]));
}

// The detail factor a unit's combine reads at LOD lambda (0 when the unit has no LOD).
GLIDE_INLINE int DetailFactor(const TmuJob& t, float lambda) {
  if (!t.needLod) return 0;
  // The factor falls as the LOD rises, so detail fades out with distance. With bias 4, scale 64
  // and lambda 2.5 it is 1.5 * 64 = 96. At lambda 1 it would be 192 and is held at detailMax.
  float df = (t.detailBias - lambda) * t.detailScale;
  if (!(df > 0.f)) return 0;  // not-a-number too
  return int(df > t.detailMax ? t.detailMax : df);
}

// The texture colour: TMU 1 (when used) feeding TMU 0's combine.
template <int kTmus>
GLIDE_INLINE uint32_t SampleUnits(const PixelJob& job, const Inputs& in, int i) {
  uint32_t upstream = 0;
  // Runs from the highest unit down to 0, as each unit's result is the other input of the next
  // lower one. The highest unit in use sees 0 in colour and alpha as its other input.
  for (int k = kTmus - 1; k >= 0; --k) {
    const TmuJob& t = job.tmu[k];
    float lambda = in.lambda[k][i];
    uint32_t texel = UnitTexel(in, k, i);
    if (t.kind == kUnitPass) {
      upstream = texel;
      continue;
    }
    int detail = DetailFactor(t, lambda), lodFraction = 0;
    if (t.needLod) {
      float b = lambda + t.lodBias;
      // The fraction is taken above the floor, so it stays between 0 and 1 for negative LODs too:
      // 2.75 and -0.25 both give 0.75, that is 191.
      lodFraction = ColorValue((b - float(FloorToInt(b))) * 255.f);
    }
    if (t.kind == kUnitDetailAdd) {
      // Must give what CombineArgb gives for the one state PrepareUnit maps to this kind: the
      // upstream colour times the detail factor plus the texel's colour, with the texel's alpha
      // passed on unchanged.
      upstream = (texel & 0xFF000000u) | (uint32_t(Clamp255(Mul255(detail, ArgbR(upstream)) + ArgbR(texel))) << 16) |
                 (uint32_t(Clamp255(Mul255(detail, ArgbG(upstream)) + ArgbG(texel))) << 8) |
                 uint32_t(Clamp255(Mul255(detail, ArgbB(upstream)) + ArgbB(texel)));
      continue;
    }
    upstream = CombineArgb(t.rgbFunction, t.rgbFactor, t.rgbInvert, t.alphaFunction, t.alphaFactor, t.alphaInvert,
                           texel, upstream, ArgbA(texel), ArgbA(upstream), detail, lodFraction);
  }
  return upstream;
}

inline int BlendFactor(int sel, bool source, int srcC, int srcA, int dstC, int prefogC) {
  switch (sel) {
    case GR_BLEND_ZERO: return 0;
    case GR_BLEND_SRC_ALPHA: return srcA;
    case 2: return source ? dstC : srcC;  // dst colour as source factor, src colour as dest factor
    case GR_BLEND_DST_ALPHA: return 255;  // no alpha buffer
    case GR_BLEND_ONE: return 255;
    case GR_BLEND_ONE_MINUS_SRC_ALPHA: return 255 - srcA;
    case 6: return 255 - (source ? dstC : srcC);
    case GR_BLEND_ONE_MINUS_DST_ALPHA: return 0;
    // As a destination factor this selector uses the source colour from before fog, which is why
    // ShadeOne keeps a copy of it.
    case 0xf: return source ? 0 : prefogC;  // alpha saturate: min(srcA, 1 - dstA) = 0
    default: return 0;
  }
}

// The general colour and alpha combine.
void GeneralCombine(const PixelJob& job, uint32_t tex, uint32_t iterated, int wz, int c[3], int* alpha) {
  const RenderState& s = *job.state;
  int ia = ArgbA(iterated);
  uint32_t local;
  switch (s.colorLocal) {
    case GR_COMBINE_LOCAL_CONSTANT: local = job.constant; break;
    // Uses the top eight bits of the w-depth as a grey: 0x1234 gives 0x12 in each channel.
    // PrepareJob sets needW for this choice; without it wz would be 0.
    case GR_COMBINE_LOCAL_DEPTH: local = Argb(0, wz >> 8, wz >> 8, wz >> 8); break;
    default: local = iterated; break;
  }
  uint32_t other;
  switch (s.colorOther) {
    case GR_COMBINE_OTHER_TEXTURE: other = tex; break;
    case GR_COMBINE_OTHER_CONSTANT: other = job.constant; break;
    default: other = iterated; break;
  }
  int localA, otherA;
  switch (s.alphaLocal) {
    case GR_COMBINE_LOCAL_CONSTANT: localA = ArgbA(job.constant); break;
    case GR_COMBINE_LOCAL_DEPTH: localA = wz >> 8; break;
    default: localA = ia; break;
  }
  switch (s.alphaOther) {
    case GR_COMBINE_OTHER_TEXTURE: otherA = ArgbA(tex); break;
    case GR_COMBINE_OTHER_CONSTANT: otherA = ArgbA(job.constant); break;
    default: otherA = ia; break;
  }
  int texA = ArgbA(tex);
  int lc[3] = {ArgbR(local), ArgbG(local), ArgbB(local)};
  int oc[3] = {ArgbR(other), ArgbG(other), ArgbB(other)};
  for (int i = 0; i < 3; ++i) {
    // localA and otherA have to be settled before this loop, as the colour functions and factors
    // can read them. The LOD fraction is passed as 0, since a LOD belongs to a texture unit and
    // not to this stage.
    int f = FactorValue(s.colorFactor, lc[i], localA, otherA, texA, 0);
    int r = CombineValue(s.colorFunction, f, lc[i], oc[i], localA);
    c[i] = s.colorInvert ? 255 - r : r;
  }
  int fa = FactorValue(s.alphaFactor, localA, localA, otherA, texA, 0);
  int a = CombineValue(s.alphaFunction, fa, localA, otherA, localA);
  *alpha = s.alphaInvert ? 255 - a : a;
}

// Whether pixel i passes the depth test.
GLIDE_INLINE bool DepthPasses(const PixelJob& job, size_t idx, const Inputs& in, int i) {
  return !job.depthTest || Compare(job.depthFunction, in.depthValue[i], job.depth[idx]);
}

// Gives 0 for no fog up to 255 for the full fog colour. The table form needs a real w-depth, which
// PrepareJob asks for through needW. The z form keeps the top eight bits: z 32768 gives 128.
GLIDE_INLINE int FogFactor(const PixelJob& job, int wz, int ia, float ooz) {
  switch (job.fogMode) {
    case GR_FOG_WITH_TABLE: return FogFromTable(job.fogEntry, uint16_t(wz));
    case GR_FOG_WITH_ITERATED_ALPHA: return ia;
    case GR_FOG_WITH_ITERATED_Z: return ZValue(ooz) >> 8;
    default: return 0;
  }
}

// One pixel through the pipeline. Returns whether the colour was written.
template <int kTmus, bool kFog, bool kBlend>
GLIDE_INLINE bool ShadeOne(const PixelJob& job, int x, int y, const Inputs& in, int i) {
  size_t idx = size_t(y) * size_t(job.stride) + size_t(x);

  // Depth.
  if (!DepthPasses(job, idx, in, i)) return false;
  int wz = in.wz[i], depthValue = in.depthValue[i];

  // Texture units.
  uint32_t tex = 0;
  if constexpr (kTmus > 0) tex = SampleUnits<kTmus>(job, in, i);

  // Chroma key on the colour combine's other input.
  int ir = in.ir[i], ig = in.ig[i], ib = in.ib[i], ia = in.ia[i];
  // Only the colour bits are compared. A match leaves before the writes, so a keyed-out pixel
  // changes neither colour nor depth.
  if (job.chroma) {
    int other = job.state->colorOther;
    uint32_t o = other == GR_COMBINE_OTHER_TEXTURE    ? tex
                 : other == GR_COMBINE_OTHER_CONSTANT ? job.constant
                                                      : Argb(ia, ir, ig, ib);
    if ((o & 0x00FFFFFFu) == job.chromaKey) return false;
  }

  // Colour and alpha combine.
  int c[3] = {0, 0, 0}, a = 0;
  switch (job.colorKind) {
    case kColorIterated: c[0] = ir, c[1] = ig, c[2] = ib; break;
    case kColorInverseIterated: c[0] = 255 - ir, c[1] = 255 - ig, c[2] = 255 - ib; break;
    case kColorConstant: c[0] = ArgbR(job.constant), c[1] = ArgbG(job.constant), c[2] = ArgbB(job.constant); break;
    case kColorTexture: c[0] = ArgbR(tex), c[1] = ArgbG(tex), c[2] = ArgbB(tex); break;
    case kColorTextureTimesInverseIterated:
      c[0] = Mul255(255 - ir, ArgbR(tex)), c[1] = Mul255(255 - ig, ArgbG(tex)), c[2] = Mul255(255 - ib, ArgbB(tex));
      break;
    case kColorTextureTimesIterated:
      c[0] = Mul255(ir, ArgbR(tex)), c[1] = Mul255(ig, ArgbG(tex)), c[2] = Mul255(ib, ArgbB(tex));
      break;
    case kColorTextureTimesConstant:
      c[0] = Mul255(ArgbR(job.colorScale), ArgbR(tex)), c[1] = Mul255(ArgbG(job.colorScale), ArgbG(tex)),
      c[2] = Mul255(ArgbB(job.colorScale), ArgbB(tex));
      break;
    default: break;
  }
  switch (job.alphaKind) {
    case kAlphaIterated: a = ia; break;
    case kAlphaConstant: a = ArgbA(job.constant); break;
    case kAlphaTexture: a = ArgbA(tex); break;
    case kAlphaTextureTimesIterated: a = Mul255(ia, ArgbA(tex)); break;
    case kAlphaTextureTimesConstant: a = Mul255(ArgbA(job.constant), ArgbA(tex)); break;
    default: a = 0; break;
  }
  // GeneralCombine works out colour and alpha together, but each is taken only when its own kind
  // is general. The other keeps its shortcut result from above.
  if (job.colorKind == kColorGeneral || job.alphaKind == kAlphaGeneral) {
    int gc[3], ga;
    GeneralCombine(job, tex, Argb(ia, ir, ig, ib), wz, gc, &ga);
    if (job.colorKind == kColorGeneral) c[0] = gc[0], c[1] = gc[1], c[2] = gc[2];
    if (job.alphaKind == kAlphaGeneral) a = ga;
  }

  // Alpha test.
  if (job.alphaTest != GR_CMP_ALWAYS && !Compare(job.alphaTest, a, job.alphaRef)) return false;

  // Fog.
  int prefog[3] = {c[0], c[1], c[2]};
  if constexpr (kFog) {
    int f = FogFactor(job, wz, ia, in.ooz[i]);
    if (f) {
      int fr = ArgbR(job.fogColor), fg = ArgbG(job.fogColor), fb = ArgbB(job.fogColor);
      // Moves each channel towards the fog colour by f / 255. With c = 200, fog 100 and f = 51 the
      // step is -5100 / 255 = -20, which leaves 180; f = 255 lands on 100. The difference can be
      // negative, hence the signed division.
      c[0] = Clamp255(c[0] + Div255Signed((fr - c[0]) * f));
      c[1] = Clamp255(c[1] + Div255Signed((fg - c[1]) * f));
      c[2] = Clamp255(c[2] + Div255Signed((fb - c[2]) * f));
    }
  }

  // Blending.
  if constexpr (kBlend) {
    bool opaque = a == 255 && job.blendKind == kBlendOver;  // src * 1 + dst * 0: the source exactly
    if (!opaque) {
      int d[3];
      raster::Unpack565(job.color[idx], &d[0], &d[1], &d[2]);
      switch (job.blendKind) {
        case kBlendOver:
          for (int i = 0; i < 3; ++i) c[i] = Clamp255(Mul255(c[i], a) + Mul255(d[i], 255 - a));
          break;
        case kBlendAdd:
          for (int i = 0; i < 3; ++i) c[i] = Clamp255(Mul255(c[i], a) + d[i]);
          break;
        case kBlendOneOne:
          for (int i = 0; i < 3; ++i) c[i] = Clamp255(c[i] + d[i]);
          break;
        default:
          for (int i = 0; i < 3; ++i) {
            // Both factors are found before c[i] is overwritten, because the destination factor
            // may depend on the source colour.
            int sf = BlendFactor(job.blendSrc, true, c[i], a, d[i], prefog[i]);
            int df = BlendFactor(job.blendDst, false, c[i], a, d[i], prefog[i]);
            c[i] = Clamp255(Mul255(c[i], sf) + Mul255(d[i], df));
          }
          break;
      }
    }
  }
  (void)prefog;

  // Writes.
  if (job.depthWrite) job.depth[idx] = uint16_t(depthValue);
  // Depth is already written by now, so a job with the colour mask off still updates depth. The
  // result only says that no colour was stored, not that the pixel failed a test.
  if (!job.writeColor) return false;
  job.color[idx] = job.dither == raster::Dither::kOff
                       ? raster::Pack565(c[0], c[1], c[2])
                       : raster::Pack565Dither(c[0], c[1], c[2], raster::DitherThreshold(job.dither, x, y));
  return true;
}


// Computes whole vectors of four, so for n = 5 it fills eight lanes; the arrays must have room for
// that. Lanes from n on hold values extrapolated past the span, which the shading must not write.
// The first loop finds varyings, depth values and LODs, the second turns coordinates into texel
// offsets.
template <int kTmus>
GLIDE_INLINE void BatchInputs(const PixelJob& job, const float* base, const float* d, const SpanLod& lod, int n,
                              Inputs* o) {
  alignas(16) float s[GLIDE_NUM_TMU][kBatch], t[GLIDE_NUM_TMU][kBatch];
  const bool sharedCoordinates =
      kTmus == 2 && job.tmu[1].q == job.tmu[0].q && job.tmu[1].s == job.tmu[0].s && job.tmu[1].t == job.tmu[0].t;
  for (int i = 0; i < n; i += 4) {
    __m128 fi = _mm_add_ps(_mm_set1_ps(float(i)), _mm_set_ps(3.f, 2.f, 1.f, 0.f));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->ir + i), ColorValue4(Along(base, d, kR, fi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->ig + i), ColorValue4(Along(base, d, kG, fi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->ib + i), ColorValue4(Along(base, d, kB, fi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->ia + i), ColorValue4(Along(base, d, kA, fi)));
    __m128 oow = Along(base, d, kOow, fi), ooz = Along(base, d, kOoz, fi);
    _mm_storeu_ps(o->oow + i, oow);
    _mm_storeu_ps(o->ooz + i, ooz);
    __m128i wz = job.needW ? WDepthFromOow4(oow) : _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->wz + i), wz);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o->depthValue + i), DepthValue4(job, wz, ooz));
    // Declared outside the unit loop so that, with shared coordinates, unit 1 finds unit 0's
    // values still in them. The LOD is still worked out for each unit from its own gradients.
    __m128 q = _mm_setzero_ps(), S = q, T = q, inv = q, sk = q, tk = q;
    for (int k = 0; k < kTmus; ++k) {
      const TmuJob& u = job.tmu[k];
      if (k == 0 || !sharedCoordinates) {  // else TMU 1 reads TMU 0's varyings: the same values
        q = Along(base, d, u.q, fi);
        S = Along(base, d, u.s, fi);
        T = Along(base, d, u.t, fi);
        inv = _mm_div_ps(_mm_set1_ps(1.0f), q);
        sk = _mm_mul_ps(S, inv);
        tk = _mm_mul_ps(T, inv);
      }
      _mm_store_ps(s[k] + i, sk);
      _mm_store_ps(t[k] + i, tk);
      _mm_storeu_ps(o->lambda[k] + i, u.needLod ? Lambda4(lod.unit[k], S, T, q, inv) : _mm_setzero_ps());
    }
  }
  int whole = (n + 3) & ~3;  // the lanes computed, n rounded up to whole vectors
  for (int k = 0; k < kTmus; ++k) {
    const TmuJob& u = job.tmu[k];
    alignas(16) float scale[kBatch];
    // Sizes of each pixel's level (powers of two), and half a texel where the bilinear taps
    // start up and left of the coordinate.
    alignas(16) int32_t width[kBatch], heightMask[kBatch], half[kBatch];
    if (u.needLod) {
      // PlaceTexel four at a time: the LOD codes (0 for not-a-number, where the scalar form
      // has none) and the filter, then the level of each code.
      alignas(16) int32_t code[kBatch];
      alignas(16) int32_t minified[kBatch];
      const __m128 bias = _mm_set1_ps(u.lodBias), large = _mm_set1_ps(u.largeLod);
      for (int i = 0; i < whole; i += 4) {
        __m128 biased = _mm_add_ps(_mm_loadu_ps(o->lambda[k] + i), bias);
        // The operand order matters: _mm_max_ps returns its second operand when either one is
        // not-a-number, so such a lane becomes 0. Capping at 8 keeps the code inside the
        // nine-entry tables. A biased LOD of 3.7 gives code 3.
        __m128i c = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(biased, _mm_setzero_ps()), _mm_set1_ps(8.f)));
        _mm_store_si128(reinterpret_cast<__m128i*>(code + i), u.mipmap ? c : _mm_setzero_si128());
        // An all-ones mask where the pixel is minified. The comparison is false for not-a-number,
        // which selects the magnification filter as in PlaceTexel.
        _mm_store_si128(reinterpret_cast<__m128i*>(minified + i), _mm_castps_si128(_mm_cmpgt_ps(biased, large)));
      }
      const raster::MipLevel* levels = u.texture->level;
      for (int i = 0; i < whole; ++i) {
        const raster::MipLevel& level = levels[u.levelOfCode[code[i]]];
        bool bilinear = minified[i] ? u.bilinearMin : u.bilinearMag;
        o->texels[k][i] = level.texels;
        o->bilinear[k][i] = bilinear;
        scale[i] = u.scaleOfCode[code[i]];
        width[i] = level.width;
        heightMask[i] = level.height - 1;
        // 128 is half a texel in fixed point. A coordinate of 10.0 is 2560, less 128 is 2432:
        // texel 9 with fraction 128, an even mix of texels 9 and 10. Point sampling takes the
        // texel that holds the coordinate, so it has no shift.
        half[i] = bilinear ? 128 : 0;
      }
    } else {
      // One place serves the whole batch. needLod is off only without mipmapping and with equal
      // filters for both directions, so the LOD could not change the level or the filter.
      TexelPlace place = PlaceTexel(u, 0.f);
      for (int i = 0; i < whole; ++i) {
        o->texels[k][i] = place.level->texels;
        o->bilinear[k][i] = place.bilinear;
        scale[i] = place.scale;
        width[i] = place.level->width;
        heightMask[i] = place.level->height - 1;
        half[i] = place.bilinear ? 128 : 0;
      }
    }
    for (int i = 0; i < whole; i += 4) {
      __m128 sc = _mm_load_ps(scale + i);
      __m128i half4 = _mm_load_si128(reinterpret_cast<const __m128i*>(half + i));
      __m128i uu = _mm_sub_epi32(raster::ToFixed8x4(_mm_mul_ps(_mm_load_ps(s[k] + i), sc)), half4);
      __m128i vv = _mm_sub_epi32(raster::ToFixed8x4(_mm_mul_ps(_mm_load_ps(t[k] + i), sc)), half4);
      __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(width + i));
      __m128i wm = _mm_sub_epi32(w, _mm_set1_epi32(1));
      __m128i hm = _mm_load_si128(reinterpret_cast<const __m128i*>(heightMask + i));
      // The arithmetic shift rounds down for negative coordinates as well: -128 gives texel -1,
      // and its low byte gives fraction 128, so both parts still add up to -0.5.
      __m128i x0 = _mm_srai_epi32(uu, 8), y0 = _mm_srai_epi32(vv, 8);
      const __m128i one = _mm_set1_epi32(1);
      __m128i xa = WrapOrClamp4(x0, wm, u.clampS), xb = WrapOrClamp4(_mm_add_epi32(x0, one), wm, u.clampS);
      // Rows below 256 times widths up to 256 fit the low 16 bits of each lane.
      __m128i ya = _mm_mullo_epi16(WrapOrClamp4(y0, hm, u.clampT), w);
      __m128i yb = _mm_mullo_epi16(WrapOrClamp4(_mm_add_epi32(y0, one), hm, u.clampT), w);
      const __m128i byte = _mm_set1_epi32(255);
      // All four offsets are stored for each lane; where the pixel is point sampled, entries 1 to
      // 3 go unread.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->tap[k][0] + i), _mm_add_epi32(ya, xa));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->tap[k][1] + i), _mm_add_epi32(ya, xb));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->tap[k][2] + i), _mm_add_epi32(yb, xa));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->tap[k][3] + i), _mm_add_epi32(yb, xb));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->fu[k] + i), _mm_and_si128(uu, byte));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o->fv[k] + i), _mm_and_si128(vv, byte));
    }
  }
}


// The depth test of pixels g ... g + 7 (those below n) of a batch starting at buffer index row.
GLIDE_INLINE void DepthTest8(const PixelJob& job, const Inputs& in, size_t row, int g, int n, bool live[kBatch]) {
  alignas(16) uint16_t stored[8] = {};
  int count = n - g < 8 ? n - g : 8;
  // Copies only the pixels below n, so the depth buffer is not read past the span. The remaining
  // lanes keep 0 and their results are dropped.
  for (int i = 0; i < count; ++i) stored[i] = job.depth[row + size_t(g + i)];
  // Unsigned 16-bit values compared as signed ones moved down by 32768.
  const __m128i bias = _mm_set1_epi32(32768);
  // Subtracting 32768 maps 0 ... 65535 onto -32768 ... 32767, so the signed pack does not saturate
  // and the order is kept. For the stored values, flipping the top bit does the same within 16
  // bits.
  __m128i a = _mm_packs_epi32(_mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in.depthValue + g)), bias),
                              _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in.depthValue + g + 4)), bias));
  __m128i b = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(stored)), _mm_set1_epi16(short(0x8000)));
  __m128i pass = Compare8(job.depthFunction, a, b);
  if (count == 8) {
    // Stores eight flags at once, one byte each. The mask with 1 is needed because a passing lane
    // is 0xFF, while a bool must hold 0 or 1.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(live + g), _mm_and_si128(_mm_packs_epi16(pass, pass), _mm_set1_epi8(1)));
    return;
  }
  int bits = _mm_movemask_epi8(_mm_packs_epi16(pass, pass));
  for (int i = 0; i < count; ++i) live[g + i] = (bits >> i) & 1;
}


// The alpha test and the writes of eight pixels (batch lanes g ... g + 7, buffer index idx on)
// with their final colour; returns how many colours were written.
GLIDE_INLINE int WriteGroup(const PixelJob& job, const Inputs& in, const bool* live, size_t idx, int g, int x, int y,
                            __m128i r, __m128i gg, __m128i b, __m128i a) {
  // Widens the eight flag bytes to 16-bit lanes and turns each 1 into an all-ones mask.
  __m128i keep = _mm_cmpgt_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(live)),
                                                   _mm_setzero_si128()),
                                 _mm_setzero_si128());
  __m128i value = PackUnsigned16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in.depthValue + g)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.depthValue + g + 4)));
  // A null depth pointer stands for depth writes being off. The caller hands in whole groups only,
  // as all eight lanes are taken as pixels of the span.
  return Write8(job, keep, value, r, gg, b, a, job.color + idx, job.depthWrite ? job.depth + idx : nullptr, x, y);
}

// Whether the span can shade with the vector path: the combine and blend have one of the
// shortcut shapes, and every product stays within 8-bit operands.
bool VectorShading(const PixelJob& job) {
  if (job.colorKind == kColorGeneral || job.alphaKind == kAlphaGeneral) return false;
  if (job.blend && job.blendKind == kBlendGeneral) return false;
  // The detail factor is a job value and may lie outside 0 ... 255, where the 16-bit products
  // could overflow: 255 * 255 = 65025 still fits. The negated form also refuses a detailMax that
  // is not a number.
  for (int k = 0; k < job.tmuCount; ++k)
    if (job.tmu[k].kind == kUnitDetailAdd && !(job.tmu[k].detailMax >= 0.f && job.tmu[k].detailMax <= 255.f))
      return false;
  return true;
}

// The shading of a batch with the vector path: depth, texels and fog factors pixel by pixel,
// the combine, fog and blend eight pixels at a time, then the writes pixel by pixel. The
// pixels of a batch are distinct, so the order of their steps does not matter.
template <int kTmus, bool kFog, bool kBlend>
GLIDE_INLINE uint64_t ShadeBatch(const PixelJob& job, int x, int y, const Inputs& in, int n) {
  // TMU 1 passing its texel to TMU 0's detail add: the add is done in the vector part.
  const bool detailAdd = kTmus == 2 && job.tmu[0].kind == kUnitDetailAdd && job.tmu[1].kind == kUnitPass && !job.chroma;
  // The zeros matter: pixels that fail a test and lanes past n are still loaded by the vector part
  // below, and need defined values there.
  alignas(16) uint32_t tex[kBatch] = {}, upstream[kBatch] = {};
  alignas(16) int detail[kBatch] = {}, fog[kBatch] = {};
  alignas(16) uint16_t dst[kBatch] = {};
  alignas(16) int16_t outC[4][kBatch];
  bool live[kBatch];
  size_t row = size_t(y) * size_t(job.stride) + size_t(x);
  if (job.depthTest) {
    DepthTest8(job, in, row, 0, n, live);
    if (n > 8) DepthTest8(job, in, row, 8, n, live);
  } else {
    for (int i = 0; i < n; ++i) live[i] = true;
  }
  for (int i = 0; i < n; ++i) {
    if (!live[i]) continue;
    int wz = in.wz[i];
    if constexpr (kTmus > 0) {
      // Keeps both texels apart and leaves the sum to the vector loop. This is ruled out with a
      // chroma key, which needs the finished texture colour of each pixel in this loop.
      if (detailAdd) {
        upstream[i] = UnitTexel(in, 1, i);
        tex[i] = UnitTexel(in, 0, i);
        detail[i] = DetailFactor(job.tmu[0], in.lambda[0][i]);
      } else {
        tex[i] = SampleUnits<kTmus>(job, in, i);
      }
    }
    if (job.chroma) {
      int other = job.state->colorOther;
      uint32_t o = other == GR_COMBINE_OTHER_TEXTURE    ? tex[i]
                   : other == GR_COMBINE_OTHER_CONSTANT ? job.constant
                                                        : Argb(in.ia[i], in.ir[i], in.ig[i], in.ib[i]);
      if ((o & 0x00FFFFFFu) == job.chromaKey) {
        live[i] = false;
        continue;
      }
    }
    if constexpr (kFog) fog[i] = FogFactor(job, wz, in.ia[i], in.ooz[i]);
    // The destination is read before any write of the batch, and only for pixels still live. For
    // the others the vector part blends with 0, and the result is not written.
    if constexpr (kBlend) dst[i] = job.color[row + size_t(i)];
  }

  uint64_t written = 0;
  for (int g = 0; g < n; g += 8) {
    __m128i tr = _mm_setzero_si128(), tg = tr, tb = tr, ta = tr;
    if constexpr (kTmus > 0) {
      tr = Channel8<16>(tex + g), tg = Channel8<8>(tex + g), tb = Channel8<0>(tex + g), ta = Channel8<24>(tex + g);
      if (detailAdd) {
        __m128i f = Load8(detail + g);
        // In 16-bit lanes the sum reaches at most 255 + 255 = 510, so it can be cut to 255
        // afterwards without overflow.
        tr = Min255(_mm_add_epi16(Mul255x8(f, Channel8<16>(upstream + g)), tr));
        tg = Min255(_mm_add_epi16(Mul255x8(f, Channel8<8>(upstream + g)), tg));
        tb = Min255(_mm_add_epi16(Mul255x8(f, Channel8<0>(upstream + g)), tb));
      }
    }
    __m128i ir = Load8(in.ir + g), ig = Load8(in.ig + g), ib = Load8(in.ib + g), ia = Load8(in.ia + g);
    __m128i f = kFog ? Load8(fog + g) : _mm_setzero_si128();
    __m128i p = kBlend ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + g)) : _mm_setzero_si128();
    __m128i cr, cg, cb, ca;
    Combine8<kFog, kBlend>(job, tr, tg, tb, ta, ir, ig, ib, ia, f, p, &cr, &cg, &cb, &ca);
    // Only a full group may use the eight-wide writes. A shorter last group is stored in outC and
    // finished by the loop below.
    if (n - g >= 8) {  // a whole group: tests and writes eight at a time
      written += WriteGroup(job, in, live + g, row + size_t(g), g, x + g, y, cr, cg, cb, ca);
      continue;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(outC[0] + g), cr);
    _mm_store_si128(reinterpret_cast<__m128i*>(outC[1] + g), cg);
    _mm_store_si128(reinterpret_cast<__m128i*>(outC[2] + g), cb);
    _mm_store_si128(reinterpret_cast<__m128i*>(outC[3] + g), ca);
  }

  // Starts at the last multiple of 8: for n = 13 the group above wrote pixels 0 to 7, and this
  // loop takes 8 to 12. For n = 16 it does nothing. The alpha test comes before the depth write,
  // so a rejected pixel leaves depth alone.
  for (int i = n & ~7; i < n; ++i) {
    if (!live[i]) continue;
    if (job.alphaTest != GR_CMP_ALWAYS && !Compare(job.alphaTest, outC[3][i], job.alphaRef)) continue;
    size_t idx = row + size_t(i);
    if (job.depthWrite) job.depth[idx] = uint16_t(in.depthValue[i]);
    if (!job.writeColor) continue;
    int r = outC[0][i], gg = outC[1][i], b = outC[2][i];
    job.color[idx] = job.dither == raster::Dither::kOff
                         ? raster::Pack565(r, gg, b)
                         : raster::Pack565Dither(r, gg, b, raster::DitherThreshold(job.dither, x + i, y));
    ++written;
  }
  return written;
}

// Covers x0 up to but not including x1 and returns how many colours were written. A span from 10
// to 45 runs as batches of 16, 16 and 3. Restarting from the planes for each batch keeps the
// rounding error of the steps from growing along a long span.
template <int kTmus, bool kFog, bool kBlend>
uint64_t SpanT(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  float base[kVaryingCount];
  const float* d = job.step;
  const SpanLod& lod = job.lod;
  uint64_t written = 0;
  const bool vector = VectorShading(job);
  Inputs in{};  // lanes past the span's end are computed and never used
  // Batches start on the planes' exact values; within one, the inputs of all its pixels are
  // found first (independent of each other), then the pixels are shaded.
  for (int x = x0; x < x1; x += kBatch) {
    int n = x1 - x < kBatch ? x1 - x : kBatch;
    p.AtPixel(x, y, base);
    BatchInputs<kTmus>(job, base, d, lod, n, &in);
    if (vector) {
      written += ShadeBatch<kTmus, kFog, kBlend>(job, x, y, in, n);
    } else {
      for (int i = 0; i < n; ++i) written += ShadeOne<kTmus, kFog, kBlend>(job, x + i, y, in, i);
    }
  }
  return written;
}

// Shades one pixel straight from a set of varyings: the steps are zero and there are no gradients,
// so job.step and job.lod are not read. Only lane 0 of the inputs is filled.
template <int kTmus, bool kFog, bool kBlend>
uint64_t PixelT(const PixelJob& job, int x, int y, const float* v) {
  static const float kZero[kVaryingCount] = {};
  PixelIn p;
  PixelInputs<kTmus>(job, v, kZero, 0.f, nullptr, &p);
  Inputs in;
  StoreInputs<kTmus>(job, p, 0, &in);
  return uint64_t(ShadeOne<kTmus, kFog, kBlend>(job, x, y, in, 0));
}

using SpanFn = uint64_t (*)(const PixelJob&, const raster::Planes&, int, int, int);
using PixelFn = uint64_t (*)(const PixelJob&, int, int, const float*);

template <int kTmus>
constexpr SpanFn kSpans[4] = {SpanT<kTmus, false, false>, SpanT<kTmus, false, true>, SpanT<kTmus, true, false>,
                              SpanT<kTmus, true, true>};
template <int kTmus>
constexpr PixelFn kPixels[4] = {PixelT<kTmus, false, false>, PixelT<kTmus, false, true>, PixelT<kTmus, true, false>,
                                PixelT<kTmus, true, true>};

// Fog counts 2 and blending 1. The entries of kSpans and kPixels are listed in this order, so fog
// without blending is entry 2 in both; a change here must be made there too.
int Variant(const PixelJob& job) { return (job.fogMode != GR_FOG_DISABLE ? 2 : 0) + (job.blend ? 1 : 0); }

bool gForceGeneral = false;

// Unit 0 has to be prepared before unit 1, which may take over its q; tmu0 is not read for unit 0.
// The texture needs at least one level, with the levels in rising order of LOD code, as the search
// for a level stops at the first code that is too high.
void PrepareUnit(const Device& d, const TmuState& ts, int k, const TmuJob* tmu0, TmuJob* t,
                 const DecodedTexture* texture) {
  t->texture = texture;
  t->bilinearMin = ts.minFilter == GR_TEXTUREFILTER_BILINEAR;
  t->bilinearMag = ts.magFilter == GR_TEXTUREFILTER_BILINEAR;
  t->clampS = ts.clampS == GR_TEXTURECLAMP_CLAMP;
  t->clampT = ts.clampT == GR_TEXTURECLAMP_CLAMP;
  t->mipmap = ts.mipmapMode != GR_MIPMAP_DISABLE && texture->count > 1;
  t->lodBias = ts.lodBias;
  t->rgbFunction = ts.rgbFunction;
  t->rgbFactor = ts.rgbFactor;
  t->alphaFunction = ts.alphaFunction;
  t->alphaFactor = ts.alphaFactor;
  t->rgbInvert = ts.rgbInvert != 0;
  t->alphaInvert = ts.alphaInvert != 0;
  t->passThrough = ts.rgbFunction == GR_COMBINE_FUNCTION_LOCAL && ts.alphaFunction == GR_COMBINE_FUNCTION_LOCAL &&
                   !ts.rgbInvert && !ts.alphaInvert;
  t->detailBias = float(ts.detailBias);
  t->detailScale = float(1 << (ts.detailScale & 7));
  t->detailMax = ts.detailMax * 255.f;
  // Factor source 4 is the detail factor and 5 the LOD fraction, and both depend on lambda. A unit
  // that only passes its texel on reads neither.
  bool lodFactors = !t->passThrough &&
                    (ReadsFactor(ts.rgbFunction, ts.rgbFactor, 4) || ReadsFactor(ts.rgbFunction, ts.rgbFactor, 5) ||
                     ReadsFactor(ts.alphaFunction, ts.alphaFactor, 4) ||
                     ReadsFactor(ts.alphaFunction, ts.alphaFactor, 5));
  t->needLod = t->mipmap || ts.minFilter != ts.magFilter || lodFactors;
  t->largeLod = float(texture->lod[0]);
  // Finds the last level whose LOD code is not above the one asked for. With levels 2, 3 and 4,
  // codes 0 to 2 use index 0, code 3 uses index 1 and codes 4 to 8 use index 2, so each code has a
  // usable level.
  for (int code = 0; code <= 8; ++code) {
    int index = 0;
    while (index + 1 < texture->count && texture->lod[index + 1] <= code) ++index;
    t->levelOfCode[code] = index;
    t->scaleOfCode[code] = kLodScale[texture->lod[index]];
    const raster::MipLevel& level = texture->level[index];
    t->widthOfCode[code] = level.width;
    t->heightMaskOfCode[code] = level.height - 1;
    // Offsets are counted from the first level's texels, so the levels have to lie in one block of
    // memory at or after the first. texelCount relies on the last level ending that block.
    t->offsetOfCode[code] = int32_t(level.texels - texture->level[0].texels);
  }
  const raster::MipLevel& last = texture->level[texture->count - 1];
  t->texelCount = int32_t(last.texels - texture->level[0].texels) + last.width * last.height;
  if (t->passThrough)
    t->kind = kUnitPass;
  else if (ts.rgbFunction == GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL && ts.rgbFactor == GR_COMBINE_FACTOR_DETAIL_FACTOR &&
           !ts.rgbInvert && ts.alphaFunction == GR_COMBINE_FUNCTION_LOCAL && !ts.alphaInvert && !gForceGeneral)
    t->kind = kUnitDetailAdd;
  else
    t->kind = kUnitGeneral;
  // Without a hint both units share the vertex's s, t and 1/w. If only unit 0 has its own q, unit
  // 1 follows it, because its default is tmu0->q and not kOow.
  uint32_t hint = d.State().stwHint;
  if (k == 0) {
    t->s = kS0;
    t->t = kT0;
    t->q = (hint & GR_STWHINT_W_DIFF_TMU0) ? kQ0 : kOow;
  } else {
    t->s = (hint & GR_STWHINT_ST_DIFF_TMU1) ? kS1 : kS0;
    t->t = (hint & GR_STWHINT_ST_DIFF_TMU1) ? kT1 : kT0;
    t->q = (hint & GR_STWHINT_W_DIFF_TMU1) ? kQ1 : tmu0->q;
  }
}

int ColorKindOf(const RenderState& s) {
  int f = s.colorFunction, k = s.colorFactor, l = s.colorLocal, o = s.colorOther;
  // The iterated colour is the one shape with an inverted shortcut, so it is tested before the
  // next line sends all other inverted combines to the general path.
  if (f == GR_COMBINE_FUNCTION_LOCAL && l == GR_COMBINE_LOCAL_ITERATED)
    return s.colorInvert ? kColorInverseIterated : kColorIterated;
  if (s.colorInvert) return kColorGeneral;
  if (f == GR_COMBINE_FUNCTION_LOCAL && l == GR_COMBINE_LOCAL_CONSTANT) return kColorConstant;
  if (f != GR_COMBINE_FUNCTION_SCALE_OTHER || o != GR_COMBINE_OTHER_TEXTURE) return kColorGeneral;
  if (k == GR_COMBINE_FACTOR_ONE) return kColorTexture;
  if (k == GR_COMBINE_FACTOR_ONE_MINUS_LOCAL && l == GR_COMBINE_LOCAL_ITERATED) return kColorTextureTimesInverseIterated;
  if (k == GR_COMBINE_FACTOR_LOCAL && l == GR_COMBINE_LOCAL_ITERATED) return kColorTextureTimesIterated;
  // Texture times the constant or one minus it: the pixel's scale is the same for all pixels.
  if ((k == GR_COMBINE_FACTOR_LOCAL || k == GR_COMBINE_FACTOR_ONE_MINUS_LOCAL) && l == GR_COMBINE_LOCAL_CONSTANT)
    return kColorTextureTimesConstant;
  return kColorGeneral;
}

int AlphaKindOf(const RenderState& s) {
  int f = s.alphaFunction, k = s.alphaFactor, l = s.alphaLocal, o = s.alphaOther;
  if (s.alphaInvert) return kAlphaGeneral;
  if (f == GR_COMBINE_FUNCTION_LOCAL && l == GR_COMBINE_LOCAL_ITERATED) return kAlphaIterated;
  if (f == GR_COMBINE_FUNCTION_LOCAL && l == GR_COMBINE_LOCAL_CONSTANT) return kAlphaConstant;
  if (f != GR_COMBINE_FUNCTION_SCALE_OTHER || o != GR_COMBINE_OTHER_TEXTURE) return kAlphaGeneral;
  if (k == GR_COMBINE_FACTOR_ONE) return kAlphaTexture;
  // For alpha these two factors read the same value, so both get the shortcut.
  bool byLocal = k == GR_COMBINE_FACTOR_LOCAL || k == GR_COMBINE_FACTOR_LOCAL_ALPHA;
  if (byLocal && l == GR_COMBINE_LOCAL_ITERATED) return kAlphaTextureTimesIterated;
  if (byLocal && l == GR_COMBINE_LOCAL_CONSTANT) return kAlphaTextureTimesConstant;
  return kAlphaGeneral;
}

// Counts only when job.blend is set. The plain copy, source one and destination zero, also comes
// out as general here, but PrepareJob leaves blend off for it and VectorShading then ignores the
// kind.
int BlendKindOf(const RenderState& s) {
  if (s.blendRgbSrc == GR_BLEND_SRC_ALPHA && s.blendRgbDst == GR_BLEND_ONE_MINUS_SRC_ALPHA) return kBlendOver;
  if (s.blendRgbSrc == GR_BLEND_SRC_ALPHA && s.blendRgbDst == GR_BLEND_ONE) return kBlendAdd;
  if (s.blendRgbSrc == GR_BLEND_ONE && s.blendRgbDst == GR_BLEND_ONE) return kBlendOneOne;
  return kBlendGeneral;
}

// Decides whether unit 1 runs at all. Factor source 2 is the other alpha, so a unit can depend on
// its upstream even when its function does not use the other colour.
bool UnitReadsOther(const TmuState& t) {
  return FuncUsesOther(t.rgbFunction) || FuncUsesOther(t.alphaFunction) ||
         ReadsFactor(t.rgbFunction, t.rgbFactor, 2) || ReadsFactor(t.alphaFunction, t.alphaFactor, 2);
}

}  // namespace

// Returns false, with the job only partly filled, when there is no colour buffer to draw to. The
// job points into the device's state and buffers, so it is good only as long as those stay in
// place and unchanged.
bool PrepareJob(Device& d, PixelJob* job) {
  const RenderState& s = d.State();
  job->device = &d;
  job->state = &s;
  job->color = d.DrawBuffer();
  // May be null without a depth buffer. depthTest, and with it depthWrite, is then off, so the
  // shading code does not touch the pointer.
  job->depth = d.hasDepth ? d.depth.data() : nullptr;
  job->stride = d.stride;
  if (!job->color) return false;
  job->constant = ToArgb(s.constantColor, d.colorFormat);
  job->fogColor = ToArgb(s.fogColor, d.colorFormat);
  // Flipping the colour bits gives 255 minus each channel: 0x40 (64) becomes 0xBF (191). The alpha
  // byte is kept.
  job->colorScale = s.colorFactor == GR_COMBINE_FACTOR_ONE_MINUS_LOCAL ? job->constant ^ 0x00FFFFFFu : job->constant;
  job->chromaKey = ToArgb(s.chromakeyValue, d.colorFormat) & 0x00FFFFFFu;
  job->chroma = s.chromakeyMode == GR_CHROMAKEY_ENABLE;

  // Which inputs the combine units read.
  bool colorTex = (s.colorOther == GR_COMBINE_OTHER_TEXTURE &&
                   (FuncUsesOther(s.colorFunction) || job->chroma)) ||
                  ReadsFactor(s.colorFunction, s.colorFactor, 4) ||
                  (s.alphaOther == GR_COMBINE_OTHER_TEXTURE && ReadsFactor(s.colorFunction, s.colorFactor, 2));
  bool alphaTex = (s.alphaOther == GR_COMBINE_OTHER_TEXTURE &&
                   (FuncUsesOther(s.alphaFunction) || ReadsFactor(s.alphaFunction, s.alphaFactor, 2))) ||
                  ReadsFactor(s.alphaFunction, s.alphaFactor, 4);
  job->tmuCount = 0;
  // A unit is resolved and sampled only if its result is read; untextured states run with tmuCount
  // 0. Unit 1 is added only when unit 0 takes an input from it.
  if ((colorTex || alphaTex) && d.tmuCount >= 1) {
    job->tmuCount = 1;
    PrepareUnit(d, s.tmu[0], 0, nullptr, &job->tmu[0], d.tmu[0].Resolve(s.tmu[0]));
    if (d.tmuCount >= 2 && UnitReadsOther(s.tmu[0])) {
      job->tmuCount = 2;
      PrepareUnit(d, s.tmu[1], 1, &job->tmu[0], &job->tmu[1], d.tmu[1].Resolve(s.tmu[1]));
    }
  }

  job->depthTest = s.depthMode != GR_DEPTHBUFFER_DISABLE && d.hasDepth;
  job->compareToBias = s.depthMode == GR_DEPTHBUFFER_ZBUFFER_COMPARE_TO_BIAS ||
                       s.depthMode == GR_DEPTHBUFFER_WBUFFER_COMPARE_TO_BIAS;
  job->wDepth = s.depthMode == GR_DEPTHBUFFER_WBUFFER || s.depthMode == GR_DEPTHBUFFER_WBUFFER_COMPARE_TO_BIAS;
  job->depthWrite = job->depthTest && s.depthMask != 0;
  job->depthFunction = s.depthFunction;
  job->depthBias = s.depthBias;
  job->fogMode = s.fogMode & 0xFF;
  // Lists each reader of the w-depth, since wz is 0 when this is off. Comparing to the bias does
  // not look at w, so that mode alone does not need it. A new use of wz has to be added here.
  job->needW = (job->depthTest && job->wDepth && !job->compareToBias) || job->fogMode == GR_FOG_WITH_TABLE ||
               s.colorLocal == GR_COMBINE_LOCAL_DEPTH || s.alphaLocal == GR_COMBINE_LOCAL_DEPTH;
  job->alphaTest = s.alphaTestFunction;
  job->alphaRef = int(s.alphaTestReference & 0xFF);
  job->blendSrc = s.blendRgbSrc;
  job->blendDst = s.blendRgbDst;
  job->blend = !(s.blendRgbSrc == GR_BLEND_ONE && s.blendRgbDst == GR_BLEND_ZERO);
  job->writeColor = s.colorMaskRgb != 0;
  job->dither = s.ditherMode == GR_DITHER_4x4   ? raster::Dither::k4x4
                : s.ditherMode == GR_DITHER_2x2 ? raster::Dither::k2x2
                                                : raster::Dither::kOff;
  job->general = gForceGeneral;
  job->colorKind = job->general ? kColorGeneral : ColorKindOf(s);
  job->alphaKind = job->general ? kAlphaGeneral : AlphaKindOf(s);
  job->blendKind = job->general ? kBlendGeneral : BlendKindOf(s);
  // Each entry is stored with its successor, and the last one with 255. An entry of 10 followed by
  // 20 packs to 0x0014000A, the entry in the low half and the next in the high half.
  if (job->fogMode == GR_FOG_WITH_TABLE)
    for (int i = 0; i < 64; ++i) {
      job->fogEntry[i] = d.FogTable()[i];
      job->fogNext[i] = i < 63 ? d.FogTable()[i + 1] : 255;
      job->fogPairs[i] = uint32_t(job->fogEntry[i]) | uint32_t(job->fogNext[i]) << 16;
    }
  // Has to come after the kinds, the blend flags and the texture units are set, because
  // VectorShading reads them.
  job->vectorSpan = VectorShading(*job) && VectorSpanFits(*job);
  // The key is compared with the constant colour here, so the outcome is the same for the whole
  // job: when this is set, the chroma test rejects each pixel that reaches it.
  job->keyedOut = job->chroma && s.colorOther == GR_COMBINE_OTHER_CONSTANT && (job->constant & 0x00FFFFFFu) == job->chromaKey;
  return true;
}

// Replaces only the texture pointers. The level tables, offsets and texel count from PrepareUnit
// are kept, so the textures resolved now must have the same level layout as before.
void RefreshJobTextures(Device& d, PixelJob* job) {
  for (int k = 0; k < job->tmuCount; ++k) job->tmu[k].texture = d.tmu[k].Resolve(d.State().tmu[k]);
}

// Must follow PrepareJob, as it reads the unit count, needLod and each unit's varyings. The LOD
// data is cleared first so that no gradients of an earlier triangle remain. Only the x steps are
// kept for the span loop; y enters through the planes at the start of each batch.
void PreparePlanes(const raster::Planes& p, PixelJob* job) {
  for (int k = 0; k < kVaryingCount; ++k) job->step[k] = float(p.dx[k]);
  job->lod = SpanLod{};
  for (int k = 0; k < job->tmuCount; ++k) {
    const TmuJob& t = job->tmu[k];
    if (!t.needLod) continue;
    job->lod.valid = true;
    job->lod.unit[k] = LodGradients{float(p.dx[t.s]), float(p.dy[t.s]), float(p.dx[t.t]),
                                    float(p.dy[t.t]), float(p.dx[t.q]), float(p.dy[t.q])};
  }
}

uint64_t ShadeSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  if (job.vectorSpan) return VectorSpan(job, p, y, x0, x1);
  int v = Variant(job);
  switch (job.tmuCount) {
    case 0: return kSpans<0>[v](job, p, y, x0, x1);
    case 1: return kSpans<1>[v](job, p, y, x0, x1);
    default: return kSpans<2>[v](job, p, y, x0, x1);
  }
}

uint64_t ShadeTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                       const raster::ClipRect& clip) {
  if (job.vectorSpan) return VectorTriangle(job, p, tri, clip);
  uint64_t written = 0;
  tri.ForEachSpan(clip, [&](int y, int x0, int x1) { written += ShadeSpan(job, p, y, x0, x1); });
  return written;
}

// Pending spans of earlier triangles must reach the buffers before this one is drawn directly, or
// overlapping pixels would come out in the wrong order. The count returned includes those flushed
// spans. The wide path takes the triangle's number and handles pending spans itself.
uint64_t ShadeTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& p,
                              const raster::TriangleSpans& tri, const raster::ClipRect& clip) {
  if (job.vectorSpan) return VectorTriangleInOrder(job, number, p, tri, clip);
  return FlushPendingSpans() + ShadeTriangle(job, p, tri, clip);
}

// Only the AVX2 groups of triangles' short spans are left pending.
uint64_t FlushPendingSpans() { return FlushWidePending(); }

bool SpansPending() { return WideSpansPending(); }

// Takes the varyings in the order VertexVaryings writes them, with texture coordinates not yet
// divided by q. The position is not clipped, so x and y must lie inside the buffers.
uint64_t ShadePixel(const PixelJob& job, int x, int y, const float* v) {
  int variant = Variant(job);
  switch (job.tmuCount) {
    case 0: return kPixels<0>[variant](job, x, y, v);
    case 1: return kPixels<1>[variant](job, x, y, v);
    default: return kPixels<2>[variant](job, x, y, v);
  }
}

// Jobs prepared earlier already hold their shortcut kinds, so the cache has to be dropped for the
// switch to take effect. A job the caller still holds keeps its old path until it is prepared
// again.
void ForceGeneralPixelPath(bool on) {
  gForceGeneral = on;
  InvalidateJobCache();
}

}  // namespace glide
