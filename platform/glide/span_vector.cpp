#include "platform/glide/span_vector.h"

#include <emmintrin.h>

#include <cstring>

#include "platform/glide/glide_device.h"
#include "platform/glide/draw_queue.h"
#include "platform/glide/pixel_simd.h"
#include "platform/glide/span_shapes.h"
#include "platform/glide/span_wide.h"
#include "platform/glide/span_widest.h"

namespace glide {

namespace {

// The planes' exact values start every 16 pixels, as in the pixel-by-pixel path, so that both
// find the same varyings.
constexpr int kBatch = 16;

VectorInstructions gLimit = VectorInstructions::kAvx512;
bool gSpansApart = false;

struct Channels {
  __m128i r, g, b, a;  // eight 8-bit values in 16-bit lanes
};

// One unit's coordinates of eight pixels (two vectors of four): the varyings, 1 / q, the
// perspective-divided coordinates and the LOD.
struct UnitCoords {
  __m128 S[2], T[2], q[2], inv[2], s[2], t[2], lambda[2];
};

GLIDE_INLINE void Coordinates(const TmuJob& u, const float* base, const float* d, const __m128 fi[2],
                              UnitCoords* c) {
  for (int h = 0; h < 2; ++h) {
    c->q[h] = Along(base, d, u.q, fi[h]);
    c->S[h] = Along(base, d, u.s, fi[h]);
    c->T[h] = Along(base, d, u.t, fi[h]);
    c->inv[h] = _mm_div_ps(_mm_set1_ps(1.0f), c->q[h]);
    c->s[h] = _mm_mul_ps(c->S[h], c->inv[h]);
    c->t[h] = _mm_mul_ps(c->T[h], c->inv[h]);
  }
}

GLIDE_INLINE void Lods(const TmuJob& u, const LodGradients& g, UnitCoords* c) {
  for (int h = 0; h < 2; ++h)
    c->lambda[h] = u.needLod ? Lambda4(g, c->S[h], c->T[h], c->q[h], c->inv[h]) : _mm_setzero_ps();
}

// Four 32-bit values, each spread over four 16-bit lanes: those of the first two pixels in lo,
// of the last two in hi.
GLIDE_INLINE void Spread(__m128i v, __m128i* lo, __m128i* hi) {
  __m128i w = _mm_packs_epi32(v, v);
  w = _mm_unpacklo_epi16(w, w);
  *lo = _mm_unpacklo_epi32(w, w);
  *hi = _mm_unpackhi_epi32(w, w);
}

// (a * g + b * f) >> 8 in each 16-bit lane for 8-bit a, b and g + f = 256: the sum stays below
// 65536, so the unsigned lanes hold it exactly.
GLIDE_INLINE __m128i Lerp16(__m128i a, __m128i b, __m128i g, __m128i f) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

GLIDE_INLINE __m128i Gather4(const uint32_t* texels, const int32_t* at) {
  return _mm_setr_epi32(int(texels[at[0]]), int(texels[at[1]]), int(texels[at[2]]), int(texels[at[3]]));
}

// Eight ARGB texels given as 16-bit lanes b g r a of two pixels per vector, as channels.
GLIDE_INLINE Channels Planar(__m128i p01, __m128i p23, __m128i p45, __m128i p67) {
  __m128i a0 = _mm_unpacklo_epi16(p01, p23), a1 = _mm_unpackhi_epi16(p01, p23);  // b0 b2 g0 g2 r0 r2 a0 a2 ...
  __m128i b0 = _mm_unpacklo_epi16(p45, p67), b1 = _mm_unpackhi_epi16(p45, p67);
  __m128i lo0 = _mm_unpacklo_epi16(a0, a1), hi0 = _mm_unpackhi_epi16(a0, a1);  // b0-3 g0-3, r0-3 a0-3
  __m128i lo1 = _mm_unpacklo_epi16(b0, b1), hi1 = _mm_unpackhi_epi16(b0, b1);
  return Channels{_mm_unpacklo_epi64(hi0, hi1), _mm_unpackhi_epi64(lo0, lo1), _mm_unpacklo_epi64(lo0, lo1),
                  _mm_unpackhi_epi64(hi0, hi1)};
}

// The texels unit u gives eight pixels: the level and filter of each pixel's LOD (as
// PlaceTexel), the taps around its coordinates (as TapsOf, a point sample being the first tap
// with zero fractions) and the filter (as Bilinear4).
GLIDE_INLINE Channels SampleUnit(const TmuJob& u, const UnitCoords& c) {
  const bool anyBilinear = u.bilinearMin || u.bilinearMag;
  __m128i code[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  __m128i filter[2];  // all ones where the pixel filters
  const __m128i magnified = _mm_set1_epi32(u.bilinearMag ? -1 : 0);
  filter[0] = filter[1] = magnified;
  bool sameCode = true;
  if (u.needLod) {
    const __m128 bias = _mm_set1_ps(u.lodBias), large = _mm_set1_ps(u.largeLod);
    for (int h = 0; h < 2; ++h) {
      __m128 biased = _mm_add_ps(c.lambda[h], bias);
      if (u.mipmap) code[h] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(biased, _mm_setzero_ps()), _mm_set1_ps(8.f)));
      if (u.bilinearMin != u.bilinearMag) {
        __m128i minified = _mm_castps_si128(_mm_cmpgt_ps(biased, large));
        filter[h] = u.bilinearMin ? minified : _mm_xor_si128(minified, _mm_set1_epi32(-1));
      }
    }
    if (u.mipmap) {
      __m128i first = _mm_shuffle_epi32(code[0], 0);
      sameCode = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(code[0], first), _mm_cmpeq_epi32(code[1], first))) ==
                 0xFFFF;
    }
  }
  // Each pixel's level: its scale, size and first texel.
  __m128 scale[2];
  __m128i width[2], heightMask[2], offset[2];
  if (sameCode) {
    int k = _mm_cvtsi128_si32(code[0]);
    scale[0] = scale[1] = _mm_set1_ps(u.scaleOfCode[k]);
    width[0] = width[1] = _mm_set1_epi32(u.widthOfCode[k]);
    heightMask[0] = heightMask[1] = _mm_set1_epi32(u.heightMaskOfCode[k]);
    offset[0] = offset[1] = _mm_set1_epi32(u.offsetOfCode[k]);
  } else {
    alignas(16) int32_t codes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(codes), code[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(codes + 4), code[1]);
    EightLevels l;
    LevelsOfEightCodes(u, codes, &l);
    for (int h = 0; h < 2; ++h) {
      scale[h] = _mm_load_ps(l.scale + 4 * h);
      width[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(l.width + 4 * h));
      heightMask[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(l.heightMask + 4 * h));
      offset[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(l.offset + 4 * h));
    }
  }

  alignas(16) int32_t tap[4][8];
  __m128i fu[2], fv[2];
  const __m128i one = _mm_set1_epi32(1), byte = _mm_set1_epi32(255);
  for (int h = 0; h < 2; ++h) {
    // Half a texel up and left where the pixel filters.
    __m128i half = _mm_and_si128(filter[h], _mm_set1_epi32(128));
    __m128i uu = _mm_sub_epi32(raster::ToFixed8x4(_mm_mul_ps(c.s[h], scale[h])), half);
    __m128i vv = _mm_sub_epi32(raster::ToFixed8x4(_mm_mul_ps(c.t[h], scale[h])), half);
    __m128i wm = _mm_sub_epi32(width[h], one);
    __m128i x0 = _mm_srai_epi32(uu, 8), y0 = _mm_srai_epi32(vv, 8);
    __m128i xa = WrapOrClamp4(x0, wm, u.clampS);
    // Rows below 256 times widths up to 256 fit the low 16 bits of each lane.
    __m128i ya = _mm_add_epi32(_mm_mullo_epi16(WrapOrClamp4(y0, heightMask[h], u.clampT), width[h]), offset[h]);
    _mm_store_si128(reinterpret_cast<__m128i*>(tap[0] + 4 * h), _mm_add_epi32(ya, xa));
    if (!anyBilinear) continue;
    __m128i xb = WrapOrClamp4(_mm_add_epi32(x0, one), wm, u.clampS);
    __m128i yb = _mm_add_epi32(
        _mm_mullo_epi16(WrapOrClamp4(_mm_add_epi32(y0, one), heightMask[h], u.clampT), width[h]), offset[h]);
    _mm_store_si128(reinterpret_cast<__m128i*>(tap[1] + 4 * h), _mm_add_epi32(ya, xb));
    _mm_store_si128(reinterpret_cast<__m128i*>(tap[2] + 4 * h), _mm_add_epi32(yb, xa));
    _mm_store_si128(reinterpret_cast<__m128i*>(tap[3] + 4 * h), _mm_add_epi32(yb, xb));
    __m128i frac = _mm_and_si128(filter[h], byte);  // a point sample weighs its first tap alone
    fu[h] = _mm_and_si128(uu, frac);
    fv[h] = _mm_and_si128(vv, frac);
  }

  const uint32_t* texels = u.texture->level[0].texels;
  const __m128i zero = _mm_setzero_si128();
  __m128i p[4];
  for (int h = 0; h < 2; ++h) {
    __m128i a = Gather4(texels, tap[0] + 4 * h);
    if (!anyBilinear) {
      p[2 * h] = _mm_unpacklo_epi8(a, zero);
      p[2 * h + 1] = _mm_unpackhi_epi8(a, zero);
      continue;
    }
    __m128i b = Gather4(texels, tap[1] + 4 * h);
    __m128i cc = Gather4(texels, tap[2] + 4 * h);
    __m128i dd = Gather4(texels, tap[3] + 4 * h);
    __m128i fuLo, fuHi, fvLo, fvHi;
    Spread(fu[h], &fuLo, &fuHi);
    Spread(fv[h], &fvLo, &fvHi);
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i guLo = _mm_sub_epi16(k256, fuLo), guHi = _mm_sub_epi16(k256, fuHi);
    __m128i gvLo = _mm_sub_epi16(k256, fvLo), gvHi = _mm_sub_epi16(k256, fvHi);
    __m128i topLo = Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), guLo, fuLo);
    __m128i topHi = Lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), guHi, fuHi);
    __m128i bottomLo = Lerp16(_mm_unpacklo_epi8(cc, zero), _mm_unpacklo_epi8(dd, zero), guLo, fuLo);
    __m128i bottomHi = Lerp16(_mm_unpackhi_epi8(cc, zero), _mm_unpackhi_epi8(dd, zero), guHi, fuHi);
    p[2 * h] = Lerp16(topLo, bottomLo, gvLo, fvLo);
    p[2 * h + 1] = Lerp16(topHi, bottomHi, gvHi, fvHi);
  }
  return Planar(p[0], p[1], p[2], p[3]);
}

