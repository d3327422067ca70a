#include "platform/glide/pixel_pipeline.h"

#include <cmath>

#include "platform/glide/raster_pixel.h"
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

constexpr float kLodScale[9] = {1.f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f};

bool FuncUsesOther(int f) { return f >= GR_COMBINE_FUNCTION_SCALE_OTHER && f <= 8; }
bool FuncUsesFactor(int f) {
  return (f >= GR_COMBINE_FUNCTION_SCALE_OTHER && f <= GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL) ||
         f == GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL_ALPHA;
}
int FactorBase(int factor) { return factor & 7; }

// Whether a combine (function, factor) reads the given factor source (2 other alpha,
// 4 texture alpha or detail, 5 LOD fraction).
bool ReadsFactor(int function, int factor, int base) {
  return FuncUsesFactor(function) && FactorBase(factor) == base;
}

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
  int fa = FactorValue(alphaFactor, localA, localA, otherA, special, lodFraction);
  int a = CombineValue(alphaFunction, fa, localA, otherA, localA);
  if (alphaInvert) a = 255 - a;
  return Argb(a, out[0], out[1], out[2]);
}

struct LodGradients {
  float sx, sy, tx, ty, qx, qy;
};

struct SpanLod {
  bool valid = false;
  LodGradients unit[GLIDE_NUM_TMU];
};

