#pragma once
// The sixteen 16-bit lanes of the AVX2 spans (span_wide.cpp): one batch of sixteen pixels from
// the texels and iterated colours to the buffers, and the walk along a span batch by batch.
// Only for code compiled for AVX2 and run where the processor has it.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_triangle.h"
#include "platform/raster/raster_wide.h"

namespace glide::wide {

using raster::DitherLevel16;
using raster::I8;
using raster::Mul255x16;
using raster::Pack565x16;
using raster::Set16;
using raster::Widen16;

constexpr int kBatch = 16;  // one group is one batch of the planes' exact values

WIDE I8 Min255x16(I8 v) { return _mm256_min_epi16(v, Set16(255)); }

// c + (fog - c) f / 255 with the quotient of the magnitude rounded (c, f 0 ... 255: the
// quotient is at most the magnitude, so the result lies between c and fog and needs no clamp).
WIDE I8 Fog16(I8 c, int fogC, I8 f) {
  I8 diff = _mm256_sub_epi16(Set16(fogC), c);
  return _mm256_add_epi16(c, _mm256_sign_epi16(Mul255x16(_mm256_abs_epi16(diff), f), diff));
}

// The lanes where a compares to b (values 0 ... 65535) by the function.
WIDE I8 Compare16(int function, I8 a, I8 b) {
  const I8 all = _mm256_set1_epi8(-1);
  switch (function) {
    case GR_CMP_NEVER: return _mm256_setzero_si256();
    case GR_CMP_LESS: return _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(a, b), a), all);
    case GR_CMP_EQUAL: return _mm256_cmpeq_epi16(a, b);
    case GR_CMP_LEQUAL: return _mm256_cmpeq_epi16(_mm256_max_epu16(a, b), b);
    case GR_CMP_GREATER: return _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(a, b), b), all);
    case GR_CMP_NOTEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi16(a, b), all);
    case GR_CMP_GEQUAL: return _mm256_cmpeq_epi16(_mm256_max_epu16(a, b), a);
    default: return all;
  }
}

WIDE I8 Select(I8 mask, I8 a, I8 b) { return _mm256_blendv_epi8(b, a, mask); }

// Channels of sixteen pixels in 16-bit lanes.
struct Channels16 {
  I8 r, g, b, a;
};

template <bool kFog, bool kBlend>
WIDE void Combine16(const PixelJob& job, const Channels16& t, I8 ir, I8 ig, I8 ib, I8 ia, I8 f, I8 p, I8* outR,
                    I8* outG, I8* outB, I8* outA) {
  using raster::ArgbA;
  using raster::ArgbB;
  using raster::ArgbG;
  using raster::ArgbR;
  const I8 k255 = Set16(255);
  I8 kr = Set16(ArgbR(job.constant)), kg = Set16(ArgbG(job.constant));
  I8 kb = Set16(ArgbB(job.constant)), ka = Set16(ArgbA(job.constant));
  I8 cr, cg, cb, ca;
  switch (job.colorKind) {
    case kColorIterated: cr = ir, cg = ig, cb = ib; break;
    case kColorInverseIterated:
      cr = _mm256_sub_epi16(k255, ir), cg = _mm256_sub_epi16(k255, ig), cb = _mm256_sub_epi16(k255, ib);
      break;
    case kColorConstant: cr = kr, cg = kg, cb = kb; break;
    case kColorTexture: cr = t.r, cg = t.g, cb = t.b; break;
    case kColorTextureTimesInverseIterated:
      cr = Mul255x16(_mm256_sub_epi16(k255, ir), t.r), cg = Mul255x16(_mm256_sub_epi16(k255, ig), t.g),
      cb = Mul255x16(_mm256_sub_epi16(k255, ib), t.b);
      break;
    case kColorTextureTimesIterated:
      cr = Mul255x16(ir, t.r), cg = Mul255x16(ig, t.g), cb = Mul255x16(ib, t.b);
      break;
    default:  // times the constant (or one minus it)
      cr = Mul255x16(Set16(ArgbR(job.colorScale)), t.r), cg = Mul255x16(Set16(ArgbG(job.colorScale)), t.g),
      cb = Mul255x16(Set16(ArgbB(job.colorScale)), t.b);
      break;
  }
  switch (job.alphaKind) {
    case kAlphaIterated: ca = ia; break;
    case kAlphaConstant: ca = ka; break;
    case kAlphaTexture: ca = t.a; break;
    case kAlphaTextureTimesIterated: ca = Mul255x16(ia, t.a); break;
    default: ca = Mul255x16(ka, t.a); break;
  }
  if constexpr (kFog) {
    cr = Fog16(cr, ArgbR(job.fogColor), f);
    cg = Fog16(cg, ArgbG(job.fogColor), f);
    cb = Fog16(cb, ArgbB(job.fogColor), f);
  }
  if constexpr (kBlend) {
    I8 r5 = _mm256_srli_epi16(p, 11), g6 = _mm256_and_si256(_mm256_srli_epi16(p, 5), Set16(0x3F));
    I8 b5 = _mm256_and_si256(p, Set16(0x1F));
    I8 dr = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
    I8 dg = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
    I8 db = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
    switch (job.blendKind) {
      case kBlendOver: {
        I8 inv = _mm256_sub_epi16(k255, ca);
        cr = Min255x16(_mm256_add_epi16(Mul255x16(cr, ca), Mul255x16(dr, inv)));
        cg = Min255x16(_mm256_add_epi16(Mul255x16(cg, ca), Mul255x16(dg, inv)));
        cb = Min255x16(_mm256_add_epi16(Mul255x16(cb, ca), Mul255x16(db, inv)));
        break;
      }
      case kBlendAdd:
        cr = Min255x16(_mm256_add_epi16(Mul255x16(cr, ca), dr));
        cg = Min255x16(_mm256_add_epi16(Mul255x16(cg, ca), dg));
        cb = Min255x16(_mm256_add_epi16(Mul255x16(cb, ca), db));
        break;
      default:
        cr = Min255x16(_mm256_add_epi16(cr, dr)), cg = Min255x16(_mm256_add_epi16(cg, dg));
        cb = Min255x16(_mm256_add_epi16(cb, db));
        break;
    }
  }
  *outR = cr, *outG = cg, *outB = cb, *outA = ca;
}