// The fog factors of eight pixels.
GLIDE_INLINE __m128i FogFactors8(const PixelJob& job, const __m128i wz[2], __m128i ia, const __m128 ooz[2]) {
  switch (job.fogMode) {
    case GR_FOG_WITH_TABLE: {  // as FogFromTable: entries w >> 10 and the next, weighed by (w >> 2) & 255
      __m128i w = PackUnsigned16(wz[0], wz[1]);
      alignas(16) uint16_t index[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi16(w, 10));
      const uint32_t* pairs = job.fogPairs;
      __m128i lo = _mm_setr_epi32(int(pairs[index[0]]), int(pairs[index[1]]), int(pairs[index[2]]), int(pairs[index[3]]));
      __m128i hi = _mm_setr_epi32(int(pairs[index[4]]), int(pairs[index[5]]), int(pairs[index[6]]), int(pairs[index[7]]));
      __m128i k = _mm_and_si128(_mm_srli_epi16(w, 2), _mm_set1_epi16(0xFF));
      __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), k);
      lo = _mm_srli_epi32(_mm_madd_epi16(lo, _mm_unpacklo_epi16(g, k)), 8);
      hi = _mm_srli_epi32(_mm_madd_epi16(hi, _mm_unpackhi_epi16(g, k)), 8);
      return _mm_packs_epi32(lo, hi);
    }
    case GR_FOG_WITH_ITERATED_ALPHA: return ia;
    case GR_FOG_WITH_ITERATED_Z: {  // ZValue >> 8
      __m128i z[2];
      for (int h = 0; h < 2; ++h) {
        __m128 positive = _mm_cmpgt_ps(ooz[h], _mm_setzero_ps());
        z[h] = _mm_srli_epi32(
            _mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(ooz[h], _mm_set1_ps(65535.f))), _mm_castps_si128(positive)), 8);
      }
      return _mm_packs_epi32(z[0], z[1]);
    }
    default: return _mm_setzero_si128();
  }
}

