// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics (a known false
// alarm of -Wmaybe-uninitialized); it is off for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "platform/glide/span_widest.h"

#include <immintrin.h>

// Every function here is compiled for AVX-512 (F, BW, VL, VBMI; without fused multiply-add, so
// each float operation rounds as its SSE2 form does). A group is two batches of sixteen pixels:
// each 32-bit step of a batch in one vector of sixteen lanes, each 16-bit step of the group in
// one vector of 32, every step with the arithmetic of the SSE2 and AVX2 lanes (pixel_simd.h,
// raster_simd.h, wdepth.h, span_lanes16.h). Mask registers hold the pixels kept, and the ends
// of spans are read and written through them.

#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_widest.h"
#include "platform/glide/span_shapes.h"

namespace glide {

namespace {

using raster::F16;
using raster::I16;
using raster::Set32;
using raster::FastLog2x16;
using raster::ToFixed8x16;
using raster::WDepthFromOow16;

WIDEST F16 Along16(const float* base, const float* d, int k, F16 fi) {
  return _mm512_add_ps(_mm512_set1_ps(base[k]), _mm512_mul_ps(fi, _mm512_set1_ps(d[k])));
}

WIDEST I16 ColorValue16(F16 v) {
  __mmask16 positive = _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OQ);
  return _mm512_maskz_cvttps_epi32(positive, _mm512_min_ps(v, _mm512_set1_ps(255.f)));
}

WIDEST I16 ZValue16(F16 ooz) {
  __mmask16 positive = _mm512_cmp_ps_mask(ooz, _mm512_setzero_ps(), _CMP_GT_OQ);
  return _mm512_maskz_cvttps_epi32(positive, _mm512_min_ps(ooz, _mm512_set1_ps(65535.f)));
}

WIDEST I16 DepthValue16(const PixelJob& job, I16 wz, F16 ooz) {
  if (!job.depthTest) return _mm512_setzero_si512();
  if (job.compareToBias) return Set32(job.depthBias & 0xFFFF);
  I16 raw = job.wDepth ? wz : ZValue16(ooz);
  I16 v = _mm512_add_epi32(raw, Set32(job.depthBias));
  return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), Set32(0xFFFF));
}

WIDEST F16 Lambda16(const LodGradients& g, F16 s, F16 t, F16 q, F16 invQ) {
  F16 nsx = _mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(g.sx), q), _mm512_mul_ps(s, _mm512_set1_ps(g.qx)));
  F16 ntx = _mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(g.tx), q), _mm512_mul_ps(t, _mm512_set1_ps(g.qx)));
  F16 nsy = _mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(g.sy), q), _mm512_mul_ps(s, _mm512_set1_ps(g.qy)));
  F16 nty = _mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(g.ty), q), _mm512_mul_ps(t, _mm512_set1_ps(g.qy)));
  F16 lx = _mm512_add_ps(_mm512_mul_ps(nsx, nsx), _mm512_mul_ps(ntx, ntx));
  F16 ly = _mm512_add_ps(_mm512_mul_ps(nsy, nsy), _mm512_mul_ps(nty, nty));
  F16 iq2 = _mm512_mul_ps(invQ, invQ);
  F16 rho2 = _mm512_mul_ps(_mm512_mul_ps(_mm512_max_ps(lx, ly), iq2), iq2);
  return _mm512_mul_ps(_mm512_set1_ps(0.5f), FastLog2x16(rho2));
}

WIDEST I16 WrapOrClamp16(I16 i, I16 mask, bool clamp) {
  if (!clamp) return _mm512_and_si512(i, mask);
  return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), mask);
}

struct Coords16 {
  F16 S, T, q, inv, s, t, lambda;
};

WIDEST void Coordinates16(const TmuJob& u, const float* base, const float* d, F16 fi, Coords16* c) {
  c->q = Along16(base, d, u.q, fi);
  c->S = Along16(base, d, u.s, fi);
  c->T = Along16(base, d, u.t, fi);
  c->inv = _mm512_div_ps(_mm512_set1_ps(1.0f), c->q);
  c->s = _mm512_mul_ps(c->S, c->inv);
  c->t = _mm512_mul_ps(c->T, c->inv);
}

