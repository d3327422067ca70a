/*
 * Shades the pixels of triangles and lines in software, from the render and texture stage states
 * of a draw call. OpenTarget describes the surface and MakePixelSetup checks the states and boils
 * them down to a PixelSetup; DrawTriangle and DrawLine then turn vertices into float attributes,
 * pick a span function and hand both to the draw queue. Whoever draws a triangle's rows calls
 * DrawTriangleRows, which feeds that span function one row at a time. The span functions come in a
 * baseline form and an AVX2 form, chosen by gSpanForm when a primitive is submitted. CombineStage
 * and BlendPixel give the reference arithmetic for one pixel, and the lane versions must yield the
 * same bits, so a change to one has to be made in the others too.
 */
#include "platform/d3d/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "platform/d3d/draw_queue.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/surface.h"
#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_simd.h"
#include "platform/raster/raster_wide.h"

namespace d3d {
namespace {

using raster::ArgbA;
using raster::ArgbB;
using raster::ArgbG;
using raster::ArgbR;
using raster::Mul255;

// MakePixelSetup refuses whatever is not listed here, which is what lets the default case of Op
// stand for DISABLE alone. An operation added here therefore needs its case in Op as well.
bool KnownOp(uint32_t op) {
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
      return true;
    default:
      return false;
  }
}

// The selectors run DIFFUSE 0, CURRENT 1, TEXTURE 2, TFACTOR 3, so one comparison accepts the four
// that Arg can resolve. A higher selector or an unknown flag bit is refused.
bool KnownArg(uint32_t arg) {
  if (arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) return false;
  return (arg & D3DTA_SELECTMASK) <= D3DTA_TFACTOR;
}

// Which arguments an operation reads: 1 for the first, 2 for the second.
int ArgsRead(uint32_t op) {
  switch (op) {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_SELECTARG2: return 2;
    // The rest combine both arguments, so both bits are set: 1 | 2 = 3.
    default: return 3;
  }
}

// BLENDTEXTUREALPHA takes its weight from the texel even when neither argument names the texture.
// An argument the operation ignores does not count: SELECTARG1 with TEXTURE as its second argument
// needs no sampling.
bool ReadsTexture(uint32_t op, uint32_t a1, uint32_t a2) {
  const int used = ArgsRead(op);
  return op == D3DTOP_BLENDTEXTUREALPHA || ((used & 1) && (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
         ((used & 2) && (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
}

// Resolves an argument for one pixel, all four channels at once, then applies its flags. With both
// flags, 0x80402010 is replicated to 0x80808080 and complemented to 0x7F7F7F7F.
uint32_t Arg(uint32_t arg, uint32_t diffuse, uint32_t texel, uint32_t factor) {
  uint32_t v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: v = texel; break;
    case D3DTA_TFACTOR: v = factor; break;
    default: v = diffuse; break;  // DIFFUSE, CURRENT (the diffuse colour on stage 0)
  }
  if (arg & D3DTA_ALPHAREPLICATE) v = (v & 0xFF000000u) | ((v >> 24) * 0x010101u);
  // Inverting the bits is 255 - c in each of the four bytes, alpha included.
  if (arg & D3DTA_COMPLEMENT) v = ~v;
  return v;
}

int Channel(uint32_t v, int shift) { return int((v >> shift) & 0xFF); }

// Works on one channel, with inputs and result in 0 ... 255; `disabled` is what a disabled stage
// passes through, the diffuse channel.
int Op(uint32_t op, int a1, int a2, int diffuseAlpha, int textureAlpha, int disabled) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return Mul255(a1, a2);
    // The product is rounded before it is doubled or quadrupled: 100 and 50 give Mul255 = 20, so
    // 40 here and 80 for MODULATE4X, where rounding at the end would give 39 and 78.
    case D3DTOP_MODULATE2X: return std::min(255, 2 * Mul255(a1, a2));
    case D3DTOP_MODULATE4X: return std::min(255, 4 * Mul255(a1, a2));
    case D3DTOP_ADD: return std::min(255, a1 + a2);
    // 128 is the neutral value: adding it leaves the other argument unchanged.
    case D3DTOP_ADDSIGNED: return raster::Clamp255(a1 + a2 - 128);
    case D3DTOP_SUBTRACT: return std::max(0, a1 - a2);
    // No clamp is needed: the first product is at most diffuseAlpha and the second at most 255 -
    // diffuseAlpha, so the sum stays within 255. The same holds for the texture's alpha below.
    case D3DTOP_BLENDDIFFUSEALPHA: return Mul255(a1, diffuseAlpha) + Mul255(a2, 255 - diffuseAlpha);
    case D3DTOP_BLENDTEXTUREALPHA: return Mul255(a1, textureAlpha) + Mul255(a2, 255 - textureAlpha);
    default: return disabled;  // DISABLE
  }
}

// Factors are in units where 255 means one. The pixels of 16-bit targets are read with alpha 255,
// so for them DESTALPHA acts as ONE and INVDESTALPHA as ZERO.
int Factor(uint32_t blend, int srcChannel, int srcAlpha, int destChannel, int destAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCCOLOR: return srcChannel;
    case D3DBLEND_INVSRCCOLOR: return 255 - srcChannel;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    case D3DBLEND_DESTALPHA: return destAlpha;
    case D3DBLEND_INVDESTALPHA: return 255 - destAlpha;
    case D3DBLEND_DESTCOLOR: return destChannel;
    case D3DBLEND_INVDESTCOLOR: return 255 - destChannel;
    default: return 255;  // ONE
  }
}

// Widens a target pixel to an ARGB word so that blending has one form for the three layouts. The
// span functions pass a target whose kind is their template constant, so once inlined the tests on
// the kind can fold away.
RASTER_INLINE uint32_t ReadTarget(const RenderTarget& t, const uint8_t* p) {
  if (t.kind == TargetKind::k8888) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p, 2);
  if (t.kind == TargetKind::k565) {
    int r, g, b;
    raster::Unpack565(v, &r, &g, &b);
    return raster::Argb(255, r, g, b);
  }
  return raster::Argb(255, raster::Expand5((v >> 10) & 31), raster::Expand5((v >> 5) & 31), raster::Expand5(v & 31));
}

// The attributes interpolated over a primitive.
enum Attr { kZ,
            kR,
            kG,
            kB,
            kA,
            kU,
            kV,
            kW,
            kAttrCount };
// Attributes travel between the functions as plain float arrays, so this count and the shared one
// must agree, or a corner would be written or read past its end.
static_assert(kAttrCount == kAttributeCount);

// Texture coordinates are stored in texels, multiplied by w, because u w, v w and w are linear
// across the screen while u and v are not. With tu = 0.5, a width of 64 and rhw = 0.25 the corner
// holds u = 8 and w = 0.25, and the span function divides them back to texel 32. Without
// perspective w is 1 and the span function does no division.
void Attributes(const TLVertex& v, const PixelSetup& s, bool perspective, float out[kAttrCount]) {
  out[kZ] = v.z;
  out[kR] = float((v.diffuse >> 16) & 0xFF);
  out[kG] = float((v.diffuse >> 8) & 0xFF);
  out[kB] = float(v.diffuse & 0xFF);
  out[kA] = float(v.diffuse >> 24);
  const float w = perspective ? v.rhw : 1.f;
  out[kU] = v.tu * float(s.level.width) * w;
  out[kV] = v.tv * float(s.level.height) * w;
  out[kW] = w;
}