GLIDE_INLINE __m128i Iterated8(const float* base, const float* d, int k, const __m128 fi[2]) {
  return _mm_packs_epi32(ColorValue4(Along(base, d, k, fi[0])), ColorValue4(Along(base, d, k, fi[1])));
}

// Pixels i0 ... i0 + 7 of the batch whose varyings start at base (those in lanes), at color and
// depth (eight pixels each); returns how many colours were written.
template <int kTmus, bool kFog, bool kBlend>
GLIDE_INLINE int Group8(const PixelJob& job, const SpanLod& lod, const float* base, const float* d, int i0,
                        uint16_t* color, uint16_t* depth, __m128i lanes, int x, int y) {
  const __m128 steps = _mm_set_ps(3.f, 2.f, 1.f, 0.f);
  const __m128 fi[2] = {_mm_add_ps(_mm_set1_ps(float(i0)), steps), _mm_add_ps(_mm_set1_ps(float(i0 + 4)), steps)};

  // Depth first: nothing else is needed of pixels that fail it.
  __m128i wz[2], value[2];
  __m128 ooz[2];
  for (int h = 0; h < 2; ++h) {
    __m128 oow = Along(base, d, kOow, fi[h]);
    ooz[h] = Along(base, d, kOoz, fi[h]);
    wz[h] = job.needW ? WDepthFromOow4(oow) : _mm_setzero_si128();
    value[h] = DepthValue4(job, wz[h], ooz[h]);
  }
  __m128i keep = lanes;
  __m128i depth16 = PackUnsigned16(value[0], value[1]);
  if (job.depthTest) {
    const __m128i flip = _mm_set1_epi16(short(0x8000));  // unsigned order as signed order
    __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
    keep = _mm_and_si128(keep, Compare8(job.depthFunction, _mm_xor_si128(depth16, flip), _mm_xor_si128(stored, flip)));
    if (_mm_movemask_epi8(keep) == 0) return 0;
  }

  __m128i ir = Iterated8(base, d, kR, fi), ig = Iterated8(base, d, kG, fi), ib = Iterated8(base, d, kB, fi);
  __m128i ia = Iterated8(base, d, kA, fi);

  __m128i tr = _mm_setzero_si128(), tg = tr, tb = tr, ta = tr;
  if constexpr (kTmus > 0) {
    const TmuJob& u0 = job.tmu[0];
    UnitCoords c0;
    Coordinates(u0, base, d, fi, &c0);
    Lods(u0, lod.unit[0], &c0);
    Channels t0 = SampleUnit(u0, c0);
    tr = t0.r, tg = t0.g, tb = t0.b, ta = t0.a;
    if constexpr (kTmus == 2) {
      // Unit 1's texel times the detail factor added to unit 0's colour (as the scalar
      // combine); a factor of 0 adds nothing, so unit 1 is not sampled where all are 0.
      __m128i detail = _mm_setzero_si128();
      if (u0.needLod) {
        __m128i f[2];
        for (int h = 0; h < 2; ++h) {
          __m128 df = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(u0.detailBias), c0.lambda[h]), _mm_set1_ps(u0.detailScale));
          df = _mm_min_ps(_mm_max_ps(df, _mm_setzero_ps()), _mm_set1_ps(u0.detailMax));  // not-a-number: 0
          f[h] = _mm_cvttps_epi32(df);
        }
        detail = _mm_packs_epi32(f[0], f[1]);
      }
      if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(detail, _mm_setzero_si128()), keep)) != 0) {
        const TmuJob& u1 = job.tmu[1];
        UnitCoords c1 = c0;
        if (u1.q != u0.q || u1.s != u0.s || u1.t != u0.t) Coordinates(u1, base, d, fi, &c1);
        Lods(u1, lod.unit[1], &c1);
        Channels t1 = SampleUnit(u1, c1);
        tr = Min255(_mm_add_epi16(Mul255x8(detail, t1.r), tr));
        tg = Min255(_mm_add_epi16(Mul255x8(detail, t1.g), tg));
        tb = Min255(_mm_add_epi16(Mul255x8(detail, t1.b), tb));
      }
    }
  }

  if (job.chroma && job.state->colorOther != GR_COMBINE_OTHER_CONSTANT) {  // a constant is keyed per span
    bool texture = job.state->colorOther == GR_COMBINE_OTHER_TEXTURE;
    __m128i r = texture ? tr : ir, g = texture ? tg : ig, b = texture ? tb : ib;
    __m128i key = _mm_and_si128(
        _mm_cmpeq_epi16(r, _mm_set1_epi16(short(raster::ArgbR(job.chromaKey)))),
        _mm_and_si128(_mm_cmpeq_epi16(g, _mm_set1_epi16(short(raster::ArgbG(job.chromaKey)))),
                      _mm_cmpeq_epi16(b, _mm_set1_epi16(short(raster::ArgbB(job.chromaKey))))));
    keep = _mm_andnot_si128(key, keep);
    if (_mm_movemask_epi8(keep) == 0) return 0;
  }

  __m128i f = kFog ? FogFactors8(job, wz, ia, ooz) : _mm_setzero_si128();
  __m128i below = kBlend ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(color)) : _mm_setzero_si128();
  __m128i cr, cg, cb, ca;
  Combine8<kFog, kBlend>(job, tr, tg, tb, ta, ir, ig, ib, ia, f, below, &cr, &cg, &cb, &ca);
  return Write8(job, keep, depth16, cr, cg, cb, ca, color, job.depthWrite ? depth : nullptr, x, y);
}

