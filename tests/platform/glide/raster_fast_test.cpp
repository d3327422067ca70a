// The vector forms give the same bits as the scalar ones: the texel filter as the per-channel
// formula (a * (256 - f) + b * f) >> 8, first across, then down; texel coordinates to fixed
// point, log2 and the w-depth on edge values (zeros, not-a-number, infinities, denormals,
// the saturation limits, powers of two) and on random bit patterns.

// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics (a false alarm).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/raster/raster_pixel.h"
#include "platform/glide/glide_device.h"
#include "platform/raster/raster_simd.h"
#include "platform/raster/raster_wide.h"
#include "platform/raster/raster_widest.h"
#include "platform/raster/raster_texture.h"
#include "platform/glide/wdepth.h"

namespace {

// Checks vector raster arithmetic against plain scalar code, bit for bit. The bilinear filter is
// compared with the one-channel-at-a-time reference below, on chosen corners and then on random
// texels. The float conversions share one list of edge and random values, which is cut into groups
// of four, eight or sixteen lanes and compared lane by lane with the scalar function. The wider
// groups run only after the processor has been asked what it supports. The packing test instead
// walks through the whole 0 to 255 range.
uint32_t ReferenceBilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fu, uint32_t fv) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255, cc = (c >> shift) & 255, cd = (d >> shift) & 255;
    // The two weights sum to 256, so a result never passes 255 * 256 >> 8 = 255 and cannot spill
    // into the next channel. The shift drops the fraction: 0 and 255 at weight 128 give 127. Each
    // of the three blends drops its own, so merging them would change the low bits.
    uint32_t top = (ca * (256 - fu) + cb * fu) >> 8;
    uint32_t bottom = (cc * (256 - fu) + cd * fu) >> 8;
    out |= ((top * (256 - fv) + bottom * fv) >> 8) << shift;
  }
  return out;
}

TEST(RasterFast, BilinearMatchesTheChannelFormula) {
  uint32_t state = 12345;
  // A fixed seed and wrapping 32-bit arithmetic give the same sequence on every run, so a failure
  // at some n can be repeated.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  const uint32_t extremes[] = {0x00000000u, 0xFFFFFFFFu, 0xFF00FF00u, 0x00FF00FFu, 0x80808080u, 0x01FE7F80u};
  // The complements put opposite values next to each other, so each channel is blended over a
  // steep step: 0 beside 255 when a is 0.
  for (uint32_t a : extremes)
    for (uint32_t d : extremes)
      for (uint32_t f : {0u, 1u, 127u, 128u, 255u})
        EXPECT_EQ(raster::Bilinear4(a, ~a, ~d, d, f, 255 - f), ReferenceBilinear(a, ~a, ~d, d, f, 255 - f));
  for (int n = 0; n < 20000; ++n) {
    // The weights come from the top byte, which keeps them within 0 to 255; the low bits of such a
    // generator repeat after short periods.
    uint32_t a = next(), b = next(), c = next(), d = next(), fu = next() >> 24, fv = next() >> 24;
    ASSERT_EQ(raster::Bilinear4(a, b, c, d, fu, fv), ReferenceBilinear(a, b, c, d, fu, fv)) << n;
    // The packed-word form the device used first.
    ASSERT_EQ(raster::Bilinear4(a, b, c, d, fu, fv),
              raster::Lerp8x4(raster::Lerp8x4(a, b, fu), raster::Lerp8x4(c, d, fu), fv));
  }
}

// The chosen values stand at the front because the lane loops drop an incomplete last group. The
// list holds 28 + 40000 = 40028 floats, so eight lanes leave 4 unread and sixteen leave 12, and
// those are random ones.
std::vector<float> EdgeAndRandomFloats() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v = {0.f, -0.f, 1.f, -1.f, 0.5f, 0.99999994f, 1.00000012f, 255.f, 65535.f,
                          4194304.f, -4194304.f, 4194303.99f, 4194304.5f, 1e-40f, -1e-40f, 1e-20f, 3e38f, -3e38f,
                          inf, -inf, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          0.00390625f, -0.00390625f, 1.0f / 65536.0f, 1.0f / 65537.0f, 1.0f / 1024.0f, 0.0001f};
  uint32_t state = 987654321;
  for (int n = 0; n < 40000; ++n) {
    state = state * 1664525u + 1013904223u;
    // Odd turns take the raw pattern, which may be a not-a-number or an infinity. Even turns keep
    // sign and mantissa and replace the exponent by 100 to 131: top five bits of 27 give 127, a
    // magnitude from 1 up to 2.
    uint32_t bits = n % 2 ? state : (state & 0x807FFFFFu) | ((100u + (state >> 27)) << 23);  // half near 2^(-27..4)
    float f;
    std::memcpy(&f, &bits, 4);
    v.push_back(f);
  }
  return v;
}

// Runs the vector form on four values at a time and compares each lane as an integer. The output
// array is aligned because the callers use the aligned store, while the input is loaded unaligned.
// A failed ASSERT leaves only this function, so the caller's next comparison still runs.
template <class F4, class F1>
void ExpectLanes(const std::vector<float>& values, F4 vector, F1 scalar) {
  for (size_t i = 0; i + 4 <= values.size(); i += 4) {
    alignas(16) int32_t got[4];
    vector(_mm_loadu_ps(values.data() + i), got);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(got[k], scalar(values[i + k])) << "value " << values[i + k];
  }
}