// The four channels of a word in 16-bit lanes, and back.
RASTER_INLINE __m128i Widen(uint32_t c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_setzero_si128()); }
RASTER_INLINE uint32_t Narrow(__m128i v) { return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
// Mul255 in each lane: products below 65281, so every step fits 16 bits.
RASTER_INLINE __m128i Mul255x4(__m128i a, __m128i b) {
  // Adding t >> 8 before the final shift turns a division by 256 into a rounded division by 255.
  // For 200 and 100: t = 20128, t + 78 = 20206, and 20206 >> 8 = 78, the rounding of 78.4.
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Used for 32-bit targets, one pixel at a time; 16-bit targets blend whole runs in PackLanes. The
// two quick kinds give the same bits as BlendPixel with the same factors.
RASTER_INLINE uint32_t Blend(const PixelSetup& s, uint32_t src, uint32_t dest) {
  switch (s.blendKind) {
    case PixelSetup::kBlendAlpha: {
      // round(s a / 255) + round(d (255 - a) / 255) never exceeds 255.
      const int a = ArgbA(src);
      return Narrow(_mm_add_epi16(Mul255x4(Widen(src), _mm_set1_epi16(short(a))),
                                  Mul255x4(Widen(dest), _mm_set1_epi16(short(255 - a)))));
    }
    // With both factors ONE, Mul255(c, 255) is c itself, so the multiplications drop out and a
    // clamped sum per channel remains.
    case PixelSetup::kBlendAdd:
      return raster::Argb(std::min(255, ArgbA(src) + ArgbA(dest)), std::min(255, ArgbR(src) + ArgbR(dest)),
                          std::min(255, ArgbG(src) + ArgbG(dest)), std::min(255, ArgbB(src) + ArgbB(dest)));
    default:
      return BlendPixel(s.srcBlend, s.destBlend, src, dest);
  }
}

// Spans are shaded in runs of up to eight pixels: the attributes are stepped pixel by pixel
// (the same additions as one pixel at a time, so the same values), then depth, texture
// coordinates, the tests, blending, dithering and the writes are done for the whole run.
constexpr int kLanes = 8;

RASTER_INLINE __m128i AllOnes() { return _mm_set1_epi32(-1); }
RASTER_INLINE __m128i Not(__m128i v) { return _mm_xor_si128(v, AllOnes()); }

// Lane masks of func(value, reference) for 32-bit lanes, by the rules of Compare.
RASTER_INLINE __m128i CompareLanes(uint32_t func, __m128i value, __m128i reference) {
  // SSE2 compares 32-bit lanes as signed numbers and has no "or equal" form, so those cases negate
  // the opposite test. Signed comparison is right here because the operands are depths up to 65535
  // or alphas up to 255, widened with zeros.
  switch (func) {
    case D3DCMP_NEVER: return _mm_setzero_si128();
    case D3DCMP_LESS: return _mm_cmplt_epi32(value, reference);
    case D3DCMP_EQUAL: return _mm_cmpeq_epi32(value, reference);
    case D3DCMP_LESSEQUAL: return Not(_mm_cmpgt_epi32(value, reference));
    case D3DCMP_GREATER: return _mm_cmpgt_epi32(value, reference);
    case D3DCMP_NOTEQUAL: return Not(_mm_cmpeq_epi32(value, reference));
    case D3DCMP_GREATEREQUAL: return Not(_mm_cmplt_epi32(value, reference));
    default: return AllOnes();  // ALWAYS
  }
}

// DepthValue of four values.
RASTER_INLINE __m128i DepthLanes(__m128 z) {
  // A z too large for an integer converts to 0x80000000, so this value counts only where the two
  // masks below allow it. Zero, negative and not-a-number depths become 0, and those from 1 up
  // become 0xFFFF; 0.5 becomes 32767.5 + 0.5 = 32768.
  const __m128i scaled = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(z, _mm_set1_ps(65535.f)), _mm_set1_ps(0.5f)));
  const __m128i inside = _mm_castps_si128(_mm_cmpgt_ps(z, _mm_setzero_ps()));  // false for not-a-number
  const __m128i far = _mm_castps_si128(_mm_cmpge_ps(z, _mm_set1_ps(1.f)));
  return _mm_or_si128(_mm_and_si128(far, _mm_set1_epi32(0xFFFF)), _mm_andnot_si128(far, _mm_and_si128(inside, scaled)));
}

// The lane bits of two groups of four 32-bit masks.
RASTER_INLINE int LaneBits(__m128i low, __m128i high) {
  // Takes the top bit of each lane, the second group landing in bits 4 ... 7, so bit i of the
  // result stands for pixel i of the run.
  return _mm_movemask_ps(_mm_castsi128_ps(low)) | (_mm_movemask_ps(_mm_castsi128_ps(high)) << 4);
}

// Eight 32-bit values below 65536 as 16-bit lanes.
RASTER_INLINE __m128i Narrow16(__m128i low, __m128i high) {
  // SSE2 can narrow 32-bit lanes only with signed saturation, which would turn 40000 into 32767.
  // Shifting the range down first avoids this: 40000 - 32768 = 7232 fits, and flipping the top bit
  // after the pack adds the 32768 back.
  const __m128i bias = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(low, bias), _mm_sub_epi32(high, bias)), _mm_set1_epi16(short(0x8000)));
}

// Writes the 16-bit lanes whose bits are set; lanes past the span are never touched.
RASTER_INLINE void StoreLanes16(void* to, __m128i v, int bits) {
  // One full store is allowed only when all eight pixels are drawn; otherwise it would overwrite
  // pixels that failed a test or lie past the span.
  if (bits == 0xFF) {
    _mm_storeu_si128(static_cast<__m128i*>(to), v);
    return;
  }
  alignas(16) uint16_t lanes[kLanes];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  // Clears the lowest set bit on each turn, so only drawn pixels are visited and __builtin_ctz
  // never sees 0, for which its result is undefined.
  for (; bits; bits &= bits - 1) {
    const int i = __builtin_ctz(bits);
    std::memcpy(static_cast<uint8_t*>(to) + 2 * i, &lanes[i], 2);
  }
}

// Reads n (1 ... 8) 16-bit values; the lanes past them hold 0.
RASTER_INLINE __m128i LoadLanes16(const void* from, int n) {
  if (n == kLanes) return _mm_loadu_si128(static_cast<const __m128i*>(from));
  alignas(16) uint16_t lanes[kLanes] = {};
  // Copies exactly n values, since reading a full register at the end of a row could run past the
  // end of the surface.
  std::memcpy(lanes, from, size_t(n) * 2);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

// Mul255 of eight 16-bit lanes.
RASTER_INLINE __m128i Mul255x8(__m128i a, __m128i b) { return Mul255x4(a, b); }

// The 16-bit target pixels of eight ARGB words (two groups of four), blended over the
// pixels already there by the fast blend kinds, dithered or not.
template <TargetKind kKind>
RASTER_INLINE __m128i PackLanes(const PixelSetup& s, __m128i low, __m128i high, const uint8_t* p, int n, int x, int y) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  // Masking to 0 ... 255 before the pack keeps its signed saturation from ever taking effect.
  auto channel = [&](int shift) {
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, shift), byte), _mm_and_si128(_mm_srli_epi32(high, shift), byte));
  };
  __m128i r = channel(16), g = channel(8), b = channel(0);
  // General blends are done by the caller pixel by pixel before packing, so the words arrive
  // already blended and must not be blended again here.
  if (s.blend && s.blendKind != PixelSetup::kBlendGeneral) {
    // With fewer than eight pixels the remaining lanes blend with 0; the caller's bit mask keeps
    // their results from being stored.
    const __m128i old = LoadLanes16(p, n);
    __m128i dr, dg, db;
    // Repeats the top bits at the bottom so that the range ends meet: 31 becomes 248 | 7 = 255,
    // and 16 becomes 128 | 4 = 132. Green's six bits are widened the same way below, 63 becoming
    // 252 | 3 = 255.
    auto widen5 = [](__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 3), _mm_srli_epi16(v, 2)); };
    const __m128i five = _mm_set1_epi16(31);
    if constexpr (kKind == TargetKind::k565) {
      dr = widen5(_mm_srli_epi16(old, 11));
      const __m128i g6 = _mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63));
      dg = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    } else {
      dr = widen5(_mm_and_si128(_mm_srli_epi16(old, 10), five));
      dg = widen5(_mm_and_si128(_mm_srli_epi16(old, 5), five));
    }
    db = widen5(_mm_and_si128(old, five));
    const __m128i top = _mm_set1_epi16(255);
    // The two weights add up to 255 and each product is rounded to at most its weight, so the sums
    // need no clamp.
    if (s.blendKind == PixelSetup::kBlendAlpha) {
      const __m128i a = channel(24), inverse = _mm_sub_epi16(top, a);
      r = _mm_add_epi16(Mul255x8(r, a), Mul255x8(dr, inverse));
      g = _mm_add_epi16(Mul255x8(g, a), Mul255x8(dg, inverse));
      b = _mm_add_epi16(Mul255x8(b, a), Mul255x8(db, inverse));
    } else {  // additive
      // A sum is at most 510, well inside a signed 16-bit lane, so the signed minimum clamps it
      // correctly.
      r = _mm_min_epi16(_mm_add_epi16(r, dr), top);
      g = _mm_min_epi16(_mm_add_epi16(g, dg), top);
      b = _mm_min_epi16(_mm_add_epi16(b, db), top);
    }
  }
  if constexpr (kKind == TargetKind::k565) {
    if (s.dither) return raster::Pack565Dither8(r, g, b, raster::OddThresholds8(raster::Dither::k4x4, x, y));
    return raster::Pack565x8(r, g, b);
  } else {
    // Either branch leaves five-bit levels in r, g and b, ready for the shifts that join them. The
    // thresholds depend on the pixel's place x, y on the target, so the pattern does not move with
    // the start of the span.
    if (s.dither) {
      const __m128i odd = raster::OddThresholds8(raster::Dither::k4x4, x, y);
      r = raster::DitherLevel8<5>(r, odd);
      g = raster::DitherLevel8<5>(g, odd);
      b = raster::DitherLevel8<5>(b, odd);
    } else {
      r = _mm_srli_epi16(r, 3);
      g = _mm_srli_epi16(g, 3);
      b = _mm_srli_epi16(b, 3);
    }
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b);
  }
}

