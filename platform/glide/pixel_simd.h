#pragma once
// Lane helpers of the pixel pipeline's vector paths: the inputs of four pixels at a time in
// 32-bit lanes, and the combine, fog, blend and tests of eight pixels at a time in 16-bit
// lanes, each giving the same bits as the scalar pixel path.

#include <emmintrin.h>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_simd.h"
#include "platform/glide/wdepth.h"

namespace glide {

#define GLIDE_INLINE inline __attribute__((always_inline))

// The inputs of four pixels at a time, computed with the same float operations in the same
// order as PixelInputs and StoreInputs, so they are the same to the bit.
GLIDE_INLINE __m128 Along(const float* base, const float* d, int k, __m128 fi) {
  return _mm_add_ps(_mm_set1_ps(base[k]), _mm_mul_ps(fi, _mm_set1_ps(d[k])));
}

GLIDE_INLINE __m128i ColorValue4(__m128 v) {
  __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());  // false for not-a-number
  __m128i c = _mm_cvttps_epi32(_mm_min_ps(v, _mm_set1_ps(255.f)));
  return _mm_and_si128(c, _mm_castps_si128(positive));
}

GLIDE_INLINE __m128 Lambda4(const LodGradients& g, __m128 s, __m128 t, __m128 q, __m128 invQ) {
  __m128 nsx = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(g.sx), q), _mm_mul_ps(s, _mm_set1_ps(g.qx)));
  __m128 ntx = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(g.tx), q), _mm_mul_ps(t, _mm_set1_ps(g.qx)));
  __m128 nsy = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(g.sy), q), _mm_mul_ps(s, _mm_set1_ps(g.qy)));
  __m128 nty = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(g.ty), q), _mm_mul_ps(t, _mm_set1_ps(g.qy)));
  __m128 lx = _mm_add_ps(_mm_mul_ps(nsx, nsx), _mm_mul_ps(ntx, ntx));
  __m128 ly = _mm_add_ps(_mm_mul_ps(nsy, nsy), _mm_mul_ps(nty, nty));
  __m128 iq2 = _mm_mul_ps(invQ, invQ);
  __m128 rho2 = _mm_mul_ps(_mm_mul_ps(_mm_max_ps(lx, ly), iq2), iq2);  // max: lx > ly ? lx : ly
  return _mm_mul_ps(_mm_set1_ps(0.5f), raster::FastLog2x4(rho2));
}

// DepthValueOf four pixels.
GLIDE_INLINE __m128i DepthValue4(const PixelJob& job, __m128i wz, __m128 ooz) {
  if (!job.depthTest) return _mm_setzero_si128();
  if (job.compareToBias) return _mm_set1_epi32(job.depthBias & 0xFFFF);
  __m128i raw = wz;
  if (!job.wDepth) {
    __m128 positive = _mm_cmpgt_ps(ooz, _mm_setzero_ps());
    raw = _mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(ooz, _mm_set1_ps(65535.f))), _mm_castps_si128(positive));
  }
  __m128i v = _mm_add_epi32(raw, _mm_set1_epi32(job.depthBias));
  v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);  // below 0: 0
  __m128i above = _mm_cmpgt_epi32(v, _mm_set1_epi32(0xFFFF));
  return _mm_or_si128(_mm_andnot_si128(above, v), _mm_and_si128(above, _mm_set1_epi32(0xFFFF)));
}

// raster::WrapOrClamp of four texel indices with size - 1 in mask.
GLIDE_INLINE __m128i WrapOrClamp4(__m128i i, __m128i mask, bool clamp) {
  if (!clamp) return _mm_and_si128(i, mask);
  i = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);  // below 0: 0
  __m128i above = _mm_cmpgt_epi32(i, mask);
  return _mm_or_si128(_mm_andnot_si128(above, i), _mm_and_si128(above, mask));
}

// Eight 8-bit values in 16-bit lanes.
// Mul255 of each lane: with t = a b + 128 (below 65536), (t + (t >> 8)) >> 8 is (t * 257) >> 16.
GLIDE_INLINE __m128i Mul255x8(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

GLIDE_INLINE __m128i Load8(const int* v) {
  return _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4)));
}