TEST(RasterFast, CoordinatesLogAndDepthMatchTheScalarForms) {
  std::vector<float> values = EdgeAndRandomFloats();
  ExpectLanes(
      values, [](__m128 v, int32_t* out) { _mm_store_si128(reinterpret_cast<__m128i*>(out), raster::ToFixed8x4(v)); },
      [](float v) { return raster::ToFixed8(v); });
  ExpectLanes(
      values, [](__m128 v, int32_t* out) { _mm_store_si128(reinterpret_cast<__m128i*>(out), glide::WDepthFromOow4(v)); },
      [](float v) { return int32_t(glide::WDepthFromOow(v)); });
  ExpectLanes(
      values,
      [](__m128 v, int32_t* out) {
        _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_castps_si128(raster::FastLog2x4(v)));
      },
      [](float v) {
        // The logarithm is compared by its bits: as floats, a not-a-number would differ from
        // itself and 0 would equal -0.
        float l = raster::FastLog2(v);
        int32_t bits;
        std::memcpy(&bits, &l, 4);
        return bits;
      });
}

// The eight-lane forms of each value in turn (0 ToFixed8, 1 w-depth, 2 log2 bits).
__attribute__((target("avx2"))) void WideLanes(int which, const float* in, int32_t* out) {
  __m256 v = _mm256_loadu_ps(in);
  // The numbering of which must stay the same here, in WidestLanes and in the scalar lambda of the
  // test.
  __m256i r = which == 0   ? raster::ToFixed8x8(v)
              : which == 1 ? raster::WDepthFromOow8(v)
                           : _mm256_castps_si256(raster::FastLog2x8(v));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), r);
}

// The sixteen-lane forms of the same.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) void WidestLanes(int which, const float* in,
                                                                                 int32_t* out) {
  __m512 v = _mm512_loadu_ps(in);
  __m512i r = which == 0   ? raster::ToFixed8x16(v)
              : which == 1 ? raster::WDepthFromOow16(v)
                           : _mm512_castps_si512(raster::FastLog2x16(v));
  _mm512_storeu_si512(out, r);
}

TEST(RasterFast, WideCoordinatesLogAndDepthMatchTheScalarForms) {
  if (!glide::WideInstructionsAvailable()) GTEST_SKIP() << "the processor has no AVX2";
  std::vector<float> values = EdgeAndRandomFloats();
  auto scalar = [](int which, float v) -> int32_t {
    if (which == 0) return raster::ToFixed8(v);
    if (which == 1) return int32_t(glide::WDepthFromOow(v));
    float l = raster::FastLog2(v);
    int32_t bits;
    std::memcpy(&bits, &l, 4);
    return bits;
  };
  struct Form {
    const char* name;
    glide::VectorInstructions set;
    size_t lanes;
    void (*lanesOf)(int which, const float* in, int32_t* out);
  };
  const Form forms[] = {{"AVX2", glide::VectorInstructions::kAvx2, 8, WideLanes},
                        {"AVX-512", glide::VectorInstructions::kAvx512, 16, WidestLanes}};
  for (const Form& form : forms) {
    // Relies on the enumerators rising with the width of the instruction set. A processor with
    // AVX2 alone runs the first form and skips the second, whose instructions it could not
    // execute.
    if (glide::ProcessorVectorInstructions() < form.set) continue;  // the processor has not got them
    SCOPED_TRACE(form.name);
    for (int which = 0; which < 3; ++which)
      for (size_t i = 0; i + form.lanes <= values.size(); i += form.lanes) {
        // Sized for the widest form; the eight-lane one fills just the first half.
        int32_t got[16];
        form.lanesOf(which, values.data() + i, got);
        for (size_t k = 0; k < form.lanes; ++k)
          ASSERT_EQ(got[k], scalar(which, values[i + k])) << which << " of " << values[i + k];
      }
  }
}

TEST(RasterFast, VectorPackingMatchesTheDitherTables) {
  for (int d = 0; d < 16; ++d) {
    for (int v = 0; v < 256; v += 8) {
      alignas(16) uint16_t out[8], plain[8];
      // Lane i holds v + i, so the steps of 8 cover each value from 0 to 255 once. Green runs the
      // other way: for v = 8, lane 3 has red and blue 11 and green 244, so a green mixed up with
      // another channel shows.
      __m128i lanes = _mm_add_epi16(_mm_set1_epi16(short(v)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      __m128i other = _mm_sub_epi16(_mm_set1_epi16(255), lanes);
      _mm_store_si128(reinterpret_cast<__m128i*>(out),
                      raster::Pack565Dither8(lanes, other, lanes, _mm_set1_epi16(short(2 * d + 1))));
      _mm_store_si128(reinterpret_cast<__m128i*>(plain), raster::Pack565x8(lanes, other, lanes));
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(out[i], raster::Pack565Dither(v + i, 255 - v - i, v + i, d)) << "value " << v + i << " threshold " << d;
        ASSERT_EQ(plain[i], raster::Pack565(v + i, 255 - v - i, v + i));
      }
    }
  }
}

}  // namespace
