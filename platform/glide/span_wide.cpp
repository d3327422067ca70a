#include "platform/glide/span_wide.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_wide.h"
#include "platform/glide/span_lanes16.h"
#include "platform/glide/span_shapes.h"

// Every function here is compiled for AVX2 (without fused multiply-add, so each float
// operation rounds as its SSE2 form does). Each step is the one of the SSE2 lanes
// (pixel_simd.h, raster_simd.h, wdepth.h) on eight 32-bit or sixteen 16-bit lanes.

namespace glide {

namespace {

using raster::F8;
using raster::I8;
using raster::Set8;
using raster::FastLog2x8;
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
// group (pixels 0-3 and 8-11, or 4-7 and 12-15, as in Steps16), and Odd the dither thresholds
// of its sixteen pixels (OddThresholds16). Halves() is 1 where all its pixels are among the
// first eight: half 0 then holds pixels 0-7, and half 1 is not shaded (PackOf).

// A batch along one span: the varyings at its first pixel, stepped along the row.
struct SpanSource {
  const float* base;
  const wide::Steps16& steps;
  int x, y;
  WIDE F8 Along(int k, int h) const { return _mm256_add_ps(_mm256_set1_ps(base[k]), steps.of[k][h]); }
  WIDE I8 Odd(raster::Dither dither) const { return raster::OddThresholds16(dither, x, y); }
  WIDE int Halves() const { return 2; }
};

// Up to eight short spans of several rows side by side: each lane's row, whose varyings at its
// span's first pixel are row[k][r] (r its row), and its pixel's place along that span. A lane's
// values are its span's first ones plus its place times the step, as along a span.
struct RowsSource {
  const float (*row)[8];
  I8 rowOf[2];
  F8 place[2];
  const float* step;
  I8 odd;
  int halves;
  WIDE F8 Along(int k, int h) const {
    return _mm256_add_ps(_mm256_permutevar8x32_ps(_mm256_load_ps(row[k]), rowOf[h]),
                         _mm256_mul_ps(place[h], _mm256_set1_ps(step[k])));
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

WIDE F8 Lambda8(const LodGradients& g, F8 s, F8 t, F8 q, F8 invQ) {
  F8 nsx = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(g.sx), q), _mm256_mul_ps(s, _mm256_set1_ps(g.qx)));
  F8 ntx = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(g.tx), q), _mm256_mul_ps(t, _mm256_set1_ps(g.qx)));
  F8 nsy = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(g.sy), q), _mm256_mul_ps(s, _mm256_set1_ps(g.qy)));
  F8 nty = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(g.ty), q), _mm256_mul_ps(t, _mm256_set1_ps(g.qy)));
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

WIDE I8 Gather8(const uint32_t* texels, I8 at) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4);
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
    I8 a = Gather8(texels, top);
    return Texels8{_mm256_and_si256(a, lowBytes), _mm256_srli_epi16(a, 8)};
  }

  I8 xb = WrapOrClamp8(_mm256_add_epi32(x0, one), wm, u.clampS);
  I8 yb = _mm256_add_epi32(_mm256_mullo_epi16(WrapOrClamp8(_mm256_add_epi32(y0, one), heightMask, u.clampT), width),
                           offset);
  I8 bottom = _mm256_add_epi32(yb, xa);
  I8 frac = _mm256_and_si256(filter, Set8(255));
  I8 fu = _mm256_and_si256(uu, frac), fv = _mm256_and_si256(vv, frac);
  // Each fraction in both 16-bit halves of its lane, and 256 minus it.
  fu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
  fv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
  I8 gu = _mm256_sub_epi16(Set16(256), fu), gv = _mm256_sub_epi16(Set16(256), fv);
  I8 a = Gather8(texels, top), b = Gather8(texels, _mm256_add_epi32(ya, xb));
  I8 cc = Gather8(texels, bottom), dd = Gather8(texels, _mm256_add_epi32(yb, xb));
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
  const SpanLod& lod = job.lod;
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
      c.lambda = u0.needLod ? Lambda8(lod.unit[0], c.S, c.T, c.q, c.inv) : _mm256_setzero_ps();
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
            c.lambda = u1.needLod ? Lambda8(lod.unit[1], c.S, c.T, c.q, c.inv) : _mm256_setzero_ps();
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
  return GroupOf<kTmus, kFog, kBlend>(job, SpanSource{base, steps, x, y}, color, depth, lanes, guess);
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

