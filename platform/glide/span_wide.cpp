#include "platform/glide/span_wide.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_wide.h"
#include "platform/glide/span_lanes16.h"
#include "platform/glide/span_shapes.h"
#include "platform/glide/span_vector.h"
#include "platform/glide/span_widest.h"

// Every function here is compiled for AVX2 (without fused multiply-add, so each float
// operation rounds as its SSE2 form does). Each step is the one of the SSE2 lanes
// (pixel_simd.h, raster_simd.h, wdepth.h) on eight 32-bit or sixteen 16-bit lanes.

namespace glide {

namespace {

using raster::F8;
using raster::I8;
using raster::Set8;
using raster::FastLog2x8;
using raster::GatherBilinearTaps8;
using raster::GatherTexels8;
using raster::ToFixed8x8;
using raster::WDepthFromOow8;

using wide::Channels16;
using wide::Set16;
using wide::Min255x16;
using wide::Mul255x16;
using wide::Compare16;
using wide::kBatch;

// ---- Eight 32-bit lanes ---------------------------------------------------------------------

// Where a group's varyings come from. Along(k, h) is varying k at the pixels of half h of the
// group (pixels 0-3 and 8-11, or 4-7 and 12-15, as in Steps16), Gradients(u, h) the LOD
// gradients of unit u there, and Odd the dither thresholds of its sixteen pixels
// (OddThresholds16). Halves() is 1 where all its pixels are among the first eight: half 0 then
// holds pixels 0-7, and half 1 is not shaded (PackOf).

// A unit's LOD gradients in eight lanes.
struct Gradients8 {
  F8 sx, sy, tx, ty, qx, qy;
};

// A batch along one span: the varyings at its first pixel, stepped along the row.
struct SpanSource {
  const float* base;
  const wide::Steps16& steps;
  const SpanLod& lod;
  int x, y;
  WIDE F8 Along(int k, int h) const { return _mm256_add_ps(_mm256_set1_ps(base[k]), steps.of[k][h]); }
  WIDE Gradients8 Gradients(int u, int) const {
    const LodGradients& g = lod.unit[u];
    return Gradients8{_mm256_set1_ps(g.sx), _mm256_set1_ps(g.sy), _mm256_set1_ps(g.tx),
                      _mm256_set1_ps(g.ty), _mm256_set1_ps(g.qx), _mm256_set1_ps(g.qy)};
  }
  WIDE I8 Odd(raster::Dither dither) const { return raster::OddThresholds16(dither, x, y); }
  WIDE int Halves() const { return 2; }
};

// Up to eight short spans of several rows side by side, of one triangle or of several drawn
// one after another with one job: each lane's row r, whose varyings at its span's first pixel
// are row[k][r], and its triangle's slot i, whose steps across the row are step[k][i] and LOD
// gradients lod[u][g][i], and its pixel's place along that span. A lane's values are its span's
// first ones plus its place times the step, as along a span.
struct RowsSource {
  const float (*row)[8];
  const float (*step)[8];
  const float (*lod)[6][8];
  I8 rowOf[2], slotOf[2];
  F8 place[2];
  I8 odd;
  int halves;
  WIDE F8 OfRow(const float* table, int h) const { return _mm256_permutevar8x32_ps(_mm256_load_ps(table), rowOf[h]); }
  WIDE F8 OfSlot(const float* table, int h) const {
    return _mm256_permutevar8x32_ps(_mm256_load_ps(table), slotOf[h]);
  }
  WIDE F8 Along(int k, int h) const {
    return _mm256_add_ps(OfRow(row[k], h), _mm256_mul_ps(place[h], OfSlot(step[k], h)));
  }
  WIDE Gradients8 Gradients(int u, int h) const {
    const float(*g)[8] = lod[u];
    return Gradients8{OfSlot(g[0], h), OfSlot(g[1], h), OfSlot(g[2], h),
                      OfSlot(g[3], h), OfSlot(g[4], h), OfSlot(g[5], h)};
  }
  WIDE I8 Odd(raster::Dither) const { return odd; }
  WIDE int Halves() const { return halves; }
};

// ZValue of eight values.
WIDE I8 ZValue8(F8 ooz) {
  F8 positive = _mm256_cmp_ps(ooz, _mm256_setzero_ps(), _CMP_GT_OQ);
  return _mm256_and_si256(_mm256_cvttps_epi32(_mm256_min_ps(ooz, _mm256_set1_ps(65535.f))),
                          _mm256_castps_si256(positive));
}

WIDE I8 DepthValue8(const PixelJob& job, I8 wz, F8 ooz) {
  if (!job.depthTest) return _mm256_setzero_si256();
  if (job.compareToBias) return Set8(job.depthBias & 0xFFFF);
  I8 raw = job.wDepth ? wz : ZValue8(ooz);
  I8 v = _mm256_add_epi32(raw, Set8(job.depthBias));
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), Set8(0xFFFF));
}