// Texel indices wrapped or clamped to a power-of-two size, four lanes.
RASTER_INLINE __m128i WrapLanes(__m128i i, int size, bool clamp) {
  // The size must be a power of two, so that size - 1 is a mask of the index bits. For size 64,
  // wrapping takes -1 to 63 and 70 to 6, while clamping takes them to 0 and 63. Either way the
  // index lies inside the level, whatever the input.
  const __m128i top = _mm_set1_epi32(size - 1);
  if (!clamp) return _mm_and_si128(i, top);
  // The arithmetic shift makes all ones of a negative index and zero of the others, so this
  // replaces negatives by 0.
  i = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);
  const __m128i over = _mm_cmpgt_epi32(i, top);
  return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, i));
}

// (a (256 - f) + b f) >> 8 in 16-bit lanes: every product and sum stays below 65536.
RASTER_INLINE __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
  // f is a fraction in 256ths: a = 100, b = 200 and f = 64 give (19200 + 12800) >> 8 = 125.
  const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

// The texels of four pixels at 24.8 texel coordinates: the same bits as SamplePoint and
// SampleBilinear, the channels weighed in pairs (blue with red, green with alpha).
RASTER_INLINE __m128i SampleLanes(const PixelSetup& s, int widthShift, __m128i u8, __m128i v8) {
  const raster::MipLevel& l = s.level;
  // SSE2 has no gather instruction, so the texel offsets go through memory and the texels are
  // fetched one by one.
  alignas(16) int32_t offset[4][4];
  auto gather = [&](const int32_t* at) {
    return _mm_setr_epi32(int(l.texels[at[0]]), int(l.texels[at[1]]), int(l.texels[at[2]]), int(l.texels[at[3]]));
  };
  if (!s.bilinear) {
    // The arithmetic shift rounds down rather than toward zero, so a coordinate just left of the
    // texture is texel -1, which wraps to the last column instead of repeating the first.
    const __m128i x = WrapLanes(_mm_srai_epi32(u8, 8), l.width, s.clampU);
    const __m128i y = WrapLanes(_mm_srai_epi32(v8, 8), l.height, s.clampV);
    // Rows lie one after another, width texels apart, and the width is a power of two, so the
    // shift stands for y * width.
    _mm_store_si128(reinterpret_cast<__m128i*>(offset[0]), _mm_add_epi32(_mm_sll_epi32(y, _mm_cvtsi32_si128(widthShift)), x));
    return gather(offset[0]);
  }
  // Moves the origin by half a texel (128 in 24.8), so that the fractions measure the distance
  // from texel centres. At u = 2.5 (640) this gives 512: texel 2 with fraction 0, its colour
  // unmixed. At u = 2.25 (576) it gives 448: texel 1 with fraction 192, so a quarter of texel 1
  // and three quarters of texel 2.
  const __m128i u = _mm_sub_epi32(u8, _mm_set1_epi32(128)), v = _mm_sub_epi32(v8, _mm_set1_epi32(128));
  const __m128i one = _mm_set1_epi32(1), shift = _mm_cvtsi32_si128(widthShift);
  const __m128i x0 = _mm_srai_epi32(u, 8), y0 = _mm_srai_epi32(v, 8);
  // The right neighbour is wrapped or clamped by itself, after the 1 is added: at the last column
  // it becomes column 0 when wrapping and stays the last column when clamping.
  const __m128i xa = WrapLanes(x0, l.width, s.clampU), xb = WrapLanes(_mm_add_epi32(x0, one), l.width, s.clampU);
  const __m128i ya = _mm_sll_epi32(WrapLanes(y0, l.height, s.clampV), shift);
  const __m128i yb = _mm_sll_epi32(WrapLanes(_mm_add_epi32(y0, one), l.height, s.clampV), shift);
  _mm_store_si128(reinterpret_cast<__m128i*>(offset[0]), _mm_add_epi32(ya, xa));
  _mm_store_si128(reinterpret_cast<__m128i*>(offset[1]), _mm_add_epi32(ya, xb));
  _mm_store_si128(reinterpret_cast<__m128i*>(offset[2]), _mm_add_epi32(yb, xa));
  _mm_store_si128(reinterpret_cast<__m128i*>(offset[3]), _mm_add_epi32(yb, xb));
  const __m128i a = gather(offset[0]), b = gather(offset[1]), c = gather(offset[2]), d = gather(offset[3]);
  const __m128i byte = _mm_set1_epi32(0xFF);
  __m128i fu = _mm_and_si128(u, byte), fv = _mm_and_si128(v, byte);
  // Repeats the fraction in the upper half of each 32-bit lane, because Lerp16 works on 16-bit
  // lanes and each half carries a different channel of the pixel.
  fu = _mm_or_si128(fu, _mm_slli_epi32(fu, 16));
  fv = _mm_or_si128(fv, _mm_slli_epi32(fv, 16));
  const __m128i pair = _mm_set1_epi32(0x00FF00FF);
  // Splits each texel into two 16-bit pairs: the even bytes are blue and red, the odd bytes green
  // and alpha. Each channel then has room for an 8-bit by 9-bit product.
  auto even = [&](__m128i t) { return _mm_and_si128(t, pair); };
  auto odd = [](__m128i t) { return _mm_srli_epi16(t, 8); };
  const __m128i rb = Lerp16(Lerp16(even(a), even(b), fu), Lerp16(even(c), even(d), fu), fv);
  const __m128i ag = Lerp16(Lerp16(odd(a), odd(b), fu), Lerp16(odd(c), odd(d), fu), fv);
  return _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
}

// Combine of four pixels for the common cases (neither kind general).
RASTER_INLINE __m128i CombineLanes(const PixelSetup& s, __m128i diffuse, __m128i texel) {
  const __m128i zero = _mm_setzero_si128();
  // The product is worked out only when the colour or the alpha asks for it, and both then share
  // it.
  __m128i modulated = diffuse;
  if (s.colourKind == PixelSetup::kModulate || s.alphaKind == PixelSetup::kModulate)
    modulated = _mm_packus_epi16(Mul255x4(_mm_unpacklo_epi8(diffuse, zero), _mm_unpacklo_epi8(texel, zero)),
                                 Mul255x4(_mm_unpackhi_epi8(diffuse, zero), _mm_unpackhi_epi8(texel, zero)));
  // Colour and alpha choose their source separately, for instance a modulated colour with the
  // texture's alpha; the mask below joins the two. When nothing is sampled the texel is all ones,
  // so a product with it is the diffuse colour itself.
  auto pick = [&](PixelSetup::ColourKind k) {
    switch (k) {
      case PixelSetup::kTexture: return texel;
      case PixelSetup::kModulate: return modulated;
      default: return diffuse;
    }
  };
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  return _mm_or_si128(_mm_andnot_si128(alphaMask, pick(s.colourKind)), _mm_and_si128(alphaMask, pick(s.alphaKind)));
}