// Reads 32 texels in each of two rows down texels apart from *start, or from as far before it
// as keeps them within the texture (*start is then where they begin); false (nothing read) when
// the texture is too small for that.
WIDEST bool ReadWindow(const TmuJob& u, const uint32_t* texels, int32_t* start, int32_t down, I16 w[4]) {
  int32_t last = u.texelCount - 32 - (down > 0 ? down : 0);
  if (*start > last) *start = last;
  if (*start < (down < 0 ? -down : 0)) return false;
  const uint32_t* row0 = texels + *start;
  const uint32_t* row1 = row0 + down;
  w[0] = _mm512_loadu_si512(row0), w[1] = _mm512_loadu_si512(row0 + 16);
  w[2] = _mm512_loadu_si512(row1), w[3] = _mm512_loadu_si512(row1 + 16);
  return true;
}

// The four taps of sixteen pixels whose upper taps (left top, right top + right) lie in one row
// and the lower ones the same distance further on in another (bottom): the texels picked from
// 32 of each row read at once around the first pixel's left tap, those outside them (the taps
// of a wrap to the row's start, or of taps running leftwards) from 32 more around the first of
// the rest. False (nothing read) when the taps do not lie so.
WIDEST bool WindowTexels(const TmuJob& u, const uint32_t* texels, I16 top, I16 bottom, I16 right, I16* a, I16* b,
                         I16* c, I16* d) {
  I16 rows = _mm512_sub_epi32(bottom, top);
  int32_t down = _mm_cvtsi128_si32(_mm512_castsi512_si128(rows));
  if (_mm512_cmpneq_epi32_mask(rows, Set32(down))) return false;
  int32_t left = _mm_cvtsi128_si32(_mm512_castsi512_si128(top));
  I16 w[4];
  if (!ReadWindow(u, texels, &left, down, w)) return false;
  const I16 last = Set32(31);  // a place below 0 counts as far above it
  I16 rightTop = _mm512_add_epi32(top, right);
  I16 atA = _mm512_sub_epi32(top, Set32(left)), atB = _mm512_sub_epi32(rightTop, Set32(left));
  __mmask16 outA = _mm512_cmpgt_epu32_mask(atA, last), outB = _mm512_cmpgt_epu32_mask(atB, last);
  *a = _mm512_permutex2var_epi32(w[0], atA, w[1]);
  *c = _mm512_permutex2var_epi32(w[2], atA, w[3]);
  *b = _mm512_permutex2var_epi32(w[0], atB, w[1]);
  *d = _mm512_permutex2var_epi32(w[2], atB, w[3]);
  if (!(outA | outB)) return true;
  int32_t startA = _mm512_mask_reduce_min_epi32(outA, top), startB = _mm512_mask_reduce_min_epi32(outB, rightTop);
  int32_t start = startA < startB ? startA : startB;
  if (!ReadWindow(u, texels, &start, down, w)) return false;
  atA = _mm512_sub_epi32(top, Set32(start)), atB = _mm512_sub_epi32(rightTop, Set32(start));
  if (_mm512_mask_cmpgt_epu32_mask(outA, atA, last) | _mm512_mask_cmpgt_epu32_mask(outB, atB, last)) return false;
  *a = _mm512_mask_blend_epi32(outA, *a, _mm512_permutex2var_epi32(w[0], atA, w[1]));
  *c = _mm512_mask_blend_epi32(outA, *c, _mm512_permutex2var_epi32(w[2], atA, w[3]));
  *b = _mm512_mask_blend_epi32(outB, *b, _mm512_permutex2var_epi32(w[0], atB, w[1]));
  *d = _mm512_mask_blend_epi32(outB, *d, _mm512_permutex2var_epi32(w[2], atB, w[3]));
  return true;
}

WIDEST I16 Gather16(const uint32_t* texels, I16 at) { return _mm512_i32gather_epi32(at, texels, 4); }