WIDE F8 Lambda8(const Gradients8& g, F8 s, F8 t, F8 q, F8 invQ) {
  F8 nsx = _mm256_sub_ps(_mm256_mul_ps(g.sx, q), _mm256_mul_ps(s, g.qx));
  F8 ntx = _mm256_sub_ps(_mm256_mul_ps(g.tx, q), _mm256_mul_ps(t, g.qx));
  F8 nsy = _mm256_sub_ps(_mm256_mul_ps(g.sy, q), _mm256_mul_ps(s, g.qy));
  F8 nty = _mm256_sub_ps(_mm256_mul_ps(g.ty, q), _mm256_mul_ps(t, g.qy));
  F8 lx = _mm256_add_ps(_mm256_mul_ps(nsx, nsx), _mm256_mul_ps(ntx, ntx));
  F8 ly = _mm256_add_ps(_mm256_mul_ps(nsy, nsy), _mm256_mul_ps(nty, nty));
  F8 iq2 = _mm256_mul_ps(invQ, invQ);
  F8 rho2 = _mm256_mul_ps(_mm256_mul_ps(_mm256_max_ps(lx, ly), iq2), iq2);
  return _mm256_mul_ps(_mm256_set1_ps(0.5f), FastLog2x8(rho2));
}

WIDE I8 WrapOrClamp8(I8 i, I8 mask, bool clamp) {
  if (!clamp) return _mm256_and_si256(i, mask);
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), mask);
}

// Sixteen 16-bit lanes in pixel order from the two vectors of eight 32-bit values of a batch
// (values 0 ... 65535): the halves of a batch hold pixels 0-3 and 8-11 (lo) and 4-7 and 12-15
// (hi, see Steps16), so that the packing within 128-bit lanes puts them in order.
WIDE I8 Pack16(I8 lo, I8 hi) { return _mm256_packus_epi32(lo, hi); }

// As Pack16 for the halves of a group from src: with one half (hi a copy of lo), its pixels
// 0-3 and 4-7 in lanes 0-7.
template <class Source>
WIDE I8 PackOf(const Source& src, I8 lo, I8 hi) {
  I8 v = Pack16(lo, hi);
  return src.Halves() == 1 ? _mm256_permute4x64_epi64(v, 0x88) : v;
}

// ---- Texture units --------------------------------------------------------------------------

struct Coords8 {
  F8 S, T, q, inv, s, t, lambda;
};

template <class Source>
WIDE void Coordinates8(const TmuJob& u, const Source& src, int h, Coords8* c) {
  c->q = src.Along(u.q, h);
  c->S = src.Along(u.s, h);
  c->T = src.Along(u.t, h);
  c->inv = _mm256_div_ps(_mm256_set1_ps(1.0f), c->q);
  c->s = _mm256_mul_ps(c->S, c->inv);
  c->t = _mm256_mul_ps(c->T, c->inv);
}

// (a * g + b * f) >> 8 in 16-bit lanes (8-bit a, b; g + f = 256).
WIDE I8 Lerp16(I8 a, I8 b, I8 g, I8 f) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

// A unit's filtered texels of eight pixels as two vectors of 32-bit lanes: blue and red
// (0x00RR00BB) and green and alpha (0x00AA00GG).
struct Texels8 {
  I8 rb, ag;
};

// The level of each pixel's code as SampleUnit8 reads it: scale, size and first texel.
struct Level8 {
  F8 scale;
  I8 width, heightMask, offset;
};

WIDE Level8 LevelOfCode(const TmuJob& u, int k) {
  return Level8{_mm256_set1_ps(u.scaleOfCode[k]), Set8(u.widthOfCode[k]), Set8(u.heightMaskOfCode[k]),
                Set8(u.offsetOfCode[k])};
}

// The levels of eight pixels whose codes differ.
__attribute__((noinline, target("avx2"))) Level8 LevelsOfCodes(const TmuJob& u, I8 code) {
  alignas(32) int32_t codes[8];
  _mm256_store_si256(reinterpret_cast<I8*>(codes), code);
  EightLevels l;
  LevelsOfEightCodes(u, codes, &l);
  return Level8{_mm256_load_ps(l.scale), _mm256_load_si256(reinterpret_cast<const I8*>(l.width)),
                _mm256_load_si256(reinterpret_cast<const I8*>(l.heightMask)),
                _mm256_load_si256(reinterpret_cast<const I8*>(l.offset))};
}