// Pixels x0 ... x1 - 1 of row y, the attributes starting at `val` and stepping by `step`.
template <TargetKind kKind, bool kSampling, bool kPerspective>
void ShadeSpan(const PixelSetup& s, int y, int x0, int x1, float* val, const float* step) {
  // When depth is neither tested nor written, zrow stays null and each run skips its depth work.
  const bool depth = s.zTest || s.zWrite;
  constexpr int kBytes = kKind == TargetKind::k8888 ? 4 : 2;
  RenderTarget target = s.target;
  // Fixes the kind to the template's constant for ReadTarget, so that its tests can be resolved
  // when it is inlined.
  target.kind = kKind;
  uint8_t* const row = s.target.PixelAt(x0, y);
  uint16_t* const zrow = depth ? s.target.ZAt(x0, y) : nullptr;
  // The colour in lanes blue, green, red, alpha (the byte order of an ARGB word), the rest in
  // lanes z, u, v, w; both stepped in registers.
  __m128 colour = _mm_set_ps(val[kA], val[kR], val[kG], val[kB]);
  const __m128 colourStep = _mm_set_ps(step[kA], step[kR], step[kG], step[kB]);
  __m128 rest = _mm_set_ps(val[kW], val[kV], val[kU], val[kZ]);
  const __m128 restStep = _mm_set_ps(step[kW], step[kV], step[kU], step[kZ]);
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.f), half = _mm_set1_ps(0.5f);
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  alignas(16) float attrs[kLanes][4], colours[kLanes][4];
  // With a general stage only the drawn pixels' words are filled in, yet whole registers are
  // loaded from `out`; starting from zero keeps the other lanes defined. They are never stored to
  // the target.
  alignas(16) uint32_t diffuse[kLanes] = {}, out[kLanes] = {};
  alignas(16) int32_t u8[kLanes] = {}, v8[kLanes] = {};
  // For a power of two the count of trailing zeros is its logarithm: 256 gives 8, the shift from a
  // row number to its first texel.
  const int widthShift = __builtin_ctz(unsigned(s.level.width));
  const bool common = s.colourKind != PixelSetup::kGeneral && s.alphaKind != PixelSetup::kGeneral;
  // One run of n pixels from x on; inlined twice, so that full runs have n fixed.
  auto run = [&](int x, int n) __attribute__((always_inline)) {
    uint8_t* const p = row + (x - x0) * kBytes;
    uint16_t* const zp = zrow ? zrow + (x - x0) : nullptr;
    // Each pixel is stored before the step, so the first has the values at x. The registers carry
    // over to the next run, which is why the runs must go from left to right.
    for (int i = 0; i < n; ++i) {
      _mm_store_ps(attrs[i], rest);
      _mm_store_ps(colours[i], colour);
      colour = _mm_add_ps(colour, colourStep);
      rest = _mm_add_ps(rest, restStep);
    }
    // Fills the lanes past the span with zeros so that the work on whole registers reads defined
    // values; the `live` masks exclude these lanes.
    for (int i = n; i < kLanes; ++i) {
      _mm_store_ps(attrs[i], zero);
      _mm_store_ps(colours[i], zero);
    }
    // round(clamp(c, 0, 255)) per channel (not-a-number to 0), packed to ARGB words.
    for (int group = 0; group < 2; ++group) {
      __m128i c[4];
      // The operand order matters: _mm_max_ps returns its second operand when either one is not a
      // number, so with zero second such a colour becomes 0.
      for (int k = 0; k < 4; ++k)
        c[k] = _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(_mm_load_ps(colours[4 * group + k]), zero), top), half));
      // Each c[k] is one pixel's blue, green, red and alpha as integers; narrowing twice, to 16
      // and then 8 bits, lays the four pixels side by side as ARGB words.
      _mm_store_si128(reinterpret_cast<__m128i*>(diffuse + 4 * group),
                      _mm_packus_epi16(_mm_packs_epi32(c[0], c[1]), _mm_packs_epi32(c[2], c[3])));
    }
    // Which pixels are drawn: those of the span passing the depth test.
    const __m128i old = zp ? LoadLanes16(zp, n) : _mm_setzero_si128();
    __m128i live[2], depthLanes[2];
    for (int group = 0; group < 2; ++group) {
      // Until the transpose these registers each hold one pixel's z, u, v and w; afterwards each
      // holds one attribute of four pixels, as its name says.
      __m128 z = _mm_load_ps(attrs[4 * group]), u = _mm_load_ps(attrs[4 * group + 1]);
      __m128 v = _mm_load_ps(attrs[4 * group + 2]), w = _mm_load_ps(attrs[4 * group + 3]);
      _MM_TRANSPOSE4_PS(z, u, v, w);
      // Keeps the lanes whose number within the run is below n: with n = 5 the first group is kept
      // whole and only lane 4 of the second.
      live[group] = _mm_cmplt_epi32(_mm_add_epi32(lane, _mm_set1_epi32(4 * group)), _mm_set1_epi32(n));
      depthLanes[group] = _mm_setzero_si128();
      if (zp) {
        depthLanes[group] = DepthLanes(z);
        if (s.zTest) {
          // Interleaving with zeros widens the stored 16-bit depths without a sign, so 0xFFFF
          // stays 65535 in the comparison.
          const __m128i held = group == 0 ? _mm_unpacklo_epi16(old, _mm_setzero_si128())
                                          : _mm_unpackhi_epi16(old, _mm_setzero_si128());
          // The new depth is the value and the stored one the reference: LESSEQUAL draws pixels at
          // or in front of what is there.
          live[group] = _mm_and_si128(live[group], CompareLanes(s.zFunc, depthLanes[group], held));
        }
      }
      if constexpr (kSampling) {
        if constexpr (kPerspective) {
          // Undoes the multiplication by w in Attributes. Lanes past the span have w = 0 and get
          // not-a-number coordinates, but whatever integers these convert to, WrapLanes brings
          // them inside the level, so their texel reads stay in the texture.
          const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.f), w);
          u = _mm_mul_ps(u, inverse);
          v = _mm_mul_ps(v, inverse);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(u8 + 4 * group), raster::ToFixed8x4(u));
        _mm_store_si128(reinterpret_cast<__m128i*>(v8 + 4 * group), raster::ToFixed8x4(v));
      }
    }
    int bits = LaneBits(live[0], live[1]);
    // Nothing passed, so texturing and blending are skipped. The attributes were stepped at the
    // top, so the next run still starts with the right values.
    if (!bits) return;
    // Without sampling the texel counts as opaque white, for a stage with no texture to read.
    __m128i texels[2] = {AllOnes(), AllOnes()};
    if constexpr (kSampling) {
      for (int group = 0; group < 2; ++group)
        texels[group] = SampleLanes(s, widthShift, _mm_load_si128(reinterpret_cast<const __m128i*>(u8 + 4 * group)),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(v8 + 4 * group)));
    }
    __m128i low, high;
    if (common) {
      low = CombineLanes(s, _mm_load_si128(reinterpret_cast<const __m128i*>(diffuse)), texels[0]);
      high = CombineLanes(s, _mm_load_si128(reinterpret_cast<const __m128i*>(diffuse + 4)), texels[1]);
      _mm_store_si128(reinterpret_cast<__m128i*>(out), low);
      _mm_store_si128(reinterpret_cast<__m128i*>(out + 4), high);
    } else {
      // A general stage goes through the scalar CombineStage, for the drawn pixels only; the words
      // are then reloaded so that the later steps are common to both ways.
      alignas(16) uint32_t texel[kLanes];
      _mm_store_si128(reinterpret_cast<__m128i*>(texel), texels[0]);
      _mm_store_si128(reinterpret_cast<__m128i*>(texel + 4), texels[1]);
      for (int b = bits; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        out[i] = CombineStage(s, diffuse[i], texel[i]);
      }
      low = _mm_load_si128(reinterpret_cast<const __m128i*>(out));
      high = _mm_load_si128(reinterpret_cast<const __m128i*>(out + 4));
    }
    // Must come before any write: a pixel failing here may change neither the colour nor the
    // z-buffer, although its depth has already passed.
    if (s.alphaTest) {
      const __m128i reference = _mm_set1_epi32(s.alphaRef);
      bits &= LaneBits(CompareLanes(s.alphaFunc, _mm_srli_epi32(low, 24), reference),
                       CompareLanes(s.alphaFunc, _mm_srli_epi32(high, 24), reference));
    }
    // 32-bit pixels are written one at a time as plain ARGB words, with no dithering since no bits
    // are dropped.
    if constexpr (kKind == TargetKind::k8888) {
      for (int b = bits; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        uint32_t c = out[i];
        if (s.blend) c = Blend(s, c, ReadTarget(target, p + 4 * i));
        std::memcpy(p + 4 * i, &c, 4);
      }
    } else if (bits) {
      if (s.blend && s.blendKind == PixelSetup::kBlendGeneral) {
        for (int b = bits; b; b &= b - 1) {
          const int i = __builtin_ctz(b);
          out[i] = BlendPixel(s.srcBlend, s.destBlend, out[i], ReadTarget(target, p + 2 * i));
        }
        // The blended words replace the combined ones, so PackLanes, which leaves general blends
        // alone, packs the final colours.
        low = _mm_load_si128(reinterpret_cast<const __m128i*>(out));
        high = _mm_load_si128(reinterpret_cast<const __m128i*>(out + 4));
      }
      StoreLanes16(p, PackLanes<kKind>(s, low, high, p, n, x, y), bits);
    }
    // Uses the bits left after the depth and alpha tests, so rejected pixels keep their old depth.
    if (zp && s.zWrite && bits) StoreLanes16(zp, Narrow16(depthLanes[0], depthLanes[1]), bits);
  };
  // A span of 21 pixels takes two runs of 8 and one of 5; an empty span runs nothing.
  int x = x0;
  for (; x + kLanes <= x1; x += kLanes) run(x, kLanes);
  if (x < x1) run(x, x1 - x);
}

// --- The AVX2 form: runs of 16 pixels, the 32-bit work of each half of eight pixels in one
// register, the 16-bit work of all sixteen in one. Every step is the baseline form's operation
// lane for lane, so the pixels are the same.

#define AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

constexpr int kWideLanes = 16;

AVX2_INLINE __m256i AllOnes8() { return _mm256_set1_epi32(-1); }
AVX2_INLINE __m256i Not8(__m256i v) { return _mm256_xor_si256(v, AllOnes8()); }

AVX2_INLINE __m256i CompareLanes8(uint32_t func, __m256i value, __m256i reference) {
  switch (func) {
    case D3DCMP_NEVER: return _mm256_setzero_si256();
    // AVX2 has no less-than for integers, so the operands change places instead.
    case D3DCMP_LESS: return _mm256_cmpgt_epi32(reference, value);
    case D3DCMP_EQUAL: return _mm256_cmpeq_epi32(value, reference);
    case D3DCMP_LESSEQUAL: return Not8(_mm256_cmpgt_epi32(value, reference));
    case D3DCMP_GREATER: return _mm256_cmpgt_epi32(value, reference);
    case D3DCMP_NOTEQUAL: return Not8(_mm256_cmpeq_epi32(value, reference));
    case D3DCMP_GREATEREQUAL: return Not8(_mm256_cmpgt_epi32(reference, value));
    default: return AllOnes8();  // ALWAYS
  }
}

