#pragma once
// One 64-bit MMX register. The packed-float instructions see it as two floats (lane 0 in the
// low half, as a load of two adjacent floats puts them); the integer instructions see the same
// bits as two dwords, four words or eight bytes.

#include <bit>
#include <cstdint>

namespace simd3dnow {

struct Mmx {
  uint64_t q = 0;

  static Mmx FromFloats(float lo, float hi) {
    return Mmx{uint64_t(std::bit_cast<uint32_t>(lo)) |
               (uint64_t(std::bit_cast<uint32_t>(hi)) << 32)};
  }
  static Mmx FromDwords(uint32_t lo, uint32_t hi) { return Mmx{uint64_t(lo) | (uint64_t(hi) << 32)}; }
  // The same float in both lanes (a scalar load followed by an unpack of the low dwords).
  static Mmx Splat(float f) { return FromFloats(f, f); }

  uint32_t Dword(int lane) const { return uint32_t(q >> (32 * lane)); }
  float Float(int lane) const { return std::bit_cast<float>(Dword(lane)); }
  float Lo() const { return Float(0); }
  float Hi() const { return Float(1); }
  uint16_t Word(int i) const { return uint16_t(q >> (16 * i)); }
  uint8_t Byte(int i) const { return uint8_t(q >> (8 * i)); }

  friend bool operator==(Mmx a, Mmx b) { return a.q == b.q; }
};

}  // namespace simd3dnow