// (a * g + b * f) >> 8 in 16-bit lanes (8-bit a, b; g + f = 256).
WIDEST I16 Lerp32(I16 a, I16 b, I16 g, I16 f) {
  return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, g), _mm512_mullo_epi16(b, f)), 8);
}

// A unit's filtered texels of sixteen pixels in 32-bit lanes: blue and red (0x00RR00BB) and
// green and alpha (0x00AA00GG).
struct Texels16 {
  I16 rb, ag;
};

WIDEST Texels16 SampleUnit16(const TmuJob& u, const Coords16& c) {
  const bool anyBilinear = u.bilinearMin || u.bilinearMag;
  __mmask16 filter = u.bilinearMag ? 0xFFFF : 0;
  I16 code = _mm512_setzero_si512();
  if (u.needLod) {
    F16 biased = _mm512_add_ps(c.lambda, _mm512_set1_ps(u.lodBias));
    if (u.mipmap)
      code = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(biased, _mm512_setzero_ps()), _mm512_set1_ps(8.f)));
    if (u.bilinearMin != u.bilinearMag) {
      __mmask16 minified = _mm512_cmp_ps_mask(biased, _mm512_set1_ps(u.largeLod), _CMP_GT_OQ);
      filter = u.bilinearMin ? minified : __mmask16(~minified);
    }
  }
  // Each pixel's level: its scale, size and first texel, from the nine codes' tables.
  F16 scale;
  I16 width, heightMask, offset;
  if (u.mipmap) {
    scale = _mm512_permutexvar_ps(code, _mm512_maskz_loadu_ps(0x1FF, u.scaleOfCode));
    width = _mm512_permutexvar_epi32(code, _mm512_maskz_loadu_epi32(0x1FF, u.widthOfCode));
    heightMask = _mm512_permutexvar_epi32(code, _mm512_maskz_loadu_epi32(0x1FF, u.heightMaskOfCode));
    offset = _mm512_permutexvar_epi32(code, _mm512_maskz_loadu_epi32(0x1FF, u.offsetOfCode));
  } else {
    scale = _mm512_set1_ps(u.scaleOfCode[0]);
    width = Set32(u.widthOfCode[0]);
    heightMask = Set32(u.heightMaskOfCode[0]);
    offset = Set32(u.offsetOfCode[0]);
  }
  const I16 one = Set32(1);
  I16 half = _mm512_maskz_mov_epi32(filter, Set32(128));
  I16 uu = _mm512_sub_epi32(ToFixed8x16(_mm512_mul_ps(c.s, scale)), half);
  I16 vv = _mm512_sub_epi32(ToFixed8x16(_mm512_mul_ps(c.t, scale)), half);
  I16 wm = _mm512_sub_epi32(width, one);
  I16 x0 = _mm512_srai_epi32(uu, 8), y0 = _mm512_srai_epi32(vv, 8);
  I16 xa = WrapOrClamp16(x0, wm, u.clampS);
  I16 ya = _mm512_add_epi32(_mm512_mullo_epi16(WrapOrClamp16(y0, heightMask, u.clampT), width), offset);
  I16 top = _mm512_add_epi32(ya, xa);
  const uint32_t* texels = u.texture->level[0].texels;
  const I16 lowBytes = Set32(0x00FF00FF);
  if (!anyBilinear) {
    I16 a = Gather16(texels, top);
    return Texels16{_mm512_and_si512(a, lowBytes), _mm512_srli_epi16(a, 8)};
  }

  I16 xb = WrapOrClamp16(_mm512_add_epi32(x0, one), wm, u.clampS);
  I16 yb = _mm512_add_epi32(_mm512_mullo_epi16(WrapOrClamp16(_mm512_add_epi32(y0, one), heightMask, u.clampT), width),
                            offset);
  I16 bottom = _mm512_add_epi32(yb, xa);
  I16 fu = _mm512_maskz_and_epi32(filter, uu, Set32(255)), fv = _mm512_maskz_and_epi32(filter, vv, Set32(255));
  // Each fraction in both 16-bit halves of its lane, and 256 minus it.
  fu = _mm512_or_si512(fu, _mm512_slli_epi32(fu, 16));
  fv = _mm512_or_si512(fv, _mm512_slli_epi32(fv, 16));
  I16 gu = _mm512_sub_epi16(_mm512_set1_epi16(256), fu), gv = _mm512_sub_epi16(_mm512_set1_epi16(256), fv);
  I16 right = _mm512_sub_epi32(xb, xa);
  I16 a, b, cc, dd;
  if (!WindowTexels(u, texels, top, bottom, right, &a, &b, &cc, &dd)) {
    a = Gather16(texels, top);
    b = Gather16(texels, _mm512_add_epi32(top, right));
    cc = Gather16(texels, bottom);
    dd = Gather16(texels, _mm512_add_epi32(bottom, right));
  }
  I16 topRb = Lerp32(_mm512_and_si512(a, lowBytes), _mm512_and_si512(b, lowBytes), gu, fu);
  I16 topAg = Lerp32(_mm512_srli_epi16(a, 8), _mm512_srli_epi16(b, 8), gu, fu);
  I16 bottomRb = Lerp32(_mm512_and_si512(cc, lowBytes), _mm512_and_si512(dd, lowBytes), gu, fu);
  I16 bottomAg = Lerp32(_mm512_srli_epi16(cc, 8), _mm512_srli_epi16(dd, 8), gu, fu);
  return Texels16{Lerp32(topRb, bottomRb, gv, fv), Lerp32(topAg, bottomAg, gv, fv)};
}