AVX2_INLINE __m256i DepthLanes8(__m256 z) {
  const __m256i scaled =
      _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(z, _mm256_set1_ps(65535.f)), _mm256_set1_ps(0.5f)));
  // The ordered comparisons are false for not-a-number, so such a depth fails both masks and
  // becomes 0, as in DepthLanes.
  const __m256i inside = _mm256_castps_si256(_mm256_cmp_ps(z, _mm256_setzero_ps(), _CMP_GT_OQ));
  const __m256i far = _mm256_castps_si256(_mm256_cmp_ps(z, _mm256_set1_ps(1.f), _CMP_GE_OQ));
  return _mm256_or_si256(_mm256_and_si256(far, _mm256_set1_epi32(0xFFFF)),
                         _mm256_andnot_si256(far, _mm256_and_si256(inside, scaled)));
}

AVX2_INLINE int LaneBits8(__m256i mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

// Two groups of eight 32-bit values (each below 32768 + 65536) as sixteen 16-bit lanes in order:
// the in-lane pack interleaves the halves' quarters, the permutation puts them back.
AVX2_INLINE __m256i Pack32To16(__m256i low, __m256i high) {
  // The pack leaves the 64-bit quarters as low's first, high's first, low's second, high's second;
  // 0xD8 picks them in the order 0, 2, 1, 3.
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
}

AVX2_INLINE __m256i Narrow16x16(__m256i low, __m256i high) {
  // The same shift of range as in Narrow16, keeping depths above 32767 from saturating in the
  // signed pack.
  const __m256i bias = _mm256_set1_epi32(32768);
  return _mm256_xor_si256(Pack32To16(_mm256_sub_epi32(low, bias), _mm256_sub_epi32(high, bias)),
                          _mm256_set1_epi16(short(0x8000)));
}

AVX2_INLINE void StoreLanes16x16(void* to, __m256i v, int bits) {
  if (bits == 0xFFFF) {
    _mm256_storeu_si256(static_cast<__m256i*>(to), v);
    return;
  }
  alignas(32) uint16_t lanes[kWideLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
  for (; bits; bits &= bits - 1) {
    const int i = __builtin_ctz(bits);
    std::memcpy(static_cast<uint8_t*>(to) + 2 * i, &lanes[i], 2);
  }
}

AVX2_INLINE __m256i LoadLanes16x16(const void* from, int n) {
  if (n == kWideLanes) return _mm256_loadu_si256(static_cast<const __m256i*>(from));
  alignas(32) uint16_t lanes[kWideLanes] = {};
  std::memcpy(lanes, from, size_t(n) * 2);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// One channel of sixteen ARGB words (two groups of eight) in 16-bit lanes.
AVX2_INLINE __m256i ChannelLanes16(__m256i low, __m256i high, int shift) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  return Pack32To16(_mm256_and_si256(_mm256_srli_epi32(low, shift), byte),
                    _mm256_and_si256(_mm256_srli_epi32(high, shift), byte));
}

// PackLanes of sixteen ARGB words (two groups of eight).
template <TargetKind kKind>
AVX2_INLINE __m256i PackLanes16(const PixelSetup& s, __m256i low, __m256i high, const uint8_t* p, int n, int x,
                                int y) {
  __m256i r = ChannelLanes16(low, high, 16), g = ChannelLanes16(low, high, 8), b = ChannelLanes16(low, high, 0);
  // As in PackLanes, a general blend is already in the words when they come here.
  if (s.blend && s.blendKind != PixelSetup::kBlendGeneral) {
    const __m256i old = LoadLanes16x16(p, n);
    __m256i dr, dg;
    constexpr auto widen5 = raster::Widen16<5>;
    const __m256i five = _mm256_set1_epi16(31);
    if constexpr (kKind == TargetKind::k565) {
      dr = widen5(_mm256_srli_epi16(old, 11));
      const __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(old, 5), _mm256_set1_epi16(63));
      dg = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
    } else {
      dr = widen5(_mm256_and_si256(_mm256_srli_epi16(old, 10), five));
      dg = widen5(_mm256_and_si256(_mm256_srli_epi16(old, 5), five));
    }
    const __m256i db = widen5(_mm256_and_si256(old, five));
    const __m256i top = _mm256_set1_epi16(255);
    if (s.blendKind == PixelSetup::kBlendAlpha) {
      const __m256i a = ChannelLanes16(low, high, 24), inverse = _mm256_sub_epi16(top, a);
      r = _mm256_add_epi16(raster::Mul255x16(r, a), raster::Mul255x16(dr, inverse));
      g = _mm256_add_epi16(raster::Mul255x16(g, a), raster::Mul255x16(dg, inverse));
      b = _mm256_add_epi16(raster::Mul255x16(b, a), raster::Mul255x16(db, inverse));
    } else {  // additive
      r = _mm256_min_epi16(_mm256_add_epi16(r, dr), top);
      g = _mm256_min_epi16(_mm256_add_epi16(g, dg), top);
      b = _mm256_min_epi16(_mm256_add_epi16(b, db), top);
    }
  }
  if constexpr (kKind == TargetKind::k565) {
    // Here the dithering is part of the packing call, so `dither` only selects the pattern.
    return raster::Pack565x16(r, g, b, s.dither ? raster::Dither::k4x4 : raster::Dither::kOff, x, y);
  } else {
    if (s.dither) {
      // The 4 x 4 thresholds repeat every four pixels: the second eight are the first eight's.
      const __m256i odd = _mm256_broadcastsi128_si256(raster::OddThresholds8(raster::Dither::k4x4, x, y));
      r = raster::DitherLevel16<5>(r, odd);
      g = raster::DitherLevel16<5>(g, odd);
      b = raster::DitherLevel16<5>(b, odd);
    } else {
      r = _mm256_srli_epi16(r, 3);
      g = _mm256_srli_epi16(g, 3);
      b = _mm256_srli_epi16(b, 3);
    }
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 10), _mm256_slli_epi16(g, 5)), b);
  }
}

AVX2_INLINE __m256i WrapLanes8(__m256i i, int size, bool clamp) {
  const __m256i top = _mm256_set1_epi32(size - 1);
  if (!clamp) return _mm256_and_si256(i, top);
  i = _mm256_andnot_si256(_mm256_srai_epi32(i, 31), i);
  const __m256i over = _mm256_cmpgt_epi32(i, top);
  return _mm256_or_si256(_mm256_and_si256(over, top), _mm256_andnot_si256(over, i));
}

AVX2_INLINE __m256i Lerp16x16(__m256i a, __m256i b, __m256i f) {
  const __m256i g = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

// SampleLanes of eight pixels.
AVX2_INLINE __m256i SampleLanes8(const PixelSetup& s, int widthShift, __m256i u8, __m256i v8) {
  const raster::MipLevel& l = s.level;
  const uint32_t* const texels = l.texels;
  const __m128i shift = _mm_cvtsi32_si128(widthShift);
  if (!s.bilinear) {
    const __m256i x = WrapLanes8(_mm256_srai_epi32(u8, 8), l.width, s.clampU);
    const __m256i y = WrapLanes8(_mm256_srai_epi32(v8, 8), l.height, s.clampV);
    return raster::GatherTexels8(texels, _mm256_add_epi32(_mm256_sll_epi32(y, shift), x));
  }
  // The same half-texel shift as in SampleLanes, so that the two forms pick the same texels and
  // weights.
  const __m256i u = _mm256_sub_epi32(u8, _mm256_set1_epi32(128)), v = _mm256_sub_epi32(v8, _mm256_set1_epi32(128));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i x0 = _mm256_srai_epi32(u, 8), y0 = _mm256_srai_epi32(v, 8);
  const __m256i xa = WrapLanes8(x0, l.width, s.clampU), xb = WrapLanes8(_mm256_add_epi32(x0, one), l.width, s.clampU);
  const __m256i ya = _mm256_sll_epi32(WrapLanes8(y0, l.height, s.clampV), shift);
  const __m256i yb = _mm256_sll_epi32(WrapLanes8(_mm256_add_epi32(y0, one), l.height, s.clampV), shift);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  __m256i fu = _mm256_and_si256(u, byte), fv = _mm256_and_si256(v, byte);
  fu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
  fv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
  const __m256i pair = _mm256_set1_epi32(0x00FF00FF);
  __m256i taps[4];
  raster::GatherBilinearTaps8(texels, ya, yb, xa, xb, taps);
  // The blends below need the taps in the order of SampleLanes' offsets: a and b from the upper
  // row, left and right, then c and d from the lower row. fu mixes within a row and fv between the
  // rows.
  const __m256i a = taps[0], b = taps[1], c = taps[2], d = taps[3];
  const __m256i rb = Lerp16x16(Lerp16x16(_mm256_and_si256(a, pair), _mm256_and_si256(b, pair), fu),
                               Lerp16x16(_mm256_and_si256(c, pair), _mm256_and_si256(d, pair), fu), fv);
  const __m256i ag = Lerp16x16(Lerp16x16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8), fu),
                               Lerp16x16(_mm256_srli_epi16(c, 8), _mm256_srli_epi16(d, 8), fu), fv);
  return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// CombineLanes of eight pixels (the unpacks and the pack stay within each 128-bit half).