// A unit's texels of eight pixels. guess is the code the unit's last pixels along the span
// had: where all eight have it too (as along most of a span), their texels are addressed with
// it without waiting for their codes, which are only compared to it; else it becomes the
// first pixel's code.
WIDE Texels8 SampleUnit8(const TmuJob& u, const Coords8& c, int32_t* guess) {
  const bool anyBilinear = u.bilinearMin || u.bilinearMag;
  I8 code = _mm256_setzero_si256();
  I8 filter = Set8(u.bilinearMag ? -1 : 0);
  if (u.needLod) {
    F8 biased = _mm256_add_ps(c.lambda, _mm256_set1_ps(u.lodBias));
    if (u.mipmap)
      code = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(biased, _mm256_setzero_ps()), _mm256_set1_ps(8.f)));
    if (u.bilinearMin != u.bilinearMag) {
      I8 minified = _mm256_castps_si256(_mm256_cmp_ps(biased, _mm256_set1_ps(u.largeLod), _CMP_GT_OQ));
      filter = u.bilinearMin ? minified : _mm256_xor_si256(minified, Set8(-1));
    }
  }
  Level8 level;
  if (!u.mipmap) {
    level = LevelOfCode(u, 0);
  } else if (__builtin_expect(_mm256_movemask_epi8(_mm256_cmpeq_epi32(code, Set8(*guess))) == -1, 1)) {
    level = LevelOfCode(u, *guess);
  } else {
    *guess = _mm256_cvtsi256_si32(code);
    level = _mm256_movemask_epi8(_mm256_cmpeq_epi32(code, Set8(*guess))) == -1 ? LevelOfCode(u, *guess)
                                                                               : LevelsOfCodes(u, code);
  }
  const F8 scale = level.scale;
  const I8 width = level.width, heightMask = level.heightMask, offset = level.offset;

  const I8 one = Set8(1);
  I8 half = _mm256_and_si256(filter, Set8(128));
  I8 uu = _mm256_sub_epi32(ToFixed8x8(_mm256_mul_ps(c.s, scale)), half);
  I8 vv = _mm256_sub_epi32(ToFixed8x8(_mm256_mul_ps(c.t, scale)), half);
  I8 wm = _mm256_sub_epi32(width, one);
  I8 x0 = _mm256_srai_epi32(uu, 8), y0 = _mm256_srai_epi32(vv, 8);
  I8 xa = WrapOrClamp8(x0, wm, u.clampS);
  I8 ya = _mm256_add_epi32(_mm256_mullo_epi16(WrapOrClamp8(y0, heightMask, u.clampT), width), offset);
  I8 top = _mm256_add_epi32(ya, xa);
  const uint32_t* texels = u.texture->level[0].texels;
  const I8 lowBytes = Set8(0x00FF00FF);
  if (!anyBilinear) {
    I8 a = GatherTexels8(texels, top);
    return Texels8{_mm256_and_si256(a, lowBytes), _mm256_srli_epi16(a, 8)};
  }

  I8 xb = WrapOrClamp8(_mm256_add_epi32(x0, one), wm, u.clampS);
  I8 yb = _mm256_add_epi32(_mm256_mullo_epi16(WrapOrClamp8(_mm256_add_epi32(y0, one), heightMask, u.clampT), width),
                           offset);
  I8 frac = _mm256_and_si256(filter, Set8(255));
  I8 fu = _mm256_and_si256(uu, frac), fv = _mm256_and_si256(vv, frac);
  // Each fraction in both 16-bit halves of its lane, and 256 minus it.
  fu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
  fv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
  I8 gu = _mm256_sub_epi16(Set16(256), fu), gv = _mm256_sub_epi16(Set16(256), fv);
  I8 taps[4];
  GatherBilinearTaps8(texels, ya, yb, xa, xb, taps);
  const I8 a = taps[0], b = taps[1], cc = taps[2], dd = taps[3];
  I8 topRb = Lerp16(_mm256_and_si256(a, lowBytes), _mm256_and_si256(b, lowBytes), gu, fu);
  I8 topAg = Lerp16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8), gu, fu);
  I8 bottomRb = Lerp16(_mm256_and_si256(cc, lowBytes), _mm256_and_si256(dd, lowBytes), gu, fu);
  I8 bottomAg = Lerp16(_mm256_srli_epi16(cc, 8), _mm256_srli_epi16(dd, 8), gu, fu);
  return Texels8{Lerp16(topRb, bottomRb, gv, fv), Lerp16(topAg, bottomAg, gv, fv)};
}

template <class Source>
WIDE Channels16 ToChannels(const Source& src, const Texels8 t[2]) {
  const I8 low = Set8(0xFFFF);
  return Channels16{PackOf(src, _mm256_srli_epi32(t[0].rb, 16), _mm256_srli_epi32(t[1].rb, 16)),
                    PackOf(src, _mm256_and_si256(t[0].ag, low), _mm256_and_si256(t[1].ag, low)),
                    PackOf(src, _mm256_and_si256(t[0].rb, low), _mm256_and_si256(t[1].rb, low)),
                    PackOf(src, _mm256_srli_epi32(t[0].ag, 16), _mm256_srli_epi32(t[1].ag, 16))};
}

// ---- Sixteen pixels -------------------------------------------------------------------------