// ---- Thirty-two 16-bit lanes: two batches ---------------------------------------------------

using V = __m512i;  // thirty-two 16-bit lanes, pixel i in lane i

WIDEST V Set16(int v) { return _mm512_set1_epi16(short(v)); }

// The 16-bit lanes of two batches' 32-bit values 0 ... 65535, in pixel order.
WIDEST V Pack2(I16 lo, I16 hi) {
  return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), _mm512_packus_epi32(lo, hi));
}

WIDEST V Mul255(V a, V b) { return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(a, b), Set16(128)), Set16(257)); }

WIDEST V Min255(V v) { return _mm512_min_epi16(v, Set16(255)); }

// As Fog16: c + (fog - c) f / 255 with the quotient of the magnitude rounded, and clamped.
WIDEST V Fog32(V c, int fogC, V f) {
  V diff = _mm512_sub_epi16(Set16(fogC), c);
  V q = Mul255(_mm512_abs_epi16(diff), f);
  V v = _mm512_mask_sub_epi16(_mm512_add_epi16(c, q), _mm512_movepi16_mask(diff), c, q);
  return _mm512_max_epi16(Min255(v), _mm512_setzero_si512());
}

// The lanes where a compares to b (values 0 ... 65535) by the function.
WIDEST __mmask32 Compare32(int function, V a, V b) {
  switch (function) {
    case GR_CMP_NEVER: return 0;
    case GR_CMP_LESS: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_LT);
    case GR_CMP_EQUAL: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_EQ);
    case GR_CMP_LEQUAL: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_LE);
    case GR_CMP_GREATER: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_NLE);
    case GR_CMP_NOTEQUAL: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_NE);
    case GR_CMP_GEQUAL: return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_NLT);
    default: return ~__mmask32(0);
  }
}

template <int kBits>
WIDEST V Widen(V k) {
  return _mm512_or_si512(_mm512_slli_epi16(k, 8 - kBits), _mm512_srli_epi16(k, 2 * kBits - 8));
}

// As DitherLevel16.
template <int kBits>
WIDEST V DitherLevel(V v, V odd) {
  V k = _mm512_srli_epi16(v, 8 - kBits);
  k = _mm512_mask_sub_epi16(k, _mm512_cmpgt_epi16_mask(Widen<kBits>(k), v), k, Set16(1));
  V low = Widen<kBits>(k);
  V step = _mm512_sub_epi16(Widen<kBits>(_mm512_add_epi16(k, Set16(1))), low);
  __mmask32 up = _mm512_cmpgt_epi16_mask(_mm512_slli_epi16(_mm512_sub_epi16(v, low), 5), _mm512_mullo_epi16(odd, step)) &
                 _mm512_cmpneq_epi16_mask(low, v);
  return _mm512_mask_add_epi16(k, up, k, Set16(1));
}