template <int kTmus, bool kFog, bool kBlend>
GLIDE_INLINE uint64_t SpanBody(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  if (job.keyedOut) return 0;
  float base[kVaryingCount];
  const float* d = job.step;
  const SpanLod& lod = job.lod;
  const size_t row = size_t(y) * size_t(job.stride);
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  uint64_t written = 0;
  for (int x = x0; x < x1; x += kBatch) {
    int n = x1 - x < kBatch ? x1 - x : kBatch;
    p.AtPixel(x, y, base);
    for (int g = 0; g < n; g += 8) {
      size_t at = row + size_t(x + g);
      uint16_t* color = job.color + at;
      uint16_t* depth = job.depth ? job.depth + at : nullptr;
      int count = n - g < 8 ? n - g : 8;
      if (count == 8) {
        written += unsigned(Group8<kTmus, kFog, kBlend>(job, lod, base, d, g, color, depth, _mm_set1_epi8(-1), x + g, y));
        continue;
      }
      // The end of a span: its pixels copied out, so that nothing past it is read or written.
      alignas(16) uint16_t c[8] = {}, z[8] = {};
      std::memcpy(c, color, sizeof(uint16_t) * size_t(count));
      if (depth) std::memcpy(z, depth, sizeof(uint16_t) * size_t(count));
      __m128i lanes = _mm_cmpgt_epi16(_mm_set1_epi16(short(count)), lane);
      written += unsigned(Group8<kTmus, kFog, kBlend>(job, lod, base, d, g, c, depth ? z : nullptr, lanes, x + g, y));
      std::memcpy(color, c, sizeof(uint16_t) * size_t(count));
      if (depth) std::memcpy(depth, z, sizeof(uint16_t) * size_t(count));
    }
  }
  return written;
}

