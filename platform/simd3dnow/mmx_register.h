#pragma once
// One 64-bit MMX register. The packed-float instructions see it as two floats (lane 0 in the
// low half, as a load of two adjacent floats puts them); the integer instructions see the same
// bits as two dwords, four words or eight bytes.
//
// The instructions are carried out on the low two lanes of an SSE2 register (the x86-64
// baseline); the upper lanes are zero on the way in and ignored on the way out.

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

// The layer's operations are a few SSE instructions each: always inlined into the loops.
#define SIMD3DNOW_INLINE inline __attribute__((always_inline))

namespace simd3dnow {

struct Mmx {
  uint64_t q = 0;

  static SIMD3DNOW_INLINE Mmx FromFloats(float lo, float hi) {
    return Mmx{uint64_t(std::bit_cast<uint32_t>(lo)) |
               (uint64_t(std::bit_cast<uint32_t>(hi)) << 32)};
  }
  static SIMD3DNOW_INLINE Mmx FromDwords(uint32_t lo, uint32_t hi) {
    return Mmx{uint64_t(lo) | (uint64_t(hi) << 32)};
  }
  // The same float in both lanes (a scalar load followed by an unpack of the low dwords).
  static SIMD3DNOW_INLINE Mmx Splat(float f) { return FromFloats(f, f); }
  // Two adjacent floats (a 64-bit load: lane 0 from pair[0]), and the store back.
  static SIMD3DNOW_INLINE Mmx Load(const float* pair) {
    Mmx m;
    std::memcpy(&m.q, pair, sizeof m.q);
    return m;
  }
  SIMD3DNOW_INLINE void Store(float* pair) const { std::memcpy(pair, &q, sizeof q); }

  uint32_t Dword(int lane) const { return uint32_t(q >> (32 * lane)); }
  float Float(int lane) const { return std::bit_cast<float>(Dword(lane)); }
  float Lo() const { return Float(0); }
  float Hi() const { return Float(1); }
  uint16_t Word(int i) const { return uint16_t(q >> (16 * i)); }
  uint8_t Byte(int i) const { return uint8_t(q >> (8 * i)); }

  friend bool operator==(Mmx a, Mmx b) { return a.q == b.q; }
};

// The register in the low 64 bits of an SSE2 register, and back.
SIMD3DNOW_INLINE __m128i ToLanes(Mmx m) { return _mm_cvtsi64_si128(int64_t(m.q)); }
SIMD3DNOW_INLINE Mmx FromLanes(__m128i v) { return Mmx{uint64_t(_mm_cvtsi128_si64(v))}; }

}  // namespace simd3dnow
