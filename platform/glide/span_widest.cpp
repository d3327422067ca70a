// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics (a known false
// alarm of -Wmaybe-uninitialized); it is off for this file only.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/glide/span_widest.h"

#include <immintrin.h>

// Every function here is compiled for AVX-512 (F, BW, VL, VBMI; without fused multiply-add, so
// each float operation rounds as its SSE2 form does). A batch of sixteen pixels has each of its
// 32-bit steps in one vector of sixteen lanes, with the arithmetic of the SSE2 lanes
// (pixel_simd.h, raster_simd.h, wdepth.h); its 16-bit steps are those of the AVX2 path.

#include "platform/glide/raster_pixel.h"
#include "platform/glide/raster_wide.h"
#include "platform/glide/raster_widest.h"
#define GLIDE_WALK_TARGET WIDEST
#include "platform/glide/span_lanes16.h"

namespace glide {

namespace {

using raster::I8;
using wide::Channels16;
using wide::Compare16;
using raster::F16;
using raster::I16;
using raster::Set32;
using raster::FastLog2x16;
using raster::ToFixed8x16;
using raster::WDepthFromOow16;

// Sixteen 32-bit values that fit 16 bits as sixteen 16-bit lanes (the low half of each).
WIDEST I8 Narrow(I16 v) { return _mm512_cvtepi32_epi16(v); }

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

// The four taps of sixteen pixels whose left taps lie within sixteen texels of each other in
// one row (top) and the same distance further on in another (bottom), the right ones beside
// them: each row's 32 texels from the leftmost read at once and the taps picked from them.
// False (nothing read) when the taps do not lie so, or the 32 would run past the texture.
WIDEST bool WindowTexels(const TmuJob& u, const uint32_t* texels, I16 top, I16 bottom, I16* a, I16* b, I16* c,
                         I16* d) {
  int32_t left = _mm512_reduce_min_epi32(top);
  I16 at = _mm512_sub_epi32(top, Set32(left));
  I16 rows = _mm512_sub_epi32(bottom, top);
  int32_t down = _mm_cvtsi128_si32(_mm512_castsi512_si128(rows));
  if (_mm512_cmpgt_epi32_mask(at, Set32(15)) | _mm512_cmpneq_epi32_mask(rows, Set32(down))) return false;
  int32_t farthest = down > 0 ? left + down : left;
  if (farthest + 32 > u.texelCount) return false;
  const uint32_t* row0 = texels + left;
  const uint32_t* row1 = row0 + down;
  I16 t0 = _mm512_loadu_si512(row0), t1 = _mm512_loadu_si512(row0 + 16);
  I16 b0 = _mm512_loadu_si512(row1), b1 = _mm512_loadu_si512(row1 + 16);
  I16 next = _mm512_add_epi32(at, Set32(1));
  *a = _mm512_permutex2var_epi32(t0, at, t1);
  *b = _mm512_permutex2var_epi32(t0, next, t1);
  *c = _mm512_permutex2var_epi32(b0, at, b1);
  *d = _mm512_permutex2var_epi32(b0, next, b1);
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
  // Where every right-hand tap is the next texel of its row, it is read beside the left one.
  const bool adjacent = _mm512_cmpeq_epi32_mask(xb, _mm512_add_epi32(xa, one)) == 0xFFFF;
  I16 a, b, cc, dd;
  if (!adjacent || !WindowTexels(u, texels, top, bottom, &a, &b, &cc, &dd)) {
    I16 right = _mm512_sub_epi32(xb, xa);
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

WIDEST Channels16 ToChannels(const Texels16& t) {
  return Channels16{Narrow(_mm512_srli_epi32(t.rb, 16)), Narrow(t.ag), Narrow(t.rb), Narrow(_mm512_srli_epi32(t.ag, 16))};
}

WIDEST I8 Iterated16(const float* base, const float* d, int k, F16 fi) {
  return Narrow(ColorValue16(Along16(base, d, k, fi)));
}

WIDEST I8 FogFactors16(const PixelJob& job, I16 wz, F16 ooz, const float* base, const float* d, F16 fi) {
  switch (job.fogMode) {
    case GR_FOG_WITH_TABLE: {  // as FogFromTable: entries w >> 10 and the next, weighed by (w >> 2) & 255
      I16 i = _mm512_srli_epi32(wz, 10);
      I16 k = _mm512_and_si512(_mm512_srli_epi32(wz, 2), Set32(0xFF));
      // The 64 entries in one vector of bytes, looked up by the low byte of each lane.
      const __mmask64 lowByte = 0x1111111111111111ull;
      I16 e0 = _mm512_maskz_permutexvar_epi8(lowByte, i, _mm512_loadu_si512(job.fogEntry));
      I16 e1 = _mm512_maskz_permutexvar_epi8(lowByte, i, _mm512_loadu_si512(job.fogNext));
      // Each product below 65536 and the upper halves 0: 16-bit products are exact.
      return Narrow(_mm512_srli_epi32(
          _mm512_add_epi32(_mm512_mullo_epi16(e0, _mm512_sub_epi32(Set32(256), k)), _mm512_mullo_epi16(e1, k)), 8));
    }
    case GR_FOG_WITH_ITERATED_ALPHA: return Iterated16(base, d, kA, fi);
    case GR_FOG_WITH_ITERATED_Z: return Narrow(_mm512_srli_epi32(ZValue16(ooz), 8));
    default: return _mm256_setzero_si256();
  }
}

// The sixteen pixels of a batch whose varyings start at base (those in lanes) at color and
// depth; returns how many colours were written.
template <int kTmus, bool kFog, bool kBlend>
WIDEST int Group(const PixelJob& job, const float* base, uint16_t* color, uint16_t* depth, I8 lanes, int x, int y) {
  const float* d = job.step;
  const F16 fi = _mm512_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f);

  F16 ooz = Along16(base, d, kOoz, fi);
  I16 wz = job.needW ? WDepthFromOow16(Along16(base, d, kOow, fi)) : _mm512_setzero_si512();
  I8 depth16 = Narrow(DepthValue16(job, wz, ooz));
  I8 keep = lanes;
  if (job.depthTest) {
    const I8 flip = _mm256_set1_epi16(short(0x8000));
    I8 stored = _mm256_loadu_si256(reinterpret_cast<const I8*>(depth));
    keep = _mm256_and_si256(
        keep, Compare16(job.depthFunction, _mm256_xor_si256(depth16, flip), _mm256_xor_si256(stored, flip)));
    if (_mm256_testz_si256(keep, keep)) return 0;
  }

  // The fog factors now, so that only they stay live through the texture units.
  I8 f = kFog ? FogFactors16(job, wz, ooz, base, d, fi) : _mm256_setzero_si256();

  Channels16 t{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  if constexpr (kTmus > 0) {
    const TmuJob& u0 = job.tmu[0];
    Coords16 c;
    Coordinates16(u0, base, d, fi, &c);
    c.lambda = u0.needLod ? Lambda16(job.lod.unit[0], c.S, c.T, c.q, c.inv) : _mm512_setzero_ps();
    t = ToChannels(SampleUnit16(u0, c));
    if constexpr (kTmus == 2) {
      I8 detail = _mm256_setzero_si256();
      if (u0.needLod) {  // DetailFactor
        F16 df = _mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(u0.detailBias), c.lambda), _mm512_set1_ps(u0.detailScale));
        df = _mm512_min_ps(_mm512_max_ps(df, _mm512_setzero_ps()), _mm512_set1_ps(u0.detailMax));
        detail = Narrow(_mm512_cvttps_epi32(df));
      }
      I8 adds = _mm256_and_si256(_mm256_cmpgt_epi16(detail, _mm256_setzero_si256()), keep);
      if (!_mm256_testz_si256(adds, adds)) {
        const TmuJob& u1 = job.tmu[1];
        if (u1.needLod || u1.q != u0.q || u1.s != u0.s || u1.t != u0.t) {
          Coordinates16(u1, base, d, fi, &c);
          c.lambda = u1.needLod ? Lambda16(job.lod.unit[1], c.S, c.T, c.q, c.inv) : _mm512_setzero_ps();
        } else {
          c.lambda = _mm512_setzero_ps();
        }
        wide::DetailAdd16(detail, ToChannels(SampleUnit16(u1, c)), &t);
      }
    }
  }

  I8 ir = Iterated16(base, d, kR, fi), ig = Iterated16(base, d, kG, fi), ib = Iterated16(base, d, kB, fi);
  I8 ia = Iterated16(base, d, kA, fi);
  return wide::Finish16<kFog, kBlend>(job, t, ir, ig, ib, ia, f, keep, depth16, color, depth, x, y);
}

template <int kTmus, bool kFog, bool kBlend>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) uint64_t Span(const PixelJob& job,
                                                                               const raster::Planes& p, int y, int x0,
                                                                               int x1) {
  return wide::WalkSpan<Group<kTmus, kFog, kBlend>>(job, p, y, x0, x1);
}

using SpanFn = uint64_t (*)(const PixelJob&, const raster::Planes&, int, int, int);

template <int kTmus>
constexpr SpanFn kSpans[4] = {Span<kTmus, false, false>, Span<kTmus, false, true>, Span<kTmus, true, false>,
                              Span<kTmus, true, true>};

}  // namespace

uint64_t WidestSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  int v = (job.fogMode != GR_FOG_DISABLE ? 2 : 0) + (job.blend ? 1 : 0);
  switch (job.tmuCount) {
    case 0: return kSpans<0>[v](job, p, y, x0, x1);
    case 1: return kSpans<1>[v](job, p, y, x0, x1);
    default: return kSpans<2>[v](job, p, y, x0, x1);
  }
}

}  // namespace glide