WIDEST V Pack565(V r, V g, V b, raster::Dither dither, int x, int y) {
  if (dither == raster::Dither::kOff)
    return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(_mm512_srli_epi16(r, 3), 11),
                                           _mm512_slli_epi16(_mm512_srli_epi16(g, 2), 5)),
                           _mm512_srli_epi16(b, 3));
  // The thresholds repeat every four pixels: those of eight pixels four times.
  V odd = _mm512_broadcast_i32x4(raster::OddThresholds8(dither, x, y));
  return _mm512_or_si512(
      _mm512_or_si512(_mm512_slli_epi16(DitherLevel<5>(r, odd), 11), _mm512_slli_epi16(DitherLevel<6>(g, odd), 5)),
      DitherLevel<5>(b, odd));
}

struct Channels32 {
  V r, g, b, a;
};

WIDEST Channels32 ToChannels(const Texels16 t[2]) {
  const I16 low = Set32(0xFFFF);
  return Channels32{Pack2(_mm512_srli_epi32(t[0].rb, 16), _mm512_srli_epi32(t[1].rb, 16)),
                    Pack2(_mm512_and_si512(t[0].ag, low), _mm512_and_si512(t[1].ag, low)),
                    Pack2(_mm512_and_si512(t[0].rb, low), _mm512_and_si512(t[1].rb, low)),
                    Pack2(_mm512_srli_epi32(t[0].ag, 16), _mm512_srli_epi32(t[1].ag, 16))};
}

WIDEST V Iterated(const float* const base[2], const float* d, int k, F16 fi) {
  return Pack2(ColorValue16(Along16(base[0], d, k, fi)), ColorValue16(Along16(base[1], d, k, fi)));
}

WIDEST V FogFactors(const PixelJob& job, V w, const F16 ooz[2], const float* const base[2], const float* d, F16 fi) {
  switch (job.fogMode) {
    case GR_FOG_WITH_TABLE: {  // as FogFromTable: entries w >> 10 and the next, weighed by (w >> 2) & 255
      V i = _mm512_srli_epi16(w, 10);
      V k = _mm512_and_si512(_mm512_srli_epi16(w, 2), Set16(0xFF));
      // The 64 entries in one vector of bytes, looked up by the low byte of each lane.
      const __mmask64 lowByte = 0x5555555555555555ull;
      V e0 = _mm512_maskz_permutexvar_epi8(lowByte, i, _mm512_loadu_si512(job.fogEntry));
      V e1 = _mm512_maskz_permutexvar_epi8(lowByte, i, _mm512_loadu_si512(job.fogNext));
      // e0 (256 - k) + e1 k stays below 65536: exact in unsigned 16-bit lanes.
      return _mm512_srli_epi16(
          _mm512_add_epi16(_mm512_mullo_epi16(e0, _mm512_sub_epi16(Set16(256), k)), _mm512_mullo_epi16(e1, k)), 8);
    }
    case GR_FOG_WITH_ITERATED_ALPHA: return Iterated(base, d, kA, fi);
    case GR_FOG_WITH_ITERATED_Z:
      return Pack2(_mm512_srli_epi32(ZValue16(ooz[0]), 8), _mm512_srli_epi32(ZValue16(ooz[1]), 8));
    default: return _mm512_setzero_si512();
  }
}