// Unit 1's texels added to unit 0's, weighed by the detail factor.
WIDE void DetailAdd16(I8 detail, const Channels16& up, Channels16* t) {
  t->r = Min255x16(_mm256_add_epi16(Mul255x16(detail, up.r), t->r));
  t->g = Min255x16(_mm256_add_epi16(Mul255x16(detail, up.g), t->g));
  t->b = Min255x16(_mm256_add_epi16(Mul255x16(detail, up.b), t->b));
}

// The rest of a group once its texels, iterated colours, fog factors and depths are known:
// chroma key, combine, fog, blend, alpha test and the stores of the pixels in keep, dithered
// by the thresholds odd (OddThresholds16). Returns how many colours were written.
template <bool kFog, bool kBlend>
WIDE int Finish16(const PixelJob& job, const Channels16& t, I8 ir, I8 ig, I8 ib, I8 ia, I8 f, I8 keep, I8 depth16,
                  uint16_t* color, uint16_t* depth, I8 odd) {
  if (job.chroma && job.state->colorOther != GR_COMBINE_OTHER_CONSTANT) {
    bool texture = job.state->colorOther == GR_COMBINE_OTHER_TEXTURE;
    I8 r = texture ? t.r : ir, g = texture ? t.g : ig, b = texture ? t.b : ib;
    I8 key = _mm256_and_si256(_mm256_cmpeq_epi16(r, Set16(raster::ArgbR(job.chromaKey))),
                              _mm256_and_si256(_mm256_cmpeq_epi16(g, Set16(raster::ArgbG(job.chromaKey))),
                                               _mm256_cmpeq_epi16(b, Set16(raster::ArgbB(job.chromaKey)))));
    keep = _mm256_andnot_si256(key, keep);
    if (_mm256_testz_si256(keep, keep)) return 0;
  }

  I8 below = kBlend ? _mm256_loadu_si256(reinterpret_cast<const I8*>(color)) : _mm256_setzero_si256();
  I8 cr, cg, cb, ca;
  Combine16<kFog, kBlend>(job, t, ir, ig, ib, ia, f, below, &cr, &cg, &cb, &ca);

  if (job.alphaTest != GR_CMP_ALWAYS) keep = _mm256_and_si256(keep, Compare16(job.alphaTest, ca, Set16(job.alphaRef)));
  if (job.depthWrite) {
    I8* at = reinterpret_cast<I8*>(depth);
    _mm256_storeu_si256(at, Select(keep, depth16, _mm256_loadu_si256(at)));
  }
  if (!job.writeColor) return 0;
  I8 pixels = Pack565x16(cr, cg, cb, job.dither, odd);
  I8* at = reinterpret_cast<I8*>(color);
  _mm256_storeu_si256(at, Select(keep, pixels, _mm256_loadu_si256(at)));
  return __builtin_popcount(unsigned(_mm256_movemask_epi8(keep))) / 2;
}