AVX2_INLINE __m256i CombineLanes8(const PixelSetup& s, __m256i diffuse, __m256i texel) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i modulated = diffuse;
  if (s.colourKind == PixelSetup::kModulate || s.alphaKind == PixelSetup::kModulate)
    modulated =
        _mm256_packus_epi16(raster::Mul255x16(_mm256_unpacklo_epi8(diffuse, zero), _mm256_unpacklo_epi8(texel, zero)),
                            raster::Mul255x16(_mm256_unpackhi_epi8(diffuse, zero), _mm256_unpackhi_epi8(texel, zero)));
  const __m256i colour = s.colourKind == PixelSetup::kTexture    ? texel
                         : s.colourKind == PixelSetup::kModulate ? modulated
                                                                 : diffuse;
  const __m256i alpha = s.alphaKind == PixelSetup::kTexture    ? texel
                        : s.alphaKind == PixelSetup::kModulate ? modulated
                                                               : diffuse;
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  return _mm256_or_si256(_mm256_andnot_si256(alphaMask, colour), _mm256_and_si256(alphaMask, alpha));
}

// Two 128-bit rows as the halves of one register.
AVX2_INLINE __m256 Halves(const float* low, const float* high) {
  // The loads need 16-byte alignment. The attribute rows are 32 bytes each in a 32-byte aligned
  // array, so both a row and its middle, at + 4 floats, meet it.
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(low)), _mm_load_ps(high), 1);
}

// The diffuse colours of eight pixels (attributes as stepped: blue, green, red, alpha first) as
// ARGB words: round(clamp(c, 0, 255)) per channel (not-a-number to 0), packed two pixels a
// register; the packs leave the words in the order 0 2 4 6 1 3 5 7, put back by a permutation.
AVX2_INLINE __m256i DiffuseLanes8(const float (*attrs)[8]) {
  const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.f), half = _mm256_set1_ps(0.5f);
  __m256i c[4];
  for (int k = 0; k < 4; ++k)
    c[k] = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_min_ps(_mm256_max_ps(Halves(attrs[2 * k], attrs[2 * k + 1]), zero), top), half));
  const __m256i words = _mm256_packus_epi16(_mm256_packs_epi32(c[0], c[1]), _mm256_packs_epi32(c[2], c[3]));
  // Position 4 holds pixel 1, position 1 pixel 2 and so on, so taking positions 0, 4, 1, 5, 2, 6,
  // 3, 7 gives pixels 0 ... 7 in order.
  return _mm256_permutevar8x32_epi32(words, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The z, u, v and w of eight pixels, one register each.
AVX2_INLINE void RestLanes8(const float (*attrs)[8], __m256* z, __m256* u, __m256* v, __m256* w) {
  // Pixels 0 ... 3 go to the low halves and 4 ... 7 to the high ones. The unpacks and shuffles
  // work within each half, so a 4 x 4 transpose in both leaves each attribute in pixel order
  // without a permutation across the halves.
  const __m256 r0 = Halves(attrs[0] + 4, attrs[4] + 4), r1 = Halves(attrs[1] + 4, attrs[5] + 4);
  const __m256 r2 = Halves(attrs[2] + 4, attrs[6] + 4), r3 = Halves(attrs[3] + 4, attrs[7] + 4);
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  *z = _mm256_shuffle_ps(t0, t2, 0x44);
  *u = _mm256_shuffle_ps(t0, t2, 0xEE);
  *v = _mm256_shuffle_ps(t1, t3, 0x44);
  *w = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// ShadeSpan in runs of sixteen.
template <TargetKind kKind, bool kSampling, bool kPerspective>
__attribute__((target("avx2"))) void ShadeSpanAvx2(const PixelSetup& s, int y, int x0, int x1, float* val,
                                                   const float* step) {
  const bool depth = s.zTest || s.zWrite;
  constexpr int kBytes = kKind == TargetKind::k8888 ? 4 : 2;
  RenderTarget target = s.target;
  target.kind = kKind;
  uint8_t* const row = s.target.PixelAt(x0, y);
  uint16_t* const zrow = depth ? s.target.ZAt(x0, y) : nullptr;
  // A pixel's attributes in lanes blue, green, red, alpha, z, u, v, w, stepped in one register.
  __m256 attr = _mm256_setr_ps(val[kB], val[kG], val[kR], val[kA], val[kZ], val[kU], val[kV], val[kW]);
  const __m256 attrStep =
      _mm256_setr_ps(step[kB], step[kG], step[kR], step[kA], step[kZ], step[kU], step[kV], step[kW]);
  const __m256 zero = _mm256_setzero_ps();
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // The attributes of the run being shaded and of the next one: the next run's additions are
  // issued before the current run's work, so that their chain of latencies overlaps it.
  alignas(32) float attrRuns[2][kWideLanes][8];
  alignas(32) uint32_t out[kWideLanes];
  const int widthShift = __builtin_ctz(unsigned(s.level.width));
  const bool common = s.colourKind != PixelSetup::kGeneral && s.alphaKind != PixelSetup::kGeneral;
  // Fills one run's attributes and moves `attr` on to the run after it. It must be called once for
  // each run, from left to right, so that each pixel gets the same chain of additions as in
  // ShadeSpan.
  auto stepRun = [&](float(*attrs)[8], int n) __attribute__((always_inline, target("avx2"))) {
    for (int i = 0; i < n; ++i) {
      _mm256_store_ps(attrs[i], attr);
      attr = _mm256_add_ps(attr, attrStep);
    }
    for (int i = n; i < kWideLanes; ++i) _mm256_store_ps(attrs[i], zero);
  };
  auto run = [&](const float(*attrs)[8], int x, int n) __attribute__((always_inline, target("avx2"))) {
    uint8_t* const p = row + (x - x0) * kBytes;
    uint16_t* const zp = zrow ? zrow + (x - x0) : nullptr;
    const __m256i old = zp ? LoadLanes16x16(zp, n) : _mm256_setzero_si256();
    __m256i colour[2], depthLanes[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    __m256i u8[2], v8[2];
    int bits = 0;
    for (int group = 0; group < 2; ++group) {
      const float(*const pixels)[8] = attrs + 8 * group;
      colour[group] = DiffuseLanes8(pixels);
      __m256 z, u, v, w;
      RestLanes8(pixels, &z, &u, &v, &w);
      // For n = 11 the first group compares 11 with lanes 0 ... 7 and keeps them all, the second
      // compares 3 and keeps lanes 0 ... 2. With n of 8 or less the second group is empty.
      __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * group), lane);
      if (zp) {
        depthLanes[group] = DepthLanes8(z);
        if (s.zTest) {
          // Widens the stored depths without a sign, eight from each half, to compare with the
          // 32-bit values of DepthLanes8.
          const __m256i held = _mm256_cvtepu16_epi32(group == 0 ? _mm256_castsi256_si128(old)
                                                                : _mm256_extracti128_si256(old, 1));
          live = _mm256_and_si256(live, CompareLanes8(s.zFunc, depthLanes[group], held));
        }
      }
      bits |= LaneBits8(live) << (8 * group);
      if constexpr (kSampling) {
        if constexpr (kPerspective) {
          const __m256 inverse = _mm256_div_ps(_mm256_set1_ps(1.f), w);
          u = _mm256_mul_ps(u, inverse);
          v = _mm256_mul_ps(v, inverse);
        }
        u8[group] = raster::ToFixed8x8(u);
        v8[group] = raster::ToFixed8x8(v);
      }
    }
    if (!bits) return;
    __m256i texels[2] = {AllOnes8(), AllOnes8()};
    if constexpr (kSampling) {
      // A group with no pixel to draw skips its texel reads. Its texels stay all ones, which does
      // no harm because none of its lanes is stored.
      for (int group = 0; group < 2; ++group)
        if ((bits >> (8 * group)) & 0xFF) texels[group] = SampleLanes8(s, widthShift, u8[group], v8[group]);
    }
    __m256i low, high;
    if (common) {
      low = CombineLanes8(s, colour[0], texels[0]);
      high = CombineLanes8(s, colour[1], texels[1]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(out), low);
      _mm256_store_si256(reinterpret_cast<__m256i*>(out + 8), high);
    } else {
      // The general stage needs the colours in memory, while the common one works on the registers
      // directly.
      alignas(32) uint32_t diffuse[kWideLanes], texel[kWideLanes];
      _mm256_store_si256(reinterpret_cast<__m256i*>(diffuse), colour[0]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(diffuse + 8), colour[1]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(texel), texels[0]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(texel + 8), texels[1]);
      for (int b = bits; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        out[i] = CombineStage(s, diffuse[i], texel[i]);
      }
      low = _mm256_load_si256(reinterpret_cast<const __m256i*>(out));
      high = _mm256_load_si256(reinterpret_cast<const __m256i*>(out + 8));
    }
    if (s.alphaTest) {
      const __m256i reference = _mm256_set1_epi32(s.alphaRef);
      // The second group's result moves up by eight bits to line up with `bits`, so the test can
      // only remove pixels, never bring back one that failed the depth test.
      bits &= LaneBits8(CompareLanes8(s.alphaFunc, _mm256_srli_epi32(low, 24), reference)) |
              (LaneBits8(CompareLanes8(s.alphaFunc, _mm256_srli_epi32(high, 24), reference)) << 8);
    }
    if constexpr (kKind == TargetKind::k8888) {
      for (int b = bits; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        uint32_t c = out[i];
        if (s.blend) c = Blend(s, c, ReadTarget(target, p + 4 * i));
        std::memcpy(p + 4 * i, &c, 4);
      }
    } else if (bits) {
      // Each word is blended with the target's pixel before any pixel of the run is written, then
      // reloaded for packing.
      if (s.blend && s.blendKind == PixelSetup::kBlendGeneral) {
        for (int b = bits; b; b &= b - 1) {
          const int i = __builtin_ctz(b);
          out[i] = BlendPixel(s.srcBlend, s.destBlend, out[i], ReadTarget(target, p + 2 * i));
        }
        low = _mm256_load_si256(reinterpret_cast<const __m256i*>(out));
        high = _mm256_load_si256(reinterpret_cast<const __m256i*>(out + 8));
      }
      StoreLanes16x16(p, PackLanes16<kKind>(s, low, high, p, n, x, y), bits);
    }
    // Depth comes last, under the mask that is left after the alpha test, as in ShadeSpan.
    if (zp && s.zWrite && bits) StoreLanes16x16(zp, Narrow16x16(depthLanes[0], depthLanes[1]), bits);
  };
  // Two buffers take turns: when run is called, attrRuns[current] holds the attributes of the
  // pixels from x on, and the other buffer may already hold the next run's. A span of 40 pixels
  // goes as 16, 16 and 8; then nextN is 0, nothing more is stepped and the loop ends. An empty
  // span draws nothing.
  int x = x0, n = std::min(kWideLanes, x1 - x0), current = 0;
  if (n > 0) stepRun(attrRuns[current], n);
  while (n > 0) {
    const int nextX = x + n, nextN = std::min(kWideLanes, x1 - nextX);
    if (nextN > 0) stepRun(attrRuns[current ^ 1], nextN);
    run(attrRuns[current], x, n);
    x = nextX;
    n = nextN;
    current ^= 1;
  }
}

// The processor is asked once and the answer kept. The first call comes while the globals are
// being initialised, where __builtin_cpu_supports may not be ready yet, hence the explicit
// __builtin_cpu_init.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// Read when a primitive is submitted, not when it is drawn: a queued primitive carries its span
// function, so changing the form affects later primitives only.
SpanForm gSpanForm = HasAvx2() ? SpanForm::kAvx2 : SpanForm::kBaseline;

// Turns the run-time choices into one compiled instance, so the inner loops need not test them.
// Without sampling there are no texture coordinates to divide, so one instance serves whatever
// `perspective` says.
template <TargetKind kKind>
SpanFunction PickSpan(bool sampling, bool perspective) {
  if (gSpanForm == SpanForm::kAvx2) {
    if (!sampling) return ShadeSpanAvx2<kKind, false, false>;
    return perspective ? ShadeSpanAvx2<kKind, true, true> : ShadeSpanAvx2<kKind, true, false>;
  }
  if (!sampling) return ShadeSpan<kKind, false, false>;
  return perspective ? ShadeSpan<kKind, true, true> : ShadeSpan<kKind, true, false>;
}

SpanFunction PickSpan(const PixelSetup& s, bool perspective) {
  switch (s.target.kind) {
    case TargetKind::k565: return PickSpan<TargetKind::k565>(s.sampling, perspective);
    case TargetKind::k555: return PickSpan<TargetKind::k555>(s.sampling, perspective);
    default: return PickSpan<TargetKind::k8888>(s.sampling, perspective);
  }
}

// Rejects zero, negative, infinite and not-a-number values, for which dividing by the interpolated
// w would give no usable coordinates.
bool UsableW(float w) { return std::isfinite(w) && w > 0.f; }

}  // namespace