// As Combine16.
template <bool kFog, bool kBlend>
WIDEST void Combine(const PixelJob& job, const Channels32& t, V ir, V ig, V ib, V ia, V f, V p, V* outR, V* outG,
                    V* outB, V* outA) {
  using raster::ArgbA;
  using raster::ArgbB;
  using raster::ArgbG;
  using raster::ArgbR;
  const V k255 = Set16(255);
  V kr = Set16(ArgbR(job.constant)), kg = Set16(ArgbG(job.constant));
  V kb = Set16(ArgbB(job.constant)), ka = Set16(ArgbA(job.constant));
  V cr, cg, cb, ca;
  switch (job.colorKind) {
    case kColorIterated: cr = ir, cg = ig, cb = ib; break;
    case kColorInverseIterated:
      cr = _mm512_sub_epi16(k255, ir), cg = _mm512_sub_epi16(k255, ig), cb = _mm512_sub_epi16(k255, ib);
      break;
    case kColorConstant: cr = kr, cg = kg, cb = kb; break;
    case kColorTexture: cr = t.r, cg = t.g, cb = t.b; break;
    case kColorTextureTimesInverseIterated:
      cr = Mul255(_mm512_sub_epi16(k255, ir), t.r), cg = Mul255(_mm512_sub_epi16(k255, ig), t.g),
      cb = Mul255(_mm512_sub_epi16(k255, ib), t.b);
      break;
    case kColorTextureTimesIterated: cr = Mul255(ir, t.r), cg = Mul255(ig, t.g), cb = Mul255(ib, t.b); break;
    default:  // times the constant (or one minus it)
      cr = Mul255(Set16(ArgbR(job.colorScale)), t.r), cg = Mul255(Set16(ArgbG(job.colorScale)), t.g),
      cb = Mul255(Set16(ArgbB(job.colorScale)), t.b);
      break;
  }
  switch (job.alphaKind) {
    case kAlphaIterated: ca = ia; break;
    case kAlphaConstant: ca = ka; break;
    case kAlphaTexture: ca = t.a; break;
    case kAlphaTextureTimesIterated: ca = Mul255(ia, t.a); break;
    default: ca = Mul255(ka, t.a); break;
  }
  if constexpr (kFog) {
    cr = Fog32(cr, ArgbR(job.fogColor), f);
    cg = Fog32(cg, ArgbG(job.fogColor), f);
    cb = Fog32(cb, ArgbB(job.fogColor), f);
  }
  if constexpr (kBlend) {
    V r5 = _mm512_srli_epi16(p, 11), g6 = _mm512_and_si512(_mm512_srli_epi16(p, 5), Set16(0x3F));
    V b5 = _mm512_and_si512(p, Set16(0x1F));
    V dr = _mm512_or_si512(_mm512_slli_epi16(r5, 3), _mm512_srli_epi16(r5, 2));
    V dg = _mm512_or_si512(_mm512_slli_epi16(g6, 2), _mm512_srli_epi16(g6, 4));
    V db = _mm512_or_si512(_mm512_slli_epi16(b5, 3), _mm512_srli_epi16(b5, 2));
    switch (job.blendKind) {
      case kBlendOver: {
        V inv = _mm512_sub_epi16(k255, ca);
        cr = Min255(_mm512_add_epi16(Mul255(cr, ca), Mul255(dr, inv)));
        cg = Min255(_mm512_add_epi16(Mul255(cg, ca), Mul255(dg, inv)));
        cb = Min255(_mm512_add_epi16(Mul255(cb, ca), Mul255(db, inv)));
        break;
      }
      case kBlendAdd:
        cr = Min255(_mm512_add_epi16(Mul255(cr, ca), dr));
        cg = Min255(_mm512_add_epi16(Mul255(cg, ca), dg));
        cb = Min255(_mm512_add_epi16(Mul255(cb, ca), db));
        break;
      default:
        cr = Min255(_mm512_add_epi16(cr, dr)), cg = Min255(_mm512_add_epi16(cg, dg));
        cb = Min255(_mm512_add_epi16(cb, db));
        break;
    }
  }
  *outR = cr, *outG = cg, *outB = cb, *outA = ca;
}

// One unit's texels of the batches in use (the second one's are 0 when it is not).
template <int kUnit>
WIDEST Channels32 SampleBatches(const PixelJob& job, Coords16 c[2], int halves) {
  const TmuJob& u = job.tmu[kUnit];
  Texels16 t[2] = {{_mm512_setzero_si512(), _mm512_setzero_si512()}, {_mm512_setzero_si512(), _mm512_setzero_si512()}};
  for (int h = 0; h < halves; ++h) t[h] = SampleUnit16(u, c[h]);
  return ToChannels(t);
}