// Each texture unit's LOD code of the last pixels shaded along a span, which the next batch's
// texels are first addressed with (and found again where they differ).
struct CodeGuess {
  int32_t unit[GLIDE_NUM_TMU] = {};
};

// Each varying's step across the row times the pixel of each lane of a batch's two halves of
// eight 32-bit lanes, the same for every batch of a span. The halves hold pixels 0-3, 8-11 and
// 4-7, 12-15.
struct Steps16 {
  __m256 of[kVaryingCount][2];
};

WIDE void StepsOf(const float* step, Steps16* steps) {
  const __m256 pixel[2] = {_mm256_setr_ps(0.f, 1.f, 2.f, 3.f, 8.f, 9.f, 10.f, 11.f),
                           _mm256_setr_ps(4.f, 5.f, 6.f, 7.f, 12.f, 13.f, 14.f, 15.f)};
  for (int k = 0; k < kVaryingCount; ++k)
    for (int h = 0; h < 2; ++h) steps->of[k][h] = _mm256_mul_ps(pixel[h], _mm256_set1_ps(step[k]));
}

// Shades a batch: the varyings of its first pixel (base), their steps, its pixels and depths,
// the lanes of the batch's pixels, where it lies, and the codes guessed from the last batch.
// Returns how many colours were written.
using GroupFn = int (*)(const PixelJob& job, const float* base, const Steps16& steps, uint16_t* color,
                        uint16_t* depth, I8 lanes, int x, int y, CodeGuess& guess);

// The planes' values at pixel x of the row (whose parts down the screen are down) as
// Planes::AtPixel finds them: the same double operations in the same order, four varyings at
// a time.
WIDE void BatchBase(const raster::Planes& p, const __m256d* down, int x, float* base) {
  const __m256d px = _mm256_set1_pd(x + 0.5 - p.x0);
  for (int k = 0; k < kVaryingCount; k += 4) {
    __m256d across = _mm256_add_pd(_mm256_loadu_pd(p.v0 + k), _mm256_mul_pd(_mm256_loadu_pd(p.dx + k), px));
    _mm_storeu_ps(base + k, _mm256_cvtpd_ps(_mm256_add_pd(across, down[k / 4])));
  }
}

// Walks the span x0 ... x1 - 1 of row y batch by batch, the planes' values at each batch's
// first pixel found a batch ahead (so that a batch need not wait for them), the end of the
// span through copies, so that nothing past it is read or written.
template <GroupFn kGroup>
WIDE uint64_t WalkSpan(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  if (job.keyedOut) return 0;
  float bases[2][kVaryingCount];
  static_assert(kVaryingCount % 4 == 0 && kVaryingCount <= raster::kMaxVaryings);
  const __m256d py = _mm256_set1_pd(y + 0.5 - p.y0);
  __m256d down[kVaryingCount / 4];
  for (int k = 0; k < kVaryingCount; k += 4) down[k / 4] = _mm256_mul_pd(_mm256_loadu_pd(p.dy + k), py);
  const size_t row = size_t(y) * size_t(job.stride);
  const I8 lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  uint64_t written = 0;
  CodeGuess guess;
  Steps16 steps;
  StepsOf(job.step, &steps);
  if (x0 < x1) BatchBase(p, down, x0, bases[0]);
  for (int x = x0, b = 0; x < x1; x += kBatch, b ^= 1) {
    int n = x1 - x < kBatch ? x1 - x : kBatch;
    const float* base = bases[b];
    if (n == kBatch && x + kBatch < x1) BatchBase(p, down, x + kBatch, bases[b ^ 1]);
    size_t at = row + size_t(x);
    uint16_t* color = job.color + at;
    uint16_t* depth = job.depth ? job.depth + at : nullptr;
    if (n == kBatch) {
      written += unsigned(kGroup(job, base, steps, color, depth, _mm256_set1_epi8(-1), x, y, guess));
      continue;
    }
    alignas(32) uint16_t c[kBatch] = {}, z[kBatch] = {};
    std::memcpy(c, color, sizeof(uint16_t) * size_t(n));
    if (depth) std::memcpy(z, depth, sizeof(uint16_t) * size_t(n));
    I8 lanes = _mm256_cmpgt_epi16(_mm256_set1_epi16(short(n)), lane);
    written += unsigned(kGroup(job, base, steps, c, depth ? z : nullptr, lanes, x, y, guess));
    std::memcpy(color, c, sizeof(uint16_t) * size_t(n));
    if (depth) std::memcpy(depth, z, sizeof(uint16_t) * size_t(n));
  }
  return written;
}

}  // namespace glide::wide