template <int kTmus, bool kFog, bool kBlend>
struct PlainShape {
  static uint64_t Run(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
    return SpanBody<kTmus, kFog, kBlend>(job, p, y, x0, x1);
  }
};
VectorInstructions ProcessorSet() {
  static const VectorInstructions widest =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
              __builtin_cpu_supports("avx512vbmi")
          ? VectorInstructions::kAvx512
      : __builtin_cpu_supports("avx2") ? VectorInstructions::kAvx2
                                       : VectorInstructions::kSse2;
  return widest;
}

VectorInstructions InUse() { return ProcessorSet() < gLimit ? ProcessorSet() : gLimit; }

}  // namespace

bool VectorSpanFits(const PixelJob& job) {
  switch (job.tmuCount) {
    case 0: return true;
    case 1: return job.tmu[0].kind == kUnitPass;
    default: return job.tmu[0].kind == kUnitDetailAdd && job.tmu[1].kind == kUnitPass;
  }
}

bool VectorSpanIsWide() { return InUse() != VectorInstructions::kSse2; }

uint64_t VectorSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  // The wide forms take short spans too: the widest masks the lanes past a span's end and
  // leaves out the work of a batch no lane of which is in use, the AVX2 one shades a span of
  // eight pixels or fewer in one half of its lanes.
  const VectorInstructions set = InUse();
  if (set == VectorInstructions::kAvx512) return WidestSpan(job, p, y, x0, x1);
  if (set == VectorInstructions::kAvx2) return WideSpan(job, p, y, x0, x1);
  return ShadeSpanOfShape<PlainShape>(job, p, y, x0, x1);
}