template <int kShift>
GLIDE_INLINE __m128i Channel8(const uint32_t* w) {
  const __m128i mask = _mm_set1_epi32(0xFF);
  __m128i lo = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)), kShift), mask);
  __m128i hi = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4)), kShift), mask);
  return _mm_packs_epi32(lo, hi);
}

GLIDE_INLINE __m128i Min255(__m128i v) { return _mm_min_epi16(v, _mm_set1_epi16(255)); }

// Clamp255(c + Div255Signed((fogC - c) * f)) in each lane.
GLIDE_INLINE __m128i Fog8(__m128i c, int fogC, __m128i f) {
  __m128i diff = _mm_sub_epi16(_mm_set1_epi16(short(fogC)), c);
  __m128i negative = _mm_srai_epi16(diff, 15);
  __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(diff, negative), negative);
  __m128i q = Mul255x8(magnitude, f);  // |diff| * f / 255 rounded, halves away from zero
  __m128i v = _mm_add_epi16(c, _mm_sub_epi16(_mm_xor_si128(q, negative), negative));
  return _mm_max_epi16(Min255(v), _mm_setzero_si128());
}

// Lanes where a 16-bit comparison function holds.
GLIDE_INLINE __m128i Compare8(int function, __m128i a, __m128i b) {
  __m128i lt = _mm_cmplt_epi16(a, b), eq = _mm_cmpeq_epi16(a, b), gt = _mm_cmpgt_epi16(a, b);
  switch (function) {
    case GR_CMP_NEVER: return _mm_setzero_si128();
    case GR_CMP_LESS: return lt;
    case GR_CMP_EQUAL: return eq;
    case GR_CMP_LEQUAL: return _mm_or_si128(lt, eq);
    case GR_CMP_GREATER: return gt;
    case GR_CMP_NOTEQUAL: return _mm_xor_si128(eq, _mm_set1_epi8(-1));
    case GR_CMP_GEQUAL: return _mm_or_si128(gt, eq);
    default: return _mm_set1_epi8(-1);
  }
}