// ColorValue of sixteen values: not-a-number and those below 1 to 0 (the conversion gives
// them 0 or the integer indefinite, negative, and the unsigned packing takes those to 0).
template <class Source>
WIDE I8 Iterated16(const Source& src, int k) {
  const F8 top = _mm256_set1_ps(255.f);
  I8 lo = _mm256_cvttps_epi32(_mm256_min_ps(top, src.Along(k, 0)));
  return PackOf(src, lo, src.Halves() == 1 ? lo : _mm256_cvttps_epi32(_mm256_min_ps(top, src.Along(k, 1))));
}

template <class Source>
WIDE I8 FogFactors16(const PixelJob& job, const I8 wz[2], const F8 ooz[2], const Source& src) {
  switch (job.fogMode) {
    case GR_FOG_WITH_TABLE: {  // as FogFromTable: entries w >> 10 and the next, weighed by (w >> 2) & 255
      I8 f[2];
      for (int h = 0; h < src.Halves(); ++h) {
        // Each lane's pair of entries (the next in the high 16 bits), and 256 - k and k beside
        // them: one multiply-add gives e0 (256 - k) + e1 k.
        I8 pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(job.fogPairs), _mm256_srli_epi32(wz[h], 10), 4);
        I8 k = _mm256_and_si256(_mm256_srli_epi32(wz[h], 2), Set8(0xFF));
        I8 weights = _mm256_or_si256(_mm256_sub_epi32(Set8(256), k), _mm256_slli_epi32(k, 16));
        f[h] = _mm256_srli_epi32(_mm256_madd_epi16(pair, weights), 8);
      }
      if (src.Halves() == 1) f[1] = f[0];
      return PackOf(src, f[0], f[1]);
    }
    case GR_FOG_WITH_ITERATED_ALPHA: return Iterated16(src, kA);
    case GR_FOG_WITH_ITERATED_Z:
      return PackOf(src, _mm256_srli_epi32(ZValue8(ooz[0]), 8), _mm256_srli_epi32(ZValue8(ooz[1]), 8));
    default: return _mm256_setzero_si256();
  }
}

// The sixteen pixels of a group whose varyings come from src (those in lanes) at color and
// depth; returns how many colours were written.
template <int kTmus, bool kFog, bool kBlend, class Source>
WIDE int GroupOf(const PixelJob& job, const Source& src, uint16_t* color, uint16_t* depth, I8 lanes,
                 wide::CodeGuess& guess) {
  I8 wz[2], value[2];
  F8 ooz[2];
  const int halves = src.Halves();
  for (int h = 0; h < halves; ++h) {
    F8 oow = src.Along(kOow, h);
    ooz[h] = src.Along(kOoz, h);
    wz[h] = job.needW ? WDepthFromOow8(oow) : _mm256_setzero_si256();
    value[h] = DepthValue8(job, wz[h], ooz[h]);
  }
  if (halves == 1) wz[1] = wz[0], value[1] = value[0], ooz[1] = ooz[0];
  I8 keep = lanes;
  I8 depth16 = PackOf(src, value[0], value[1]);
  if (job.depthTest) {
    I8 stored = _mm256_loadu_si256(reinterpret_cast<const I8*>(depth));
    keep = _mm256_and_si256(keep, Compare16(job.depthFunction, depth16, stored));
    if (_mm256_testz_si256(keep, keep)) return 0;
  }

  // The fog factors now, so that only they stay live through the texture units.
  I8 f = kFog ? FogFactors16(job, wz, ooz, src) : _mm256_setzero_si256();

  Channels16 t{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  if constexpr (kTmus > 0) {
    // Few values stay live from one unit to the next: unit 0's coordinates are found again
    // for unit 1 where it reads other varyings or needs their LOD.
    const TmuJob& u0 = job.tmu[0];
    Texels8 t0[2];
    F8 s0[2], t0c[2];
    I8 detail32[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int h = 0; h < halves; ++h) {
      Coords8 c;
      Coordinates8(u0, src, h, &c);
      c.lambda = u0.needLod ? Lambda8(src.Gradients(0, h), c.S, c.T, c.q, c.inv) : _mm256_setzero_ps();
      t0[h] = SampleUnit8(u0, c, &guess.unit[0]);
      s0[h] = c.s, t0c[h] = c.t;
      if (kTmus == 2 && u0.needLod) {  // DetailFactor
        F8 df = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(u0.detailBias), c.lambda), _mm256_set1_ps(u0.detailScale));
        df = _mm256_min_ps(_mm256_max_ps(df, _mm256_setzero_ps()), _mm256_set1_ps(u0.detailMax));
        detail32[h] = _mm256_cvttps_epi32(df);
      }
    }
    if (halves == 1) t0[1] = t0[0], detail32[1] = detail32[0];
    t = ToChannels(src, t0);
    if constexpr (kTmus == 2) {
      I8 detail = PackOf(src, detail32[0], detail32[1]);
      I8 adds = _mm256_and_si256(_mm256_cmpgt_epi16(detail, _mm256_setzero_si256()), keep);
      if (!_mm256_testz_si256(adds, adds)) {
        const TmuJob& u1 = job.tmu[1];
        const bool again = u1.needLod || u1.q != u0.q || u1.s != u0.s || u1.t != u0.t;
        Texels8 t1[2];
        for (int h = 0; h < halves; ++h) {
          Coords8 c;
          if (again) {
            Coordinates8(u1, src, h, &c);
            c.lambda = u1.needLod ? Lambda8(src.Gradients(1, h), c.S, c.T, c.q, c.inv) : _mm256_setzero_ps();
          } else {
            c.s = s0[h], c.t = t0c[h], c.lambda = _mm256_setzero_ps();
          }
          t1[h] = SampleUnit8(u1, c, &guess.unit[1]);
        }
        if (halves == 1) t1[1] = t1[0];
        wide::DetailAdd16(detail, ToChannels(src, t1), &t);
      }
    }
  }

  I8 ir = Iterated16(src, kR), ig = Iterated16(src, kG), ib = Iterated16(src, kB);
  I8 ia = Iterated16(src, kA);
  return wide::Finish16<kFog, kBlend>(job, t, ir, ig, ib, ia, f, keep, depth16, color, depth, src.Odd(job.dither));
}