// The 32 pixels of two batches whose varyings start at base[0] and base[1] (those in lanes) at
// color and depth; returns how many colours were written. When no lane of the second batch is
// in use (a span of 16 pixels or less), its 32-bit work is left out.
template <int kTmus, bool kFog, bool kBlend>
WIDEST int Group(const PixelJob& job, const float* const base[2], uint16_t* color, uint16_t* depth, __mmask32 lanes,
                 int x, int y) {
  const float* d = job.step;
  const F16 fi = _mm512_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f);

  const int halves = (lanes >> 16) != 0 ? 2 : 1;
  F16 ooz[2] = {_mm512_setzero_ps(), _mm512_setzero_ps()};
  I16 wz[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()}, value[2] = {wz[0], wz[1]};
  for (int h = 0; h < halves; ++h) {
    ooz[h] = Along16(base[h], d, kOoz, fi);
    wz[h] = job.needW ? WDepthFromOow16(Along16(base[h], d, kOow, fi)) : _mm512_setzero_si512();
    value[h] = DepthValue16(job, wz[h], ooz[h]);
  }
  V depth16 = Pack2(value[0], value[1]);
  __mmask32 keep = lanes;
  if (job.depthTest) {
    keep &= Compare32(job.depthFunction, depth16, _mm512_maskz_loadu_epi16(lanes, depth));
    if (!keep) return 0;
  }

  // The fog factors now, so that only they stay live through the texture units.
  V f = kFog ? FogFactors(job, Pack2(wz[0], wz[1]), ooz, base, d, fi) : _mm512_setzero_si512();

  Channels32 t{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
  if constexpr (kTmus > 0) {
    const TmuJob& u0 = job.tmu[0];
    Coords16 c[2];
    I16 detail32[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    for (int h = 0; h < halves; ++h) {
      Coordinates16(u0, base[h], d, fi, &c[h]);
      c[h].lambda = u0.needLod ? Lambda16(job.lod.unit[0], c[h].S, c[h].T, c[h].q, c[h].inv) : _mm512_setzero_ps();
      if (kTmus == 2 && u0.needLod) {  // DetailFactor
        F16 df =
            _mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(u0.detailBias), c[h].lambda), _mm512_set1_ps(u0.detailScale));
        df = _mm512_min_ps(_mm512_max_ps(df, _mm512_setzero_ps()), _mm512_set1_ps(u0.detailMax));
        detail32[h] = _mm512_cvttps_epi32(df);
      }
    }
    t = SampleBatches<0>(job, c, halves);
    if constexpr (kTmus == 2) {
      V detail = Pack2(detail32[0], detail32[1]);
      if (_mm512_mask_cmpgt_epi16_mask(keep, detail, _mm512_setzero_si512())) {
        const TmuJob& u1 = job.tmu[1];
        const bool again = u1.needLod || u1.q != u0.q || u1.s != u0.s || u1.t != u0.t;
        for (int h = 0; h < halves; ++h) {
          if (again) {
            Coordinates16(u1, base[h], d, fi, &c[h]);
            c[h].lambda = u1.needLod ? Lambda16(job.lod.unit[1], c[h].S, c[h].T, c[h].q, c[h].inv) : _mm512_setzero_ps();
          } else {
            c[h].lambda = _mm512_setzero_ps();
          }
        }
        Channels32 up = SampleBatches<1>(job, c, halves);
        t.r = Min255(_mm512_add_epi16(Mul255(detail, up.r), t.r));
        t.g = Min255(_mm512_add_epi16(Mul255(detail, up.g), t.g));
        t.b = Min255(_mm512_add_epi16(Mul255(detail, up.b), t.b));
      }
    }
  }

  V ir = Iterated(base, d, kR, fi), ig = Iterated(base, d, kG, fi), ib = Iterated(base, d, kB, fi);
  V ia = Iterated(base, d, kA, fi);
  if (job.chroma && job.state->colorOther != GR_COMBINE_OTHER_CONSTANT) {
    bool texture = job.state->colorOther == GR_COMBINE_OTHER_TEXTURE;
    V r = texture ? t.r : ir, g = texture ? t.g : ig, b = texture ? t.b : ib;
    __mmask32 key = _mm512_cmpeq_epi16_mask(r, Set16(raster::ArgbR(job.chromaKey))) &
                    _mm512_cmpeq_epi16_mask(g, Set16(raster::ArgbG(job.chromaKey))) &
                    _mm512_cmpeq_epi16_mask(b, Set16(raster::ArgbB(job.chromaKey)));
    keep &= ~key;
    if (!keep) return 0;
  }

  V below = kBlend ? _mm512_maskz_loadu_epi16(lanes, color) : _mm512_setzero_si512();
  V cr, cg, cb, ca;
  Combine<kFog, kBlend>(job, t, ir, ig, ib, ia, f, below, &cr, &cg, &cb, &ca);

  if (job.alphaTest != GR_CMP_ALWAYS) keep &= Compare32(job.alphaTest, ca, Set16(job.alphaRef));
  if (job.depthWrite) _mm512_mask_storeu_epi16(depth, keep, depth16);
  if (!job.writeColor) return 0;
  _mm512_mask_storeu_epi16(color, keep, Pack565(cr, cg, cb, job.dither, x, y));
  return __builtin_popcount(unsigned(keep));
}