// Refuses the AVX2 form on a processor that lacks it, where its instructions would fault, and
// leaves the current form in place.
bool SetSpanForm(SpanForm form) {
  if (form == SpanForm::kAvx2 && !HasAvx2()) return false;
  gSpanForm = form;
  return true;
}

SpanForm CurrentSpanForm() { return gSpanForm; }

// The rule for single values that CompareLanes and CompareLanes8 apply lane by lane; a function
// value not listed passes like ALWAYS.
bool Compare(uint32_t func, int value, int reference) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_EQUAL: return value == reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_NOTEQUAL: return value != reference;
    case D3DCMP_GREATEREQUAL: return value >= reference;
    default: return true;  // ALWAYS
  }
}

// Colour and alpha have separate operations and arguments, but both see the same diffuse and texel
// alphas as blend weights. Modulating diffuse 0xFF804020 with texel 0x80FFFFFF in both gives
// 0x80804020. A disabled operation passes on the diffuse channels it would have replaced.
uint32_t CombineStage(const PixelSetup& s, uint32_t diffuse, uint32_t texel) {
  const int da = ArgbA(diffuse), ta = ArgbA(texel);
  uint32_t c1 = Arg(s.colorArg1, diffuse, texel, s.textureFactor);
  uint32_t c2 = Arg(s.colorArg2, diffuse, texel, s.textureFactor);
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    rgb[i] = Op(s.colorOp, Channel(c1, shift), Channel(c2, shift), da, ta, Channel(diffuse, shift));
  }
  const int a = Op(s.alphaOp, ArgbA(Arg(s.alphaArg1, diffuse, texel, s.textureFactor)),
                   ArgbA(Arg(s.alphaArg2, diffuse, texel, s.textureFactor)), da, ta, da);
  return raster::Argb(a, rgb[0], rgb[1], rgb[2]);
}

// Each product is rounded by itself and the sum is clamped, alpha being blended with the same
// factors as the colours. Source 0x80FF0000 over 0xFF0000FF with SRCALPHA and INVSRCALPHA gives
// red 128, blue 127 and alpha 64 + 127 = 191, so 0xBF80007F.
uint32_t BlendPixel(uint32_t srcBlend, uint32_t destBlend, uint32_t src, uint32_t dest) {
  const int sa = ArgbA(src), dA = ArgbA(dest);
  int out[4];
  for (int i = 0; i < 4; ++i) {
    const int shift = 24 - 8 * i;
    const int sc = Channel(src, shift), dc = Channel(dest, shift);
    const int f = Factor(srcBlend, sc, sa, dc, dA), g = Factor(destBlend, sc, sa, dc, dA);
    out[i] = std::min(255, Mul255(sc, f) + Mul255(dc, g));
  }
  return raster::Argb(out[0], out[1], out[2], out[3]);
}

// For a null or lost surface it returns false and leaves `out` as it was.
bool OpenTarget(dd::Surface* surface, RenderTarget* out) {
  if (!surface || surface->IsLost() != dd::DD_OK) return false;
  const os::PixelFormat& f = surface->Format();
  out->pixels = surface->DrawingPixels();
  out->width = surface->Width();
  out->height = surface->Height();
  out->pitch = surface->Pitch();
  // The 16-bit layouts are told apart by green alone: the mask 0x07E0 is six bits wide and means
  // 565, any other is taken as 555.
  out->kind = f.bitCount == 32 ? TargetKind::k8888 : (f.greenMask == 0x07E0 ? TargetKind::k565 : TargetKind::k555);
  // Cleared first because `out` may still describe an earlier target. A lost z-buffer counts as
  // none, and MakePixelSetup then turns depth testing and writing off.
  out->z = nullptr;
  out->zPitch = 0;
  if (dd::Surface* z = surface->AttachedZBuffer(); z && z->IsLost() == dd::DD_OK) {
    out->z = z->DrawingPixels();
    out->zPitch = z->Pitch();
  }
  return true;
}