// A batch of a span: the varyings of its first pixel (base) and their steps.
template <int kTmus, bool kFog, bool kBlend>
WIDE int Group16(const PixelJob& job, const float* base, const wide::Steps16& steps, uint16_t* color,
                 uint16_t* depth, I8 lanes, int x, int y, wide::CodeGuess& guess) {
  return GroupOf<kTmus, kFog, kBlend>(job, SpanSource{base, steps, job.lod, x, y}, color, depth, lanes, guess);
}

template <int kTmus, bool kFog, bool kBlend>
__attribute__((target("avx2"))) uint64_t Span(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  return wide::WalkSpan<Group16<kTmus, kFog, kBlend>>(job, p, y, x0, x1);
}

// ---- Short spans of several rows at once ----------------------------------------------------

// Copies n (1 ... 16) pixels, no more: two copies of the widest power of two not above n,
// from both ends (the way a library copy does, without its call).
template <int kBytes>
WIDE void CopyEnds(uint8_t* to, const uint8_t* from, size_t bytes) {
  uint8_t head[kBytes], tail[kBytes];
  std::memcpy(head, from, kBytes);
  std::memcpy(tail, from + bytes - kBytes, kBytes);
  std::memcpy(to, head, kBytes);
  std::memcpy(to + bytes - kBytes, tail, kBytes);
}

WIDE void CopyPixels(uint16_t* to, const uint16_t* from, int n) {
  uint8_t* t = reinterpret_cast<uint8_t*>(to);
  const uint8_t* f = reinterpret_cast<const uint8_t*>(from);
  const size_t bytes = sizeof(uint16_t) * size_t(n);
  if (n >= 8) return CopyEnds<16>(t, f, bytes);
  if (n >= 4) return CopyEnds<8>(t, f, bytes);
  if (n >= 2) return CopyEnds<4>(t, f, bytes);
  *to = *from;
}

// The short spans gathered for one group of a batch's lanes, from up to eight rows of up to
// eight triangles: each row's varyings at its span's first pixel (row by row as gathered, and
// varying by varying as shaded) and its triangle's slot, each slot's steps across the row and
// LOD gradients, each lane's row, pixel along its span and dither threshold (a group's first
// span writes all sixteen lanes, and the next spans theirs), and copies of the spans' pixels
// and depths.
struct RowTable {
  static constexpr int kRows = 8;
  alignas(32) float base[kRows][kVaryingCount];
  alignas(32) float row[kVaryingCount][kRows];
  alignas(32) int32_t slotOfRow[kRows];
  alignas(32) float step[kVaryingCount][kRows];
  alignas(32) float lod[GLIDE_NUM_TMU][6][kRows];
  alignas(32) int32_t rowOf[2 * kBatch];
  alignas(32) float place[2 * kBatch];
  alignas(32) int16_t odd[2 * kBatch];
  alignas(32) uint16_t color[kBatch], depth[kBatch];
  int y[kRows], x[kRows], n[kRows], at[kRows];  // each span's row, first pixel, length, first lane
  int rows = 0, lanes = 0, slots = 0;
  int older = 0;  // the rows gathered before the triangle now adding its spans
  wide::CodeGuess guess;

  // Whether pixels x0 ... x1 - 1 of row y are among those of the rows of earlier triangles.
  bool Overlaps(int yy, int x0, int x1) const {
    for (int r = 0; r < older; ++r)
      if (y[r] == yy && x0 < x[r] + n[r] && x[r] < x1) return true;
    return false;
  }
};