// Walks the span two batches at a time: the planes' values at each batch's first pixel as
// Planes::AtPixel finds them (the same double operations in the same order, four varyings at
// a time); the lanes past the span's end are neither read nor written.
template <int kTmus, bool kFog, bool kBlend>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) uint64_t Span(const PixelJob& job,
                                                                              const raster::Planes& p, int y, int x0,
                                                                              int x1) {
  constexpr int kBatch = 16;  // the planes' exact values start every 16 pixels, as in the other paths
  if (job.keyedOut) return 0;
  float values[2][kVaryingCount] = {};  // a short span's second batch stays 0
  const float* const base[2] = {values[0], values[1]};
  static_assert(kVaryingCount % 4 == 0 && kVaryingCount <= raster::kMaxVaryings);
  const __m256d py = _mm256_set1_pd(y + 0.5 - p.y0);
  __m256d down[kVaryingCount / 4];
  for (int k = 0; k < kVaryingCount; k += 4) down[k / 4] = _mm256_mul_pd(_mm256_loadu_pd(p.dy + k), py);
  const size_t row = size_t(y) * size_t(job.stride);
  uint64_t written = 0;
  for (int x = x0; x < x1; x += 2 * kBatch) {
    int n = x1 - x < 2 * kBatch ? x1 - x : 2 * kBatch;
    for (int h = 0; h < (n > kBatch ? 2 : 1); ++h) {
      const __m256d px = _mm256_set1_pd(x + h * kBatch + 0.5 - p.x0);
      for (int k = 0; k < kVaryingCount; k += 4) {
        __m256d across = _mm256_add_pd(_mm256_loadu_pd(p.v0 + k), _mm256_mul_pd(_mm256_loadu_pd(p.dx + k), px));
        _mm_storeu_ps(values[h] + k, _mm256_cvtpd_ps(_mm256_add_pd(across, down[k / 4])));
      }
    }
    size_t at = row + size_t(x);
    __mmask32 lanes = n == 2 * kBatch ? ~__mmask32(0) : __mmask32((1u << n) - 1);
    written += unsigned(
        Group<kTmus, kFog, kBlend>(job, base, job.color + at, job.depth ? job.depth + at : nullptr, lanes, x, y));
  }
  return written;
}

template <int kTmus, bool kFog, bool kBlend>
struct WidestShape {
  static uint64_t Run(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
    return Span<kTmus, kFog, kBlend>(job, p, y, x0, x1);
  }
};

}  // namespace

uint64_t WidestSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  return ShadeSpanOfShape<WidestShape>(job, p, y, x0, x1);
}

}  // namespace glide