inline float Lambda(const LodGradients& g, float s, float t, float q, float invQ) {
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

inline uint32_t SampleUnits(const PixelJob& job, const float* v, const SpanLod* lod) {
  uint32_t upstream = 0;
  for (int k = job.tmuCount - 1; k >= 0; --k) {
    const TmuJob& t = job.tmu[k];
    float q = v[t.q];
    float invQ = 1.0f / q;
    float s = v[t.s] * invQ, tt = v[t.t] * invQ;
    const DecodedTexture& tex = *t.texture;
    int largeLod = tex.lod[0];
    float lambda = 0.f;
    int index = 0;
    bool bilinear = t.bilinearMag;
    if (t.needLod) {
      if (lod && lod->valid) lambda = Lambda(lod->unit[k], v[t.s], v[t.t], q, invQ);
      float biased = lambda + t.lodBias;
      if (biased > float(largeLod)) bilinear = t.bilinearMin;
      if (t.mipmap) {
        float code = std::floor(biased);
        while (index + 1 < tex.count && float(tex.lod[index + 1]) <= code) ++index;
      }
    }
    const raster::MipLevel& level = tex.level[index];
    float scale = kLodScale[tex.lod[index]];
    int32_t u8 = raster::ToFixed8(s * scale), v8 = raster::ToFixed8(tt * scale);
    uint32_t texel = bilinear ? raster::SampleBilinear(level, u8, v8, t.clampS, t.clampT)
                              : raster::SamplePoint(level, u8, v8, t.clampS, t.clampT);
    if (t.passThrough) {
      upstream = texel;
      continue;
    }
    int detail = 0, lodFraction = 0;
    if (t.needLod) {
      float df = (t.detailBias - lambda) * t.detailScale;
      df = df < 0.f ? 0.f : (df > t.detailMax ? t.detailMax : df);
      detail = int(df);
      float b = lambda + t.lodBias;
      float fr = b - std::floor(b);
      lodFraction = ColorValue(fr * 255.f);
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
    case 0xf: return source ? 0 : prefogC;  // alpha saturate: min(srcA, 1 - dstA) = 0
    default: return 0;
  }
}

inline void ShadeOne(const PixelJob& job, int x, int y, const float* v, const SpanLod* lod) {
  const RenderState& s = *job.state;
  size_t idx = size_t(y) * size_t(job.stride) + size_t(x);

  // Depth.
  int wz = job.needW ? WDepthFromOow(v[kOow]) : 0;
  int depthValue = 0;
  if (job.depthTest) {
    if (job.compareToBias) {
      depthValue = job.depthBias & 0xFFFF;
    } else {
      int raw = job.wDepth ? wz : ZValue(v[kOoz]);
      depthValue = raw + job.depthBias;
      depthValue = depthValue < 0 ? 0 : (depthValue > 0xFFFF ? 0xFFFF : depthValue);
    }
    if (!Compare(job.depthFunction, depthValue, job.depth[idx])) return;
  }

  // Texture units.
  uint32_t tex = job.tmuCount > 0 ? SampleUnits(job, v, lod) : 0;

  // Colour and alpha combine.
  int ir = ColorValue(v[kR]), ig = ColorValue(v[kG]), ib = ColorValue(v[kB]), ia = ColorValue(v[kA]);
  uint32_t iterated = Argb(ia, ir, ig, ib);
  uint32_t local;
  switch (s.colorLocal) {
    case GR_COMBINE_LOCAL_CONSTANT: local = job.constant; break;
    case GR_COMBINE_LOCAL_DEPTH: local = Argb(0, wz >> 8, wz >> 8, wz >> 8); break;
    default: local = iterated; break;
  }
  uint32_t other;
  switch (s.colorOther) {
    case GR_COMBINE_OTHER_TEXTURE: other = tex; break;
    case GR_COMBINE_OTHER_CONSTANT: other = job.constant; break;
    default: other = iterated; break;
  }
  if (job.chroma && (other & 0x00FFFFFFu) == job.chromaKey) return;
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
  int c[3];
  int lc[3] = {ArgbR(local), ArgbG(local), ArgbB(local)};
  int oc[3] = {ArgbR(other), ArgbG(other), ArgbB(other)};
  for (int i = 0; i < 3; ++i) {
    int f = FactorValue(s.colorFactor, lc[i], localA, otherA, texA, 0);
    int r = CombineValue(s.colorFunction, f, lc[i], oc[i], localA);
    c[i] = s.colorInvert ? 255 - r : r;
  }
  int fa = FactorValue(s.alphaFactor, localA, localA, otherA, texA, 0);
  int a = CombineValue(s.alphaFunction, fa, localA, otherA, localA);
  if (s.alphaInvert) a = 255 - a;

  // Alpha test.
  if (!Compare(job.alphaTest, a, job.alphaRef)) return;

  // Fog.
  int prefog[3] = {c[0], c[1], c[2]};
  if (job.fogMode != GR_FOG_DISABLE) {
    int f;
    switch (job.fogMode) {
      case GR_FOG_WITH_TABLE: f = FogFromTable(job.device->fogTable, uint16_t(wz)); break;
      case GR_FOG_WITH_ITERATED_ALPHA: f = ia; break;
      case GR_FOG_WITH_ITERATED_Z: f = ZValue(v[kOoz]) >> 8; break;
      default: f = 0; break;
    }
    int fc[3] = {ArgbR(job.fogColor), ArgbG(job.fogColor), ArgbB(job.fogColor)};
    for (int i = 0; i < 3; ++i) c[i] = Clamp255(c[i] + Div255Signed((fc[i] - c[i]) * f));
  }

  // Blending.
  if (job.blend) {
    int d[3];
    raster::Unpack565(job.color[idx], &d[0], &d[1], &d[2]);
    for (int i = 0; i < 3; ++i) {
      int sf = BlendFactor(job.blendSrc, true, c[i], a, d[i], prefog[i]);
      int df = BlendFactor(job.blendDst, false, c[i], a, d[i], prefog[i]);
      c[i] = Clamp255(Mul255(c[i], sf) + Mul255(d[i], df));
    }
  }

  // Writes.
  if (job.writeColor) {
    job.color[idx] = job.dither == raster::Dither::kOff
                         ? raster::Pack565(c[0], c[1], c[2])
                         : raster::Pack565Dither(c[0], c[1], c[2], raster::DitherThreshold(job.dither, x, y));
    ++job.device->stats.pixelsWritten;
  }
  if (job.depthWrite) job.depth[idx] = uint16_t(depthValue);
}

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
  bool lodFactors = !t->passThrough &&
                    (ReadsFactor(ts.rgbFunction, ts.rgbFactor, 4) || ReadsFactor(ts.rgbFunction, ts.rgbFactor, 5) ||
                     ReadsFactor(ts.alphaFunction, ts.alphaFactor, 4) ||
                     ReadsFactor(ts.alphaFunction, ts.alphaFactor, 5));
  t->needLod = t->mipmap || ts.minFilter != ts.magFilter || lodFactors;
  uint32_t hint = d.state.stwHint;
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

bool UnitReadsOther(const TmuState& t) {
  return FuncUsesOther(t.rgbFunction) || FuncUsesOther(t.alphaFunction) ||
         ReadsFactor(t.rgbFunction, t.rgbFactor, 2) || ReadsFactor(t.alphaFunction, t.alphaFactor, 2);
}

}  // namespace

bool PrepareJob(Device& d, PixelJob* job) {
  const RenderState& s = d.state;
  job->device = &d;
  job->state = &s;
  job->color = d.DrawBuffer();
  job->depth = d.hasDepth ? d.depth.data() : nullptr;
  job->stride = d.stride;
  if (!job->color) return false;
  job->constant = ToArgb(s.constantColor, d.colorFormat);
  job->fogColor = ToArgb(s.fogColor, d.colorFormat);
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
  return true;
}

void ShadeSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  float v[kVaryingCount], dv[kVaryingCount];
  for (int k = 0; k < kVaryingCount; ++k) dv[k] = float(p.dx[k]);
  SpanLod lod;
  for (int k = 0; k < job.tmuCount; ++k) {
    if (!job.tmu[k].needLod) continue;
    lod.valid = true;
    const TmuJob& t = job.tmu[k];
    lod.unit[k] = LodGradients{float(p.dx[t.s]), float(p.dy[t.s]), float(p.dx[t.t]),
                               float(p.dy[t.t]), float(p.dx[t.q]), float(p.dy[t.q])};
  }
  // Re-anchor on the planes every 32 pixels so that the sums do not drift.
  for (int x = x0; x < x1;) {
    p.AtPixel(x, y, v);
    int end = x + 32 < x1 ? x + 32 : x1;
    for (; x < end; ++x) {
      ShadeOne(job, x, y, v, &lod);
      for (int k = 0; k < kVaryingCount; ++k) v[k] += dv[k];
    }
  }
}

void ShadePixel(const PixelJob& job, int x, int y, const float* v) { ShadeOne(job, x, y, v, nullptr); }

}  // namespace glide