// Varyings k ... k + 3 of rows r and r + 4 of the table.
WIDE F8 RowPair(const float (*base)[kVaryingCount], int r, int k) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(base[r] + k)), _mm_load_ps(base[r + 4] + k), 1);
}

// Spans of up to a batch gathered into groups of a batch's lanes from up to eight rows, each
// group shaded at once: the lanes of a small triangle's few pixels to a row would mostly idle
// along spans shaded one by one. Longer spans are shaded alone (in the AVX-512 form where it is
// in use). The rows may come from several triangles drawn one after another with one job: a
// group is shaded before a span that shares a pixel with one of an earlier triangle's, so that
// every pixel is shaded in the order of the triangles.
template <int kTmus, bool kFog, bool kBlend>
class RowGroups {
 public:
  // The groups of t shaded with job, whose buffers and state every span gathered shares (its
  // steps and LOD are each triangle's own, given by Begin).
  RowGroups(const PixelJob& job, RowTable& t) : job_(job), t_(t) {
    // The varyings the shape reads, in fours: the colours and depths, and its units'.
    int last = kOoz;
    for (int k = 0; k < kTmus; ++k) last = std::max({last, job.tmu[k].s, job.tmu[k].t, job.tmu[k].q});
    varyings_ = (last + 4) / 4 * 4;
  }

  // The triangle whose spans come next: its planes, and job with its steps and LOD (else the
  // same as the groups' job).
  void Begin(const PixelJob& job, const raster::Planes& p) {
    tri_ = &job;
    p_ = &p;
    t_.older = t_.rows;
    slot_ = -1;
  }