// A triangle's spans of up to a batch gathered into groups of a batch's lanes from up to eight
// rows, each group shaded at once: the lanes of a small triangle's few pixels to a row would
// mostly idle along spans shaded one by one. Longer spans are shaded alone.
template <int kTmus, bool kFog, bool kBlend>
class RowGroups {
 public:
  RowGroups(const PixelJob& job, const raster::Planes& p) : job_(job), p_(p) {
    // The varyings the shape reads, in fours: the colours and depths, and its units'.
    int last = kOoz;
    for (int k = 0; k < kTmus; ++k) last = std::max({last, job.tmu[k].s, job.tmu[k].t, job.tmu[k].q});
    varyings_ = (last + 4) / 4 * 4;
  }

  __attribute__((target("avx2"))) void Add(int y, int x0, int x1) {
    const int n = x1 - x0;
    if (n > kBatch) {
      written_ += Span<kTmus, kFog, kBlend>(job_, p_, y, x0, x1);
      return;
    }
    if (lanes_ + n > kBatch || rows_ == kRows) Flush();
    const int r = rows_++, at = lanes_;
    lanes_ += n;
    y_[r] = y, x_[r] = x0, n_[r] = n, at_[r] = at;
    // The planes' values at the span's first pixel (as BatchBase), one row of the table.
    const __m256d px = _mm256_set1_pd(x0 + 0.5 - p_.x0), py = _mm256_set1_pd(y + 0.5 - p_.y0);
    alignas(16) float base[kVaryingCount];
    for (int k = 0; k < varyings_; k += 4) {
      __m256d across = _mm256_add_pd(_mm256_loadu_pd(p_.v0 + k), _mm256_mul_pd(_mm256_loadu_pd(p_.dx + k), px));
      _mm_store_ps(base + k, _mm256_cvtpd_ps(_mm256_add_pd(across, _mm256_mul_pd(_mm256_loadu_pd(p_.dy + k), py))));
    }
    for (int k = 0; k < varyings_; ++k) row_[k][r] = base[k];
    // Its lanes' row and places, and dither thresholds, written a batch long (the tables run
    // a batch past the last lane): the next span's overwrite the rest.
    const I8 row = Set8(r);
    _mm256_storeu_si256(reinterpret_cast<I8*>(rowOf_ + at), row);
    _mm256_storeu_si256(reinterpret_cast<I8*>(rowOf_ + at + 8), row);
    _mm256_storeu_ps(place_ + at, _mm256_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f));
    _mm256_storeu_ps(place_ + at + 8, _mm256_setr_ps(8.f, 9.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f));
    if (job_.dither != raster::Dither::kOff)
      _mm256_storeu_si256(reinterpret_cast<I8*>(odd_ + at), raster::OddThresholds16(job_.dither, x0, y));
    // Its pixels and depths, copied so that nothing past the span is read or written.
    const size_t first = size_t(y) * size_t(job_.stride) + size_t(x0);
    CopyPixels(color_ + at, job_.color + first, n);
    if (job_.depth) CopyPixels(depth_ + at, job_.depth + first, n);
  }

  // Shades the gathered spans and writes them back.
  __attribute__((target("avx2"))) void Flush() {
    if (rows_ == 0) return;
    const I8 lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    RowsSource src;
    src.row = row_;
    src.step = job_.step;
    // The halves of a group hold lanes 0-3, 8-11 and 4-7, 12-15 (Steps16), or the one half
    // lanes 0-7.
    const I8 r0 = _mm256_load_si256(reinterpret_cast<const I8*>(rowOf_));
    const I8 r1 = _mm256_load_si256(reinterpret_cast<const I8*>(rowOf_ + 8));
    const F8 p0 = _mm256_load_ps(place_), p1 = _mm256_load_ps(place_ + 8);
    src.halves = lanes_ <= 8 ? 1 : 2;
    if (src.halves == 1) {
      src.rowOf[0] = src.rowOf[1] = r0;
      src.place[0] = src.place[1] = p0;
    } else {
      src.rowOf[0] = _mm256_permute2x128_si256(r0, r1, 0x20), src.rowOf[1] = _mm256_permute2x128_si256(r0, r1, 0x31);
      src.place[0] = _mm256_permute2f128_ps(p0, p1, 0x20), src.place[1] = _mm256_permute2f128_ps(p0, p1, 0x31);
    }
    src.odd = job_.dither != raster::Dither::kOff ? _mm256_load_si256(reinterpret_cast<const I8*>(odd_))
                                                  : _mm256_setzero_si256();
    const I8 lanes = _mm256_cmpgt_epi16(Set16(lanes_), lane);
    written_ += unsigned(GroupOf<kTmus, kFog, kBlend>(job_, src, color_, job_.depth ? depth_ : nullptr, lanes, guess_));
    for (int r = 0; r < rows_; ++r) {
      const size_t first = size_t(y_[r]) * size_t(job_.stride) + size_t(x_[r]);
      CopyPixels(job_.color + first, color_ + at_[r], n_[r]);
      if (job_.depth) CopyPixels(job_.depth + first, depth_ + at_[r], n_[r]);
    }
    rows_ = lanes_ = 0;
  }

  uint64_t Written() const { return written_; }

 private:
  static constexpr int kRows = 8;
  const PixelJob& job_;
  const raster::Planes& p_;
  alignas(32) float row_[kVaryingCount][kRows];  // each row's varyings at its span's first pixel
  // Each lane's row, pixel along its span and dither threshold: a group's first span writes
  // all sixteen lanes, and the next spans theirs.
  alignas(32) int32_t rowOf_[2 * kBatch];
  alignas(32) float place_[2 * kBatch];
  alignas(32) int16_t odd_[2 * kBatch];
  alignas(32) uint16_t color_[kBatch], depth_[kBatch];
  int y_[kRows], x_[kRows], n_[kRows], at_[kRows];  // each span's row, first pixel, length, first lane
  int rows_ = 0, lanes_ = 0;
  int varyings_ = kVaryingCount;  // those of row_ in use
  uint64_t written_ = 0;
  wide::CodeGuess guess_;
};

template <int kTmus, bool kFog, bool kBlend>
uint64_t Triangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                  const raster::ClipRect& clip) {
  if (job.keyedOut) return 0;
  RowGroups<kTmus, kFog, kBlend> groups(job, p);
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
  groups.Flush();
  return groups.Written();
}

template <int kTmus, bool kFog, bool kBlend>
struct WideShape {
  static uint64_t Run(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
    if (x1 - x0 > kBatch || job.keyedOut) return Span<kTmus, kFog, kBlend>(job, p, y, x0, x1);
    // A short span as a group of one row: one half of the lanes where it fits.
    RowGroups<kTmus, kFog, kBlend> group(job, p);
    group.Add(y, x0, x1);
    group.Flush();
    return group.Written();
  }
  static uint64_t RunTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                              const raster::ClipRect& clip) {
    return Triangle<kTmus, kFog, kBlend>(job, p, tri, clip);
  }
};

}  // namespace

uint64_t WideSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  return ShadeSpanOfShape<WideShape>(job, p, y, x0, x1);
}

uint64_t WideTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                      const raster::ClipRect& clip) {
  return ShadeTriangleOfShape<WideShape>(job, p, tri, clip);
}

}  // namespace glide