bool VectorSpanIsWidest() { return InUse() == VectorInstructions::kAvx512; }

// With AVX-512 too, a triangle's short spans are shaded in the AVX2 groups of several rows (and
// its long ones in the widest form): one short span alone leaves most of the widest form's 32
// lanes idle, and small triangles drew at about half the speed of the AVX2 groups.
uint64_t VectorTriangle(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                        const raster::ClipRect& clip) {
  if (InUse() != VectorInstructions::kSse2 && !gSpansApart) return WideTriangle(job, p, tri, clip);
  uint64_t written = 0;
  tri.ForEachSpan(clip, [&](int y, int x0, int x1) { written += VectorSpan(job, p, y, x0, x1); });
  return written;
}

uint64_t VectorTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& p,
                               const raster::TriangleSpans& tri, const raster::ClipRect& clip) {
  if (InUse() != VectorInstructions::kSse2 && !gSpansApart) return WideTriangleInOrder(job, number, p, tri, clip);
  return FlushWidePending() + VectorTriangle(job, p, tri, clip);
}

void LimitVectorInstructions(VectorInstructions widest) {
  FlushDrawQueue();  // the workers read the limit
  gLimit = widest;
  InvalidateJobCache();
}
void ShadeSpansApart(bool on) {
  FlushDrawQueue();  // the workers read it
  gSpansApart = on;
}
VectorInstructions ProcessorVectorInstructions() { return ProcessorSet(); }
void ForcePlainInstructions(bool on) { LimitVectorInstructions(on ? VectorInstructions::kSse2 : VectorInstructions::kAvx512); }
bool WideInstructionsAvailable() { return ProcessorSet() != VectorInstructions::kSse2; }

}  // namespace glide