// Copies the states the drawing needs, so a queued primitive does not follow later state changes.
// When it returns an error `out` is only partly filled in and must not be drawn with.
Result MakePixelSetup(const uint32_t* render, const uint32_t* stage0, Texture* texture, dd::Surface* target,
                      const RenderTarget& opened, const Viewport& viewport, PixelSetup* out) {
  PixelSetup& s = *out;
  s.target = opened;
  static uint64_t made = 0;
  // Each setup gets a new number, counting from 1, and a refused one uses its number up too.
  s.number = ++made;
  s.targetSurface = target;
  int vp[4];
  viewport.PixelRect(vp);
  // The part of the viewport that lies on the target: a viewport from -10 to 700 on a target 640
  // wide leaves columns 0 ... 639. The span functions do no bounds check of their own, so they
  // depend on this rectangle.
  s.clip = raster::ClipRect{std::max(vp[0], 0), std::max(vp[1], 0), std::min(vp[2], s.target.width),
                            std::min(vp[3], s.target.height)};
  // Depth needs both the state and a usable z-buffer. Writing hangs on the same switch, so with
  // ZENABLE off the z-buffer stays untouched even if ZWRITEENABLE is set.
  const bool zOn = render[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && s.target.z;
  s.zTest = zOn;
  s.zWrite = zOn && render[D3DRENDERSTATE_ZWRITEENABLE] != 0;
  s.depthSurface = zOn ? target->AttachedZBuffer() : nullptr;
  s.zFunc = render[D3DRENDERSTATE_ZFUNC];
  s.alphaTest = render[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
  s.alphaFunc = render[D3DRENDERSTATE_ALPHAFUNC];
  // Reduced to eight bits, the range of the alpha it is compared with.
  s.alphaRef = int(render[D3DRENDERSTATE_ALPHAREF] & 0xFF);
  s.blend = render[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  s.srcBlend = render[D3DRENDERSTATE_SRCBLEND];
  s.destBlend = render[D3DRENDERSTATE_DESTBLEND];
  s.dither = render[D3DRENDERSTATE_DITHERENABLE] != 0;
  s.textureFactor = render[D3DRENDERSTATE_TEXTUREFACTOR];
  s.colorOp = stage0[D3DTSS_COLOROP];
  s.colorArg1 = stage0[D3DTSS_COLORARG1];
  s.colorArg2 = stage0[D3DTSS_COLORARG2];
  s.alphaOp = stage0[D3DTSS_ALPHAOP];
  s.alphaArg1 = stage0[D3DTSS_ALPHAARG1];
  s.alphaArg2 = stage0[D3DTSS_ALPHAARG2];
  // These checks run before anything interprets the stage: Op, Arg and the sorting into kinds
  // below have default cases that would quietly accept an unknown value.
  if (!KnownOp(s.colorOp)) return D3DERR_UNSUPPORTEDCOLOROPERATION;
  if (!KnownOp(s.alphaOp)) return D3DERR_UNSUPPORTEDALPHAOPERATION;
  if (!KnownArg(s.colorArg1) || !KnownArg(s.colorArg2)) return D3DERR_UNSUPPORTEDCOLORARG;
  if (!KnownArg(s.alphaArg1) || !KnownArg(s.alphaArg2)) return D3DERR_UNSUPPORTEDALPHAARG;
  const bool reads = ReadsTexture(s.colorOp, s.colorArg1, s.colorArg2) ||
                     ReadsTexture(s.alphaOp, s.alphaArg1, s.alphaArg2);
  // A stage that asks for a texture when none is set is drawn without sampling, and its texels
  // then read as opaque white.
  s.sampling = reads && texture;
  // Sorts an operation into one of the kinds CombineLanes handles or into the general one.
  // Arguments are compared whole, so a complement or alpha-replicate flag, like TFACTOR, makes the
  // stage general.
  auto kind = [](uint32_t op, uint32_t a1, uint32_t a2) {
    auto plain = [](uint32_t a) {
      if (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT) return PixelSetup::kDiffuse;
      return a == D3DTA_TEXTURE ? PixelSetup::kTexture : PixelSetup::kGeneral;
    };
    switch (op) {
      case D3DTOP_DISABLE: return PixelSetup::kDiffuse;
      case D3DTOP_SELECTARG1: return plain(a1);
      case D3DTOP_SELECTARG2: return plain(a2);
      case D3DTOP_MODULATE: {
        const auto k1 = plain(a1), k2 = plain(a2);
        // Only texture times diffuse has a quick form, in either order since the product is the
        // same; texture times texture goes to CombineStage.
        const bool pair = (k1 == PixelSetup::kTexture && k2 == PixelSetup::kDiffuse) ||
                          (k2 == PixelSetup::kTexture && k1 == PixelSetup::kDiffuse);
        return pair ? PixelSetup::kModulate : PixelSetup::kGeneral;
      }
      default: return PixelSetup::kGeneral;
    }
  };
  s.colourKind = kind(s.colorOp, s.colorArg1, s.colorArg2);
  s.alphaKind = kind(s.alphaOp, s.alphaArg1, s.alphaArg2);
  // Set whether or not blending is enabled, so readers of blendKind must look at `blend` first, as
  // PackLanes does.
  s.blendKind = PixelSetup::kBlendGeneral;
  if (s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA) s.blendKind = PixelSetup::kBlendAlpha;
  if (s.srcBlend == D3DBLEND_ONE && s.destBlend == D3DBLEND_ONE) s.blendKind = PixelSetup::kBlendAdd;
  if (s.sampling) {
    // One level serves the whole draw call and the magnification filter alone decides on bilinear
    // sampling. The copy still points at the texture's own texels, which must therefore outlive
    // the queued primitives that use it.
    s.level = texture->Level();
    s.bilinear = stage0[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
    // Any address mode other than CLAMP repeats the texture.
    s.clampU = stage0[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP;
    s.clampV = stage0[D3DTSS_ADDRESSV] == D3DTADDRESS_CLAMP;
  }
  return D3D_OK;
}

void DrawTriangle(const PixelSetup& s, uint32_t cullMode, const TLVertex& a, const TLVertex& b, const TLVertex& c) {
  // Culled by the snapped area here; the scan conversion and planes are set up by whoever
  // draws the rows (a drawing worker, or the caller drawing it at once).
  TriangleCorners t;
  // The corners are copied by value, because the caller's vertices may be gone by the time a
  // worker draws the triangle.
  t.x[0] = a.x, t.x[1] = b.x, t.x[2] = c.x;
  t.y[0] = a.y, t.y[1] = b.y, t.y[2] = c.y;
  int64_t area = 0;
  if (!raster::SnappedArea2(t.x, t.y, &area)) return;
  // The sign of the area gives the winding: CW drops positive areas, CCW negative ones, and any
  // other mode keeps both.
  if ((cullMode == D3DCULL_CW && area > 0) || (cullMode == D3DCULL_CCW && area < 0)) return;
  // One corner with an unusable rhw makes the whole triangle use plain linear coordinates. The
  // same flag must reach Attributes and PickSpan: coordinates multiplied by w but never divided
  // again would land on the wrong texels.
  const bool perspective = s.sampling && UsableW(a.rhw) && UsableW(b.rhw) && UsableW(c.rhw);
  Attributes(a, s, perspective, t.attr[0]);
  Attributes(b, s, perspective, t.attr[1]);
  Attributes(c, s, perspective, t.attr[2]);
  SubmitTriangle(s, PickSpan(s, perspective), t, std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
}

// `clip` is given separately from the setup's own rectangle so that a caller can limit the drawing
// to some of the rows.
void DrawTriangleRows(const PixelSetup& s, SpanFunction span, const TriangleCorners& t, const raster::ClipRect& clip) {
  raster::TriangleSpans tri;
  if (!tri.Setup(t.x, t.y)) return;
  const float* const ptr[3] = {t.attr[0], t.attr[1], t.attr[2]};
  raster::Planes planes;
  planes.Setup(tri, ptr, kAttrCount);
  float step[kAttrCount];
  // The change per pixel along a row is the same all over the triangle, so it is worked out once
  // for all the rows.
  for (int k = 0; k < kAttrCount; ++k) step[k] = float(planes.dx[k]);
  tri.ForEachSpan(clip, [&](int y, int x0, int x1) {
    float val[kAttrCount];
    // Each row starts from the plane equations rather than from the row above, so its pixels do
    // not depend on which other rows are drawn, or by whom.
    planes.AtPixel(x0, y, val);
    span(s, y, x0, x1, val, step);
  });
}

// Lines are never perspective-corrected: both Attributes calls and PickSpan get false, so w is 1
// and the texture coordinates run evenly from one end to the other. A line that LineSteps refuses
// draws nothing.
void DrawLine(const PixelSetup& s, const TLVertex& a, const TLVertex& b) {
  raster::LineSteps line;
  if (!line.Setup(a.x, a.y, b.x, b.y)) return;
  float pa[kAttrCount], pb[kAttrCount];
  Attributes(a, s, false, pa);
  Attributes(b, s, false, pb);
  SubmitLine(s, PickSpan(s, false), line, pa, pb);
}

}  // namespace d3d