  __attribute__((target("avx2"))) void Add(int y, int x0, int x1) {
    const int n = x1 - x0;
    RowTable& t = t_;
    if (n > longFrom_) {
      if (t.Overlaps(y, x0, x1)) Flush();
      written_ += widest_ ? WidestSpan(*tri_, *p_, y, x0, x1) : Span<kTmus, kFog, kBlend>(*tri_, *p_, y, x0, x1);
      return;
    }
    if (t.lanes + n > kBatch || t.rows == RowTable::kRows || t.Overlaps(y, x0, x1)) Flush();
    if (slot_ < 0) {  // the triangle's first span in the group: its steps and LOD gradients
      slot_ = t.slots++;
      for (int k = 0; k < varyings_; ++k) t.step[k][slot_] = tri_->step[k];
      for (int u = 0; u < kTmus; ++u) {
        if (!job_.tmu[u].needLod) continue;
        const LodGradients& g = tri_->lod.unit[u];
        t.lod[u][0][slot_] = g.sx, t.lod[u][1][slot_] = g.sy, t.lod[u][2][slot_] = g.tx;
        t.lod[u][3][slot_] = g.ty, t.lod[u][4][slot_] = g.qx, t.lod[u][5][slot_] = g.qy;
      }
    }
    const int r = t.rows++, at = t.lanes;
    t.lanes += n;
    t.y[r] = y, t.x[r] = x0, t.n[r] = n, t.at[r] = at;
    t.slotOfRow[r] = slot_;
    // The planes' values at the span's first pixel (as BatchBase).
    const raster::Planes& p = *p_;
    const __m256d px = _mm256_set1_pd(x0 + 0.5 - p.x0), py = _mm256_set1_pd(y + 0.5 - p.y0);
    for (int k = 0; k < varyings_; k += 4) {
      __m256d across = _mm256_add_pd(_mm256_loadu_pd(p.v0 + k), _mm256_mul_pd(_mm256_loadu_pd(p.dx + k), px));
      _mm_store_ps(t.base[r] + k, _mm256_cvtpd_ps(_mm256_add_pd(across, _mm256_mul_pd(_mm256_loadu_pd(p.dy + k), py))));
    }
    // Its lanes' row and places, and dither thresholds, written a batch long (the tables run
    // a batch past the last lane): the next span's overwrite the rest.
    const I8 row = Set8(r);
    _mm256_storeu_si256(reinterpret_cast<I8*>(t.rowOf + at), row);
    _mm256_storeu_si256(reinterpret_cast<I8*>(t.rowOf + at + 8), row);
    _mm256_storeu_ps(t.place + at, _mm256_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f));
    _mm256_storeu_ps(t.place + at + 8, _mm256_setr_ps(8.f, 9.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f));
    if (job_.dither != raster::Dither::kOff)
      _mm256_storeu_si256(reinterpret_cast<I8*>(t.odd + at), raster::OddThresholds16(job_.dither, x0, y));
    // Its pixels and depths, copied so that nothing past the span is read or written.
    const size_t first = size_t(y) * size_t(job_.stride) + size_t(x0);
    CopyPixels(t.color + at, job_.color + first, n);
    if (job_.depth) CopyPixels(t.depth + at, job_.depth + first, n);
  }

  // Shades the gathered spans and writes them back.
  __attribute__((target("avx2"))) void Flush() {
    RowTable& t = t_;
    if (t.rows == 0) return;
    slot_ = -1;
    // The rows' varyings, four at a time from each row, to eight rows of each varying (rows
    // past the last gathered are not read).
    for (int k = 0; k < varyings_; k += 4) {
      const F8 a = RowPair(t.base, 0, k), b = RowPair(t.base, 1, k), c = RowPair(t.base, 2, k),
               d = RowPair(t.base, 3, k);
      const F8 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
      const F8 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
      _mm256_store_ps(t.row[k], _mm256_shuffle_ps(ab0, cd0, 0x44));
      _mm256_store_ps(t.row[k + 1], _mm256_shuffle_ps(ab0, cd0, 0xEE));
      _mm256_store_ps(t.row[k + 2], _mm256_shuffle_ps(ab1, cd1, 0x44));
      _mm256_store_ps(t.row[k + 3], _mm256_shuffle_ps(ab1, cd1, 0xEE));
    }
    const I8 lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    RowsSource src;
    src.row = t.row;
    src.step = t.step;
    src.lod = t.lod;
    // The halves of a group hold lanes 0-3, 8-11 and 4-7, 12-15 (Steps16), or the one half
    // lanes 0-7.
    const I8 r0 = _mm256_load_si256(reinterpret_cast<const I8*>(t.rowOf));
    const I8 r1 = _mm256_load_si256(reinterpret_cast<const I8*>(t.rowOf + 8));
    const F8 p0 = _mm256_load_ps(t.place), p1 = _mm256_load_ps(t.place + 8);
    src.halves = t.lanes <= 8 ? 1 : 2;
    if (src.halves == 1) {
      src.rowOf[0] = src.rowOf[1] = r0;
      src.place[0] = src.place[1] = p0;
    } else {
      src.rowOf[0] = _mm256_permute2x128_si256(r0, r1, 0x20), src.rowOf[1] = _mm256_permute2x128_si256(r0, r1, 0x31);
      src.place[0] = _mm256_permute2f128_ps(p0, p1, 0x20), src.place[1] = _mm256_permute2f128_ps(p0, p1, 0x31);
    }
    const I8 slots = _mm256_load_si256(reinterpret_cast<const I8*>(t.slotOfRow));
    src.slotOf[0] = _mm256_permutevar8x32_epi32(slots, src.rowOf[0]);
    src.slotOf[1] = _mm256_permutevar8x32_epi32(slots, src.rowOf[1]);
    src.odd = job_.dither != raster::Dither::kOff ? _mm256_load_si256(reinterpret_cast<const I8*>(t.odd))
                                                  : _mm256_setzero_si256();
    const I8 lanes = _mm256_cmpgt_epi16(Set16(t.lanes), lane);
    written_ += unsigned(GroupOf<kTmus, kFog, kBlend>(job_, src, t.color, job_.depth ? t.depth : nullptr, lanes, t.guess));
    for (int r = 0; r < t.rows; ++r) {
      const size_t first = size_t(t.y[r]) * size_t(job_.stride) + size_t(t.x[r]);
      CopyPixels(job_.color + first, t.color + t.at[r], t.n[r]);
      if (job_.depth) CopyPixels(job_.depth + first, t.depth + t.at[r], t.n[r]);
    }
    t.rows = t.lanes = t.slots = t.older = 0;
  }

  uint64_t Written() const { return written_; }

 private:
  const PixelJob& job_;
  RowTable& t_;
  const PixelJob* tri_ = &job_;
  const raster::Planes* p_ = nullptr;
  int slot_ = -1;                 // the triangle's in the group, once it has a span there
  int varyings_ = kVaryingCount;  // those of the row tables in use
  uint64_t written_ = 0;
  // Long spans in the AVX-512 form, where it is in use (the same pixels, faster). It shades a
  // span of up to sixteen pixels as fast as one of one, so that only spans short enough to
  // share a group with another gain from the groups then.
  const bool widest_ = VectorSpanIsWidest();
  const int longFrom_ = widest_ ? kBatch / 2 : kBatch;  // the longest span gathered
};

// Adds the spans of the triangle (of job with its steps and LOD, planes p) inside clip to the
// groups, which may leave the last of them gathered.
template <int kTmus, bool kFog, bool kBlend>
void Triangle(RowGroups<kTmus, kFog, kBlend>& groups, const PixelJob& job, const raster::Planes& p,
              const raster::TriangleSpans& tri, const raster::ClipRect& clip) {
  groups.Begin(job, p);
  // The spans are found some rows ahead of their shading, and the first and last pixel and
  // depth of each short one fetched meanwhile: a small triangle's rows lie far apart in the
  // buffers, and apart from the last triangle's.
  struct Pending {
    int y, x0, x1;
  };
  constexpr int kAhead = 32;
  Pending pending[kAhead];
  int count = 0;
  auto shade = [&] {
    for (int i = 0; i < count; ++i) groups.Add(pending[i].y, pending[i].x0, pending[i].x1);
    count = 0;
  };
  tri.ForEachSpan(clip, [&](int y, int x0, int x1) {
    if (x1 - x0 <= kBatch) {
      const size_t first = size_t(y) * size_t(job.stride) + size_t(x0), last = first + size_t(x1 - x0 - 1);
      __builtin_prefetch(job.color + first, 1);
      __builtin_prefetch(job.color + last, 1);
      if (job.depth) {
        __builtin_prefetch(job.depth + first, 1);
        __builtin_prefetch(job.depth + last, 1);
      }
    }
    pending[count++] = Pending{y, x0, x1};
    if (count == kAhead) shade();
  });
  shade();
}