GLIDE_INLINE __m128i Select16(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The colour and alpha combine of eight pixels from their texture colour t* and iterated
// colour i* (8-bit values in 16-bit lanes), then fog by the factors f and the blend with the
// 565 pixels p below them: the final colour and alpha.
template <bool kFog, bool kBlend>
GLIDE_INLINE void Combine8(const PixelJob& job, __m128i tr, __m128i tg, __m128i tb, __m128i ta, __m128i ir,
                           __m128i ig, __m128i ib, __m128i ia, __m128i f, __m128i p, __m128i* outR, __m128i* outG,
                           __m128i* outB, __m128i* outA) {
  using raster::ArgbA;
  using raster::ArgbB;
  using raster::ArgbG;
  using raster::ArgbR;
  const __m128i k255 = _mm_set1_epi16(255);
  __m128i kr = _mm_set1_epi16(short(ArgbR(job.constant))), kg = _mm_set1_epi16(short(ArgbG(job.constant)));
  __m128i kb = _mm_set1_epi16(short(ArgbB(job.constant))), ka = _mm_set1_epi16(short(ArgbA(job.constant)));
  __m128i cr, cg, cb, ca;
  switch (job.colorKind) {
    case kColorIterated: cr = ir, cg = ig, cb = ib; break;
    case kColorInverseIterated:
      cr = _mm_sub_epi16(k255, ir), cg = _mm_sub_epi16(k255, ig), cb = _mm_sub_epi16(k255, ib);
      break;
    case kColorConstant: cr = kr, cg = kg, cb = kb; break;
    case kColorTexture: cr = tr, cg = tg, cb = tb; break;
    case kColorTextureTimesInverseIterated:
      cr = Mul255x8(_mm_sub_epi16(k255, ir), tr), cg = Mul255x8(_mm_sub_epi16(k255, ig), tg),
      cb = Mul255x8(_mm_sub_epi16(k255, ib), tb);
      break;
    case kColorTextureTimesIterated: cr = Mul255x8(ir, tr), cg = Mul255x8(ig, tg), cb = Mul255x8(ib, tb); break;
    default: {  // times the constant (or one minus it)
      __m128i sr = _mm_set1_epi16(short(ArgbR(job.colorScale))), sg = _mm_set1_epi16(short(ArgbG(job.colorScale)));
      __m128i sb = _mm_set1_epi16(short(ArgbB(job.colorScale)));
      cr = Mul255x8(sr, tr), cg = Mul255x8(sg, tg), cb = Mul255x8(sb, tb);
      break;
    }
  }
  switch (job.alphaKind) {
    case kAlphaIterated: ca = ia; break;
    case kAlphaConstant: ca = ka; break;
    case kAlphaTexture: ca = ta; break;
    case kAlphaTextureTimesIterated: ca = Mul255x8(ia, ta); break;
    default: ca = Mul255x8(ka, ta); break;  // texture times constant
  }
  if constexpr (kFog) {
    cr = Fog8(cr, ArgbR(job.fogColor), f);
    cg = Fog8(cg, ArgbG(job.fogColor), f);
    cb = Fog8(cb, ArgbB(job.fogColor), f);
  }
  if constexpr (kBlend) {
    __m128i r5 = _mm_srli_epi16(p, 11), g6 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(0x3F));
    __m128i b5 = _mm_and_si128(p, _mm_set1_epi16(0x1F));
    __m128i dr = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    __m128i dg = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    __m128i db = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
    switch (job.blendKind) {
      case kBlendOver: {  // at alpha 255 this is the source exactly, as the scalar shortcut
        __m128i inv = _mm_sub_epi16(k255, ca);
        cr = Min255(_mm_add_epi16(Mul255x8(cr, ca), Mul255x8(dr, inv)));
        cg = Min255(_mm_add_epi16(Mul255x8(cg, ca), Mul255x8(dg, inv)));
        cb = Min255(_mm_add_epi16(Mul255x8(cb, ca), Mul255x8(db, inv)));
        break;
      }
      case kBlendAdd:
        cr = Min255(_mm_add_epi16(Mul255x8(cr, ca), dr));
        cg = Min255(_mm_add_epi16(Mul255x8(cg, ca), dg));
        cb = Min255(_mm_add_epi16(Mul255x8(cb, ca), db));
        break;
      default:  // one, one
        cr = Min255(_mm_add_epi16(cr, dr)), cg = Min255(_mm_add_epi16(cg, dg)), cb = Min255(_mm_add_epi16(cb, db));
        break;
    }
  }
  *outR = cr, *outG = cg, *outB = cb, *outA = ca;
}

// Eight unsigned 16-bit lanes from two vectors of four 32-bit values 0 ... 65535.
GLIDE_INLINE __m128i PackUnsigned16(__m128i lo, __m128i hi) {
  const __m128i bias = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)), _mm_set1_epi16(short(0x8000)));
}

// The alpha test and the writes of eight pixels from color and depth on (depth null: no depth
// write), x, y being the first one's position: keep holds the lanes that are still drawn,
// depth16 their depth values; returns how many colours were written.
GLIDE_INLINE int Write8(const PixelJob& job, __m128i keep, __m128i depth16, __m128i r, __m128i g, __m128i b,
                        __m128i a, uint16_t* color, uint16_t* depth, int x, int y) {
  if (job.alphaTest != GR_CMP_ALWAYS)
    keep = _mm_and_si128(keep, Compare8(job.alphaTest, a, _mm_set1_epi16(short(job.alphaRef))));
  if (depth) {
    __m128i* at = reinterpret_cast<__m128i*>(depth);
    _mm_storeu_si128(at, Select16(keep, depth16, _mm_loadu_si128(at)));
  }
  if (!job.writeColor) return 0;
  __m128i pixels = job.dither == raster::Dither::kOff
                       ? raster::Pack565x8(r, g, b)
                       : raster::Pack565Dither8(r, g, b, raster::OddThresholds8(job.dither, x, y));
  __m128i* at = reinterpret_cast<__m128i*>(color);
  _mm_storeu_si128(at, Select16(keep, pixels, _mm_loadu_si128(at)));
  return __builtin_popcount(unsigned(_mm_movemask_epi8(keep))) / 2;
}

}  // namespace glide