// The short spans of consecutive triangles of one job gathered between calls of
// WideTriangleInOrder: the job (its own copy, with the state), its number, and the shape's
// functions.
struct PendingSpans;
using AddTriangleFn = uint64_t (*)(PendingSpans&, const PixelJob&, const raster::Planes&, const raster::TriangleSpans&,
                                   const raster::ClipRect&);
using FlushFn = uint64_t (*)(PendingSpans&);
struct PendingSpans {
  RowTable table;
  PixelJob job;
  RenderState state{};
  uint64_t number = 0;
  bool held = false;  // job and number are those of the gathered spans
  AddTriangleFn add = nullptr;
  FlushFn flush = nullptr;
};
PendingSpans gPending;

template <int kTmus, bool kFog, bool kBlend>
struct WideShape {
  static uint64_t Run(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
    if (x1 - x0 > kBatch || job.keyedOut) return Span<kTmus, kFog, kBlend>(job, p, y, x0, x1);
    // A short span as a group of one row: one half of the lanes where it fits.
    RowTable t;
    RowGroups<kTmus, kFog, kBlend> group(job, t);
    group.Begin(job, p);
    group.Add(y, x0, x1);
    group.Flush();
    return group.Written();
  }
  static uint64_t RunTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                              const raster::ClipRect& clip) {
    if (job.keyedOut) return 0;
    RowTable t;
    RowGroups<kTmus, kFog, kBlend> groups(job, t);
    Triangle(groups, job, p, tri, clip);
    groups.Flush();
    return groups.Written();
  }
  static uint64_t AddTriangle(PendingSpans& s, const PixelJob& job, const raster::Planes& p,
                              const raster::TriangleSpans& tri, const raster::ClipRect& clip) {
    RowGroups<kTmus, kFog, kBlend> groups(s.job, s.table);
    Triangle(groups, job, p, tri, clip);
    return groups.Written();
  }
  static uint64_t FlushPending(PendingSpans& s) {
    RowGroups<kTmus, kFog, kBlend> groups(s.job, s.table);
    groups.Flush();
    return groups.Written();
  }
};

template <int kTmus, bool kFog, bool kBlend>
constexpr std::pair<AddTriangleFn, FlushFn> PendingFns() {
  return {WideShape<kTmus, kFog, kBlend>::AddTriangle, WideShape<kTmus, kFog, kBlend>::FlushPending};
}

}  // namespace

uint64_t WideSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  return ShadeSpanOfShape<WideShape>(job, p, y, x0, x1);
}

uint64_t WideTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                      const raster::ClipRect& clip) {
  return ShadeTriangleOfShape<WideShape>(job, p, tri, clip);
}

uint64_t WideTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& p,
                             const raster::TriangleSpans& tri, const raster::ClipRect& clip) {
  if (job.keyedOut) return 0;  // draws nothing
  PendingSpans& s = gPending;
  uint64_t written = 0;
  if (!s.held || s.number != number) {
    written = FlushWidePending();
    static constexpr std::pair<AddTriangleFn, FlushFn> kTable[3][4] = {
        {PendingFns<0, false, false>(), PendingFns<0, false, true>(), PendingFns<0, true, false>(),
         PendingFns<0, true, true>()},
        {PendingFns<1, false, false>(), PendingFns<1, false, true>(), PendingFns<1, true, false>(),
         PendingFns<1, true, true>()},
        {PendingFns<2, false, false>(), PendingFns<2, false, true>(), PendingFns<2, true, false>(),
         PendingFns<2, true, true>()}};
    std::tie(s.add, s.flush) = kTable[ShapeUnits(job)][ShapeVariant(job)];
    s.job = job;
    s.state = *job.state;
    s.job.state = &s.state;
    s.number = number;
    s.held = true;
  }
  return written + s.add(s, job, p, tri, clip);
}

uint64_t FlushWidePending() {
  PendingSpans& s = gPending;
  if (!s.held) return 0;
  s.held = false;
  return s.table.rows > 0 ? s.flush(s) : 0;
}

bool WideSpansPending() { return gPending.held && gPending.table.rows > 0; }

}  // namespace glide
